#pragma once
// Laid-out rich text: a document of elements, the builder that turns them
// into one attributed string and sets it into a rectangle, the frame of kept
// lines (the last one ended with "…" when lines were dropped), the lines and
// the glyph runs that remember their element and draw it.
//
// Positions are in points with the origin at the bottom left and y up; the
// last kept line's origin has y = 0 and earlier lines lie above it.

#include "plat/FrameTypesetter.h"
#include "ui-kit/RichText/MUIElement.h"

#include <memory>
#include <optional>
#include <vector>

namespace plat {
class GraphicsContext;
class View;
}  // namespace plat

class MUIDocument;
class MUIDocumentView;
class MUIFrame;

class MUIGlyphRun : public plat::Object {
public:
    std::string className() const override { return "MUIGlyphRun"; }

    std::weak_ptr<MUILine> line;
    std::size_t run = 0;  ///< the engine run: its index in the line's engine line
    plat::Point origin;
    double ascent = 0;
    double descent = 0;
    double leading = 0;
    plat::Size size;
    std::shared_ptr<MUIElementAttachment> attachment;

    /// Sets the line, run and attachment and measures the run.
    void initWithLine(const std::shared_ptr<MUILine>& line, std::size_t run,
                      const std::shared_ptr<MUIElementAttachment>& attachment);
    /// Draws the run into the context (layout space) and asks the view's delegate for overlays.
    virtual void renderInView(MUIDocumentView& view, plat::GraphicsContext& context);

    /// The element whose characters the run shows.
    std::shared_ptr<MUIElement> element() const;
    /// The engine run.
    const plat::TypesetRun* engineRun() const;

protected:
    void drawGlyphs(plat::GraphicsContext& context) const;
    /// Asks the view's delegate for a view over `element` and queues its placement.
    void placeView(MUIDocumentView& view, const std::shared_ptr<MUIElement>& element, bool wholePoints,
                   std::optional<double> width = std::nullopt, bool redraw = false) const;
};

class MUITextGlyphRun : public MUIGlyphRun {
public:
    std::string className() const override { return "MUITextGlyphRun"; }
    void renderInView(MUIDocumentView& view, plat::GraphicsContext& context) override;
    double allLinkGlyphRunWidth = 0;
    bool hasLinkElement = false;
    bool isSubLinkElement = false;
};

class MUIFaceGlyphRun : public MUIGlyphRun {
public:
    std::string className() const override { return "MUIFaceGlyphRun"; }
    void renderInView(MUIDocumentView& view, plat::GraphicsContext& context) override;
};

class MUIImageGlyphRun : public MUIGlyphRun {
public:
    std::string className() const override { return "MUIImageGlyphRun"; }
    void renderInView(MUIDocumentView& view, plat::GraphicsContext& context) override;
};

class MUILinkGlyphRun : public MUIGlyphRun {
public:
    std::string className() const override { return "MUILinkGlyphRun"; }
    void renderInView(MUIDocumentView& view, plat::GraphicsContext& context) override;
};

class MUIAtFriendGlyphRun : public MUIGlyphRun {
public:
    std::string className() const override { return "MUIAtFriendGlyphRun"; }
    void renderInView(MUIDocumentView& view, plat::GraphicsContext& context) override;
};

class MUITopicGlyghRun : public MUIGlyphRun {
public:
    std::string className() const override { return "MUITopicGlyghRun"; }
    void renderInView(MUIDocumentView& view, plat::GraphicsContext& context) override;
};

class MUIWeiboTextGlyphRun : public MUIGlyphRun {
public:
    std::string className() const override { return "MUIWeiboTextGlyphRun"; }
    void renderInView(MUIDocumentView& view, plat::GraphicsContext& context) override;
};

class MUILine : public plat::Object {
public:
    std::string className() const override { return "MUILine"; }
    static std::shared_ptr<MUILine> initWithFrame(const std::shared_ptr<MUIFrame>& frame,
                                                  std::shared_ptr<plat::TypesetLine> line, plat::Point lineOrigin);
    void buildGlyphRuns();

    std::weak_ptr<MUIFrame> frame;
    std::vector<std::shared_ptr<MUIGlyphRun>> glyphRuns;
    double ascent = 0;
    double descent = 0;
    double leading = 0;
    plat::Point origin;
    plat::Size size;
    std::shared_ptr<plat::TypesetLine> ctLine;
};

class MUIFrame : public plat::Object {
public:
    std::string className() const override { return "MUIFrame"; }
    /// The frame of `string` in the rectangle 0, 0, size, keeping at most `numberOfLines` (0: all).
    /// `tokenFallback`: the attributes of "…" when the last line holds only pictures.
    static std::shared_ptr<MUIFrame> initWithAttributeString(const plat::AttributedString& string, plat::Size size,
                                                             std::size_t numberOfLines,
                                                             std::optional<plat::TextAttributes> tokenFallback = {});
    /// The engine frame of the whole string, made on first request and kept.
    const plat::TypesetFrame& frameRef();
    void buildLines();

    std::vector<std::shared_ptr<MUILine>> lines;
    plat::Size size;
    plat::AttributedString attributedString;
    plat::Rect pathRef;
    std::size_t numberOfLines = 0;
    double truncatingWidth = 0;

private:
    std::optional<plat::TypesetFrame> frame_;
    std::optional<plat::TextAttributes> tokenFallback_;
};

class MUIAttributedStringBuilder : public plat::Object {
public:
    std::string className() const override { return "MUIAttributedStringBuilder"; }
    static std::shared_ptr<MUIAttributedStringBuilder> initWithDocument(const std::shared_ptr<MUIDocument>& document,
                                                                        plat::Size size);
    std::shared_ptr<MUIFrame> createFrame(const std::optional<plat::TextAttributes>& attributes,
                                          std::size_t numberOfLines);
    void reset();
    const plat::AttributedString& generateAttributeString(const std::optional<plat::TextAttributes>& attributes);

    std::weak_ptr<MUIDocument> document;
    plat::AttributedString attributeString;
    plat::Size size;
};

class MUIDocument : public plat::Object {
public:
    std::string className() const override { return "MUIDocument"; }
    void addElement(const std::shared_ptr<MUIElement>& element);
    void build();
    plat::Size size() const { return frame ? frame->size : plat::Size(0, 0); }

    std::shared_ptr<MUIFrame> frame;
    std::shared_ptr<std::vector<std::shared_ptr<MUIElement>>> childElements;
    std::shared_ptr<MUIAttributedStringBuilder> builder;
    std::shared_ptr<MUIElementAttribute> attribute;
    std::size_t numberOfLines = 0;
};
