#pragma once
// Rich-text elements: a text is an ordered list of elements, each a piece of
// text (plain text, a link, a mention, a topic, a micro-blog run) or one
// inline picture (an emoticon or an image). Every element knows its style,
// builds its attributed string once and names the glyph-run kind that lays
// out and draws its characters.

#include "plat/AttributedString.h"
#include "plat/Color.h"
#include "plat/Font.h"
#include "plat/Geometry.h"
#include "plat/Image.h"
#include "plat/Object.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// Text attribute keys the kit adds to its attributed strings.
inline constexpr const char* kMUIElementAttachmentName = "kMUIElementAttachmentName";
inline constexpr const char* kMUIExtraElementName = "kMUIExtraElementName";

class MUIElement;
class MUILinkElement;
class MUIGlyphRun;
class MUILine;

/// The style of an element, of part of one, or of a whole document.
class MUIElementAttribute : public plat::Object {
public:
    std::string className() const override { return "MUIElementAttribute"; }

    plat::Range range;
    std::optional<plat::Font> font;
    std::optional<plat::Color> textColor;
    std::optional<int> underLineStyle;
    double minimunLineSpacing = 0;
    double maximunLineSpacing = 0;
    std::uint8_t lineBreakMode = 1;  ///< 1: wrapping by character
    double lineAdjustment = 0;
    std::uint8_t alignment = 0;  ///< 0: left

    /// The engine attributes, built from the fields on first request and kept.
    const plat::TextAttributes& generateCoreTextAttributes();
    const std::optional<plat::TextAttributes>& attributes() const { return attributes_; }
    void setAttributes(std::optional<plat::TextAttributes> a) { attributes_ = std::move(a); }
    /// A new paragraph style of the fields.
    plat::ParagraphStyle createCTParagraphStyle() const;

private:
    std::optional<plat::TextAttributes> attributes_;
};

/// Ties laid-out characters back to the element that produced them.
class MUIElementAttachment : public plat::Object {
public:
    MUIElementAttachment() = default;
    explicit MUIElementAttachment(const std::shared_ptr<MUIElement>& origin) : originElement(origin) {}
    static std::shared_ptr<MUIElementAttachment> initWithOriginElement(const std::shared_ptr<MUIElement>& origin) {
        return std::make_shared<MUIElementAttachment>(origin);
    }
    std::string className() const override { return "MUIElementAttachment"; }
    void addAttachElement(const std::shared_ptr<MUIElement>&) {}

    std::weak_ptr<MUIElement> originElement;
    bool hasExtraElement = false;
};

/// Makes the glyph run of an element's characters.
using MUIGlyphRunFactory = std::function<std::shared_ptr<MUIGlyphRun>(
    const std::shared_ptr<MUILine>& line, std::size_t runIndex, const std::shared_ptr<MUIElementAttachment>&)>;

class MUIElement : public plat::Object {
public:
    std::string className() const override { return "MUIElement"; }

    /// The characters the element contributes; reading it unset stores "".
    const std::string& text();
    void setText(std::optional<std::string> t) { text_ = std::move(t); }
    bool hasText() const { return text_.has_value(); }

    plat::Range range;
    std::shared_ptr<MUIElementAttribute> attribute;
    std::optional<plat::AttributedString> attributeString;
    std::shared_ptr<std::vector<std::shared_ptr<MUIElementAttribute>>> subElementAttributes;

    /// The glyph-run kind that lays out and draws the element's characters.
    virtual MUIGlyphRunFactory glyphRunClass() const;
    void addSubElementAttribute(const std::shared_ptr<MUIElementAttribute>& attribute);
    /// The element's attributed string over the document attributes `d`,
    /// built on the first call and returned unchanged by later ones.
    const plat::AttributedString& generateAttributeString(const std::optional<plat::TextAttributes>& d);
    virtual void decorateSubAttributes(plat::AttributedString& string,
                                       const std::shared_ptr<MUIElementAttachment>& attachment) {}
    virtual void resetForBuild() {}
    /// The inline object the element's picture takes, as its run delegate answers now; none for text.
    virtual std::optional<plat::TextAttachment> runDelegate() const { return std::nullopt; }

    std::shared_ptr<MUIElementAttachment> attachment() const { return attachment_; }

private:
    std::optional<std::string> text_;
    std::shared_ptr<MUIElementAttachment> attachment_;
};

class MUILinkElement : public MUIElement {
public:
    std::string className() const override { return "MUILinkElement"; }
    MUIGlyphRunFactory glyphRunClass() const override;

    static std::shared_ptr<MUILinkElement> elementWithLinkText(const std::string& linkText);
    static std::shared_ptr<MUILinkElement> elementWithLinkString(const std::string& linkString);
    static std::shared_ptr<MUILinkElement> elementWithLinkStudentNumber(const std::string& number);
    static std::string stringWithUUID();

    std::optional<std::string> linkText;
    std::optional<std::string> GUID;
    std::optional<std::string> linkString;
    std::optional<std::string> linkStudentNumber;
};

class MUITextElement : public MUIElement {
public:
    std::string className() const override { return "MUITextElement"; }
    MUIGlyphRunFactory glyphRunClass() const override;

    static std::shared_ptr<MUITextElement> elementWithText(const std::string& text);
    static std::shared_ptr<MUITextElement> elementWithText(const std::string& text,
                                                           std::optional<std::vector<std::string>> keywords);
    static std::shared_ptr<MUITextElement> elementWithText(const std::string& text,
                                                           std::optional<std::vector<std::string>> keywords,
                                                           std::optional<plat::Color> linkColor);
    /// The default link colour: red 0, green 144/255, blue 1.
    static plat::Color defaultLinkColor() { return plat::Color(0, 144.0 / 255.0, 1, 1); }
    /// The messaging skin's link colour, read once per process.
    static plat::Color getLinkColor();
    static void resetLinkColorForTesting();
    static int hexString2Int(const std::string& twoCharacters);
    /// The region phone numbers without a country code are read in ("CN" unless set).
    static std::string phoneRegion();
    static void setPhoneRegion(std::string region);
    /// The most time a keyword may take over one text, in ICU's matching steps (about a millisecond each).
    static constexpr int kKeywordTimeLimit = 50;

    /// Finds web links, phone, service and emergency numbers and keyword matches.
    void decorateSubAttributes(plat::AttributedString& string,
                               const std::shared_ptr<MUIElementAttachment>& attachment) override;

    std::vector<std::shared_ptr<MUILinkElement>> linkElementArray;
    bool needExtraView = false;
    std::optional<std::vector<std::string>> keywords;
    std::optional<plat::Color> linkColor;

private:
    void markLink(plat::AttributedString& s, const std::shared_ptr<MUIElementAttachment>& a,
                  const std::shared_ptr<MUILinkElement>& link, plat::Range styleRange, plat::Range elementRange);
};

class MUIFaceElement : public MUIElement {
public:
    std::string className() const override { return "MUIFaceElement"; }
    MUIGlyphRunFactory glyphRunClass() const override;
    static std::shared_ptr<MUIFaceElement> elementWithKey(const std::string& key, bool isGif);
    void decorateSubAttributes(plat::AttributedString& string,
                               const std::shared_ptr<MUIElementAttachment>& attachment) override;
    std::optional<plat::TextAttachment> runDelegate() const override;
    plat::TextAttachment createRunDelegate() const { return *runDelegate(); }

    std::string key;
    std::shared_ptr<plat::Image> image;
    std::string desc;
    bool isGif = false;
    plat::Size entitySize;
};

class MUIImageElement : public MUIElement {
public:
    std::string className() const override { return "MUIImageElement"; }
    MUIGlyphRunFactory glyphRunClass() const override;
    static std::shared_ptr<MUIImageElement> elementWithKey(const std::string& key, bool isGif, plat::Size maxSize);
    static std::shared_ptr<MUIImageElement> elementWithImageName(const std::string& imageName, plat::Size maxSize);
    void decorateSubAttributes(plat::AttributedString& string,
                               const std::shared_ptr<MUIElementAttachment>& attachment) override;
    void resetForBuild() override { reset(); }
    std::optional<plat::TextAttachment> runDelegate() const override;
    plat::TextAttachment createRunDelegate() const { return *runDelegate(); }
    void reset() { setImageSize(); }
    void setImageSize();

    /// The download status screens set; observers hear (old, new) on the setting thread.
    std::uint64_t downloadStatus() const;
    void setDownloadStatus(std::uint64_t status);
    using StatusObserver = std::function<void(std::uint64_t oldValue, std::uint64_t newValue)>;
    void addDownloadStatusObserver(const void* owner, StatusObserver observer);
    void removeDownloadStatusObserver(const void* owner);

    std::string key;
    bool isGif = false;
    bool isShowGifTag = false;
    plat::Size maxSize;
    std::shared_ptr<plat::Image> image;
    plat::Size entitySize;
    std::string imageName;

private:
    mutable std::mutex statusMutex_;
    std::uint64_t downloadStatus_ = 0;
    std::vector<std::pair<const void*, StatusObserver>> observers_;
};

class MUIAtFriendElement : public MUILinkElement {
public:
    std::string className() const override { return "MUIAtFriendElement"; }
    MUIGlyphRunFactory glyphRunClass() const override;
    static std::shared_ptr<MUIAtFriendElement> elementWithFriendId(const std::string& friendId,
                                                                   const std::string& friendName);
    std::string friendId;
    std::string friendName;
};

class MUITopicElement : public MUILinkElement {
public:
    std::string className() const override { return "MUITopicElement"; }
    MUIGlyphRunFactory glyphRunClass() const override;
    static std::shared_ptr<MUITopicElement> elementWithTopic(const std::string& topic);
    std::string topic;
};

class MUIWeiboTextElement : public MUIElement {
public:
    std::string className() const override { return "MUIWeiboTextElement"; }
    MUIGlyphRunFactory glyphRunClass() const override;
    static std::shared_ptr<MUIWeiboTextElement> elementWithText(const std::string& text);
};
