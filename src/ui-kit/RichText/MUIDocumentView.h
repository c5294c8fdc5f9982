#pragma once
// Views of laid-out rich text: the document view draws a document's glyph
// runs and lays its delegate's views over links, mentions, topics, images
// and animated emoticons; the link button lights with every other button of
// the same link; the chat image view shows an inline image with a download
// spinner, an animated-picture tag and a tap callback.

#include "plat/Button.h"
#include "plat/ImageView.h"
#include "plat/Layer.h"
#include "plat/Notification.h"
#include "plat/View.h"
#include "ui-kit/RichText/MUIGlyphRun.h"

#include <memory>

namespace plat {
class ActivityIndicatorView;
}

/// The notification a link button posts when its highlight is set.
inline constexpr const char* kMUILinkButtonDidHighlightNotification = "kMUILinkButtonDidHighlightNotification";

/// A layer whose newly drawn tiles appear at once. The platform draws every
/// layer whole, so this is the plain layer with a fade of 0 on record.
class MUITiledLayerWithoutFade : public plat::Layer {
public:
    std::string className() const override { return "MUITiledLayerWithoutFade"; }
    static double fadeDuration() { return 0; }
};

class MUIDocumentViewDelegate {
public:
    virtual ~MUIDocumentViewDelegate() = default;
    /// A view to lay over the element, or none (the default).
    virtual std::shared_ptr<plat::View> viewForElement(const std::shared_ptr<MUIElement>& element) { return nullptr; }
};

class MUIDocumentView : public plat::View {
public:
    MUIDocumentView() = default;
    explicit MUIDocumentView(const plat::Rect& frame) : plat::View(frame) {}
    std::string className() const override { return "MUIDocumentView"; }

    std::weak_ptr<MUIDocumentViewDelegate> delegate;
    std::shared_ptr<MUIDocument> document;

    bool drawsContent() const override { return true; }
    void drawRect(const plat::Rect& rect) override;
    /// From the layout space to the view's: (x, y) -> (x, bounds height - y).
    plat::AffineTransform transformForCoreText() const;
    /// Tile size for a view drawn in tiles: the longer side of the screen's
    /// application frame times its scale. The document view's own layer is
    /// not tiled, so this only records the size.
    void setup();
    plat::Size tileSize() const { return tileSize_; }

private:
    plat::Size tileSize_;
};

class MUILinkButton : public plat::Button {
public:
    MUILinkButton();
    explicit MUILinkButton(const plat::Rect& frame);
    ~MUILinkButton() override;
    std::string className() const override { return "MUILinkButton"; }

    std::string url;
    std::shared_ptr<MUILinkElement> element;
    double cornerRadius = 0;
    std::optional<plat::Color> highlightColor;

    void setHighlighted(bool highlighted) override;
    bool drawsContent() const override { return true; }
    void drawRect(const plat::Rect& rect) override;
    void drawContent(plat::GraphicsContext& context) override;

private:
    void setup();
    void highlightNotification(const plat::Notification& notification);
};

class MUIChatImageViewDelegate {
public:
    virtual ~MUIChatImageViewDelegate() = default;
    virtual void imageViewDidClick(const std::shared_ptr<MUIImageElement>& element) = 0;
};

class MUIChatImageView : public plat::View {
public:
    MUIChatImageView();
    explicit MUIChatImageView(const plat::Rect& frame);
    ~MUIChatImageView() override;
    std::string className() const override { return "MUIChatImageView"; }

    std::weak_ptr<MUIChatImageViewDelegate> delegate;
    std::shared_ptr<plat::ImageView> imageView;
    std::shared_ptr<plat::ActivityIndicatorView> indicator;
    std::shared_ptr<plat::ImageView> gifTagView;

    std::shared_ptr<MUIImageElement> element() const { return element_; }
    void setElement(std::shared_ptr<MUIImageElement> element);
    void showImageElement(std::shared_ptr<MUIImageElement> element);
    void onDownloadStatusChange(std::uint64_t status);
    void imageDidClick();
    void layoutSubviews() override;
    /// The tap button over the whole view.
    std::shared_ptr<plat::Button> tapButton() const { return tapButton_; }

private:
    void initSubview();
    void addMessageObserver(const std::shared_ptr<MUIImageElement>& element);
    void removeMessageObserver(const std::shared_ptr<MUIImageElement>& element);
    std::shared_ptr<MUIImageElement> element_;
    std::shared_ptr<plat::Button> tapButton_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

/// What an attributed text view holds.
class MUIAttributedTextContent {
public:
    virtual ~MUIAttributedTextContent() = default;
};

class MUIAttributedTextView : public plat::View {
public:
    std::string className() const override { return "MUIAttributedTextView"; }
    std::shared_ptr<MUIAttributedTextContent> content;
};
