#include "ui-kit/RichText/MUIElement.h"

#include "MUPFoundationUtils/MUPLinkDetector.h"
#include "plat/Bundle.h"
#include "plat/FileManager.h"
#include "plat/PropertyList.h"
#include "plat/Regex.h"
#include "plat/StringUtils.h"
#include "plat/Uuid.h"
#include "ui-kit/RichText/MUIGlyphRun.h"

#include <phonenumbers/phonenumbermatch.h>
#include <phonenumbers/phonenumbermatcher.h>
#include <phonenumbers/phonenumberutil.h>

#include <algorithm>
#include <climits>

namespace {

constexpr const char* kObjectReplacement = "\xEF\xBF\xBC";  // U+FFFC

const std::vector<std::string>& serviceNumbers() {
    static const std::vector<std::string> list{"10000", "10086", "10010", "95588", "95599", "95566", "95533", "95559",
                                               "95555", "95568", "95508", "95501", "95528", "95561", "95595", "95577",
                                               "95558", "96169", "95511", "96528", "96561", "11185", "12306"};
    return list;
}

const std::vector<std::string>& emergencyNumbers() {
    static const std::vector<std::string> list{"110", "119", "120", "122", "999", "114"};
    return list;
}

std::mutex& settingsMutex() {
    static std::mutex m;
    return m;
}
std::string& regionSetting() {
    static std::string region = "CN";
    return region;
}
std::optional<plat::Color>& cachedLinkColor() {
    static std::optional<plat::Color> c;
    return c;
}

template <class T>
MUIGlyphRunFactory factoryOf() {
    return [](const std::shared_ptr<MUILine>& line, std::size_t run, const std::shared_ptr<MUIElementAttachment>& a) {
        auto r = std::make_shared<T>();
        r->initWithLine(line, run, a);
        return std::static_pointer_cast<MUIGlyphRun>(r);
    };
}

/// A picture's image by its name: a path of its own, else a name in the application bundle.
std::shared_ptr<plat::Image> bundleImage(const std::string& name) {
    if (name.empty()) return nullptr;
    if (name.front() == '/') return plat::Image::imageWithContentsOfFile(name);
    const std::string path = plat::Bundle::mainBundle()->bundlePath() + "/" + name;
    if (plat::FileManager::exists(path)) return plat::Image::imageWithContentsOfFile(path);
    return plat::Image::imageNamed(name);
}

}  // namespace

// MUIElementAttribute ---------------------------------------------------------------------------

plat::ParagraphStyle MUIElementAttribute::createCTParagraphStyle() const {
    plat::ParagraphStyle p;
    switch (alignment) {
        case 1: p.alignment = plat::TextAlignment::Right; break;  // the engine numbers right 1, centre 2
        case 2: p.alignment = plat::TextAlignment::Center; break;
        case 3: p.alignment = plat::TextAlignment::Justified; break;
        case 4: p.alignment = plat::TextAlignment::Natural; break;
        default: p.alignment = plat::TextAlignment::Left; break;
    }
    p.lineBreakMode = static_cast<plat::LineBreakMode>(std::min<std::uint8_t>(lineBreakMode, 5));
    // The gap between lines: the adjustment, held between the minimum and (when set) the maximum spacing.
    double spacing = std::max(lineAdjustment, minimunLineSpacing);
    if (maximunLineSpacing > 0) spacing = std::min(spacing, maximunLineSpacing);
    p.lineSpacing = spacing;
    return p;
}

const plat::TextAttributes& MUIElementAttribute::generateCoreTextAttributes() {
    if (attributes_) return *attributes_;
    plat::TextAttributes t;
    t.paragraphStyle = createCTParagraphStyle();
    if (font) {
        switch (font->usage()) {
            case plat::Font::Usage::Emphasized: t.font = plat::Font::boldSystemFontOfSize(font->pointSize()); break;
            case plat::Font::Usage::Oblique: t.font = plat::Font::italicSystemFontOfSize(font->pointSize()); break;
            default: t.font = plat::Font::systemFontOfSize(font->pointSize()); break;
        }
    }
    if (textColor) t.foregroundColor = *textColor;
    if (underLineStyle) t.underlineStyle = *underLineStyle;
    attributes_ = std::move(t);
    return *attributes_;
}

// MUIElement ------------------------------------------------------------------------------------

const std::string& MUIElement::text() {
    if (!text_) text_ = std::string();
    return *text_;
}

MUIGlyphRunFactory MUIElement::glyphRunClass() const { return factoryOf<MUIGlyphRun>(); }

void MUIElement::addSubElementAttribute(const std::shared_ptr<MUIElementAttribute>& a) {
    if (!subElementAttributes)
        subElementAttributes = std::make_shared<std::vector<std::shared_ptr<MUIElementAttribute>>>();
    subElementAttributes->push_back(a);
}

const plat::AttributedString& MUIElement::generateAttributeString(const std::optional<plat::TextAttributes>& d) {
    if (attributeString) return *attributeString;
    plat::AttributedString s(text(), d.value_or(plat::TextAttributes{}));
    const plat::Range whole{0, s.length()};
    attachment_ = MUIElementAttachment::initWithOriginElement(std::static_pointer_cast<MUIElement>(shared_from_this()));
    s.addCustomAttribute(kMUIElementAttachmentName, plat::Value(attachment_), whole);
    if (attribute) s.addAttributes(attribute->generateCoreTextAttributes(), whole);
    decorateSubAttributes(s, attachment_);
    if (subElementAttributes) {
        for (const auto& sub : *subElementAttributes) {
            if (sub->range.location >= s.length()) continue;
            const plat::Range r{sub->range.location, std::min(sub->range.length, s.length() - sub->range.location)};
            s.addAttributes(sub->generateCoreTextAttributes(), r);
        }
    }
    attributeString = std::move(s);
    return *attributeString;
}

// MUILinkElement --------------------------------------------------------------------------------

MUIGlyphRunFactory MUILinkElement::glyphRunClass() const { return factoryOf<MUILinkGlyphRun>(); }

std::string MUILinkElement::stringWithUUID() { return plat::Uuid::randomString(); }

std::shared_ptr<MUILinkElement> MUILinkElement::elementWithLinkText(const std::string& linkText) {
    auto e = std::make_shared<MUILinkElement>();
    e->linkText = linkText;
    e->setText(linkText);
    e->GUID = stringWithUUID();
    return e;
}

std::shared_ptr<MUILinkElement> MUILinkElement::elementWithLinkString(const std::string& linkString) {
    auto e = std::make_shared<MUILinkElement>();
    e->linkString = linkString;
    return e;
}

std::shared_ptr<MUILinkElement> MUILinkElement::elementWithLinkStudentNumber(const std::string& number) {
    auto e = std::make_shared<MUILinkElement>();
    e->linkStudentNumber = number;
    return e;
}

// MUITextElement --------------------------------------------------------------------------------

MUIGlyphRunFactory MUITextElement::glyphRunClass() const { return factoryOf<MUITextGlyphRun>(); }

std::shared_ptr<MUITextElement> MUITextElement::elementWithText(const std::string& text) {
    return elementWithText(text, std::nullopt, std::nullopt);
}

std::shared_ptr<MUITextElement> MUITextElement::elementWithText(const std::string& text,
                                                                std::optional<std::vector<std::string>> keywords) {
    return elementWithText(text, std::move(keywords), std::nullopt);
}

std::shared_ptr<MUITextElement> MUITextElement::elementWithText(const std::string& text,
                                                                std::optional<std::vector<std::string>> keywords,
                                                                std::optional<plat::Color> linkColor) {
    auto e = std::make_shared<MUITextElement>();
    e->setText(text);
    e->keywords = std::move(keywords);
    e->linkColor = linkColor.value_or(defaultLinkColor());
    return e;
}

int MUITextElement::hexString2Int(const std::string& two) {
    const auto digit = [](char c) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return 0;
    };
    if (two.size() < 2) return two.empty() ? 0 : digit(two[0]) * 16;
    return digit(two[0]) * 16 + digit(two[1]);
}

plat::Color MUITextElement::getLinkColor() {
    std::lock_guard lock(settingsMutex());
    auto& cached = cachedLinkColor();
    if (cached) return *cached;
    plat::Color color = defaultLinkColor();
    const std::string path = plat::Bundle::mainBundle()->bundlePath() + "/var.uz.adodir.iv_ezar.ozizaz/color.plist";
    if (auto data = plat::FileManager::readFile(path); data.ok()) {
        if (auto plist = plat::PropertyList::read(*data); plist.ok() && plist->isDictionary()) {
            const plat::Value& entry = plist->asDictionary().get("chat_me_link_color");
            if (entry.isString() && entry.asString().size() == 6) {
                const std::string hex = entry.asString();
                color = plat::Color(hexString2Int(hex.substr(0, 2)) / 255.0, hexString2Int(hex.substr(2, 2)) / 255.0,
                                    hexString2Int(hex.substr(4, 2)) / 255.0, 1);
            }
        }
    }
    cached = color;
    return color;
}

void MUITextElement::resetLinkColorForTesting() {
    std::lock_guard lock(settingsMutex());
    cachedLinkColor().reset();
}

std::string MUITextElement::phoneRegion() {
    std::lock_guard lock(settingsMutex());
    return regionSetting();
}

void MUITextElement::setPhoneRegion(std::string region) {
    std::lock_guard lock(settingsMutex());
    regionSetting() = std::move(region);
}

void MUITextElement::markLink(plat::AttributedString& s, const std::shared_ptr<MUIElementAttachment>& a,
                              const std::shared_ptr<MUILinkElement>& link, plat::Range styleRange,
                              plat::Range elementRange) {
    auto style = std::make_shared<MUIElementAttribute>();
    style->textColor = linkColor.value_or(defaultLinkColor());
    style->underLineStyle = plat::UnderlineStyle::Single;
    style->maximunLineSpacing = 6;
    style->minimunLineSpacing = 6;
    style->range = styleRange;
    addSubElementAttribute(style);
    linkElementArray.push_back(link);
    if (a) a->hasExtraElement = true;
    s.addCustomAttribute(kMUIExtraElementName, plat::Value(link), elementRange);
}

void MUITextElement::decorateSubAttributes(plat::AttributedString& s, const std::shared_ptr<MUIElementAttachment>& a) {
    linkElementArray.clear();
    const std::string& text = s.string();
    const auto u16 = [&](std::size_t byte) { return plat::utf16IndexForUtf8Offset(text, byte); };

    // Web links and phone numbers, in the order they stand in the text.
    struct Found {
        std::size_t begin, end;  // bytes
        bool phone;
        std::string raw;
    };
    std::vector<Found> found;
    for (const auto& m : MUPLinkDetector::links(text))
        found.push_back({m.offset, m.offset + m.length, false, text.substr(m.offset, m.length)});
    {
        using namespace i18n::phonenumbers;
        PhoneNumberMatcher matcher(*PhoneNumberUtil::GetInstance(), text, phoneRegion(), PhoneNumberMatcher::VALID,
                                   INT_MAX);
        PhoneNumberMatch match;
        while (matcher.HasNext() && matcher.Next(&match)) {
            const std::string raw = match.raw_string();
            const std::size_t at =
                text.find(raw, std::min<std::size_t>(static_cast<std::size_t>(match.start()), text.size()));
            if (at == std::string::npos || raw.empty()) continue;
            const bool insideLink = std::any_of(found.begin(), found.end(), [&](const Found& f) {
                return !f.phone && at < f.end && at + raw.size() > f.begin;
            });
            if (!insideLink) found.push_back({at, at + raw.size(), true, raw});
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const Found& x, const Found& y) { return x.begin < y.begin; });
    for (const auto& f : found) {
        const plat::Range element{u16(f.begin), u16(f.end) - u16(f.begin)};
        std::size_t i = 0;  // UTF-16 offset of the first digit within the result
        std::shared_ptr<MUILinkElement> link;
        if (f.phone) {
            const std::size_t digit = f.raw.find_first_of("0123456789");
            std::optional<std::string> target;
            if (digit != std::string::npos) {
                i = plat::utf16Length(std::string_view(f.raw).substr(0, digit));
                target = f.raw.substr(digit);
            }
            link = std::make_shared<MUILinkElement>();
            link->linkString = target;
        } else {
            std::string absolute = f.raw;
            if (absolute.find("://") == std::string::npos)
                absolute = (absolute.find('@') != std::string::npos ? "mailto:" : "http://") + absolute;
            link = MUILinkElement::elementWithLinkText(absolute);
        }
        markLink(s, a, link, plat::Range{element.location + i, element.length - i}, element);
    }

    // Service and emergency numbers: fixed-width digit runs taken left to right without overlap.
    const auto numbers = [&](const char* pattern, const std::vector<std::string>& list) {
        auto re = plat::Regex::make(pattern);
        if (!re.ok()) return;
        for (const auto& m : re->matches(text)) {
            const std::string digits = m.text().value_or("");
            if (std::find(list.begin(), list.end(), digits) == list.end()) continue;
            // A listed number that is only part of a longer run of digits is not that number.
            const std::size_t b = plat::utf8OffsetForUtf16Index(text, m.range().location);
            const std::size_t e = plat::utf8OffsetForUtf16Index(text, m.range().end());
            const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
            if ((b > 0 && isDigit(text[b - 1])) || (e < text.size() && isDigit(text[e]))) continue;
            const bool known = std::any_of(linkElementArray.begin(), linkElementArray.end(), [&](const auto& l) {
                return l->hasText() && l->text().find(digits) != std::string::npos;
            });
            if (known) continue;
            markLink(s, a, MUILinkElement::elementWithLinkString(digits), m.range(), m.range());
        }
    };
    numbers("\\d{5}", serviceNumbers());
    numbers("\\d{3}", emergencyNumbers());

    // Keywords: each a pattern of its own, matched under a time limit; a bad or slow one finds nothing.
    if (keywords) {
        for (const auto& keyword : *keywords) {
            auto re = plat::Regex::make(keyword);
            if (!re.ok()) continue;
            auto matches = re->matchesWithinTimeLimit(text, kKeywordTimeLimit);
            if (!matches) continue;
            for (const auto& m : *matches) {
                if (m.range().length == 0) continue;
                markLink(s, a, MUILinkElement::elementWithLinkString(m.text().value_or("")), m.range(), m.range());
            }
        }
    }
}

// Pictures --------------------------------------------------------------------------------------

MUIGlyphRunFactory MUIFaceElement::glyphRunClass() const { return factoryOf<MUIFaceGlyphRun>(); }

std::shared_ptr<MUIFaceElement> MUIFaceElement::elementWithKey(const std::string& key, bool isGif) {
    auto e = std::make_shared<MUIFaceElement>();
    e->key = key;
    e->setText(kObjectReplacement);
    e->image = bundleImage(key);
    e->isGif = isGif;
    if (e->image) {
        const plat::Size s = e->image->size();
        e->entitySize = (s.width > 80 || s.height > 80) ? plat::Size(80, 80) : s;
    }
    return e;
}

std::optional<plat::TextAttachment> MUIFaceElement::runDelegate() const {
    plat::TextAttachment t;
    t.size = entitySize;
    t.ascent = entitySize.height;
    t.descent = 0;
    return t;
}

void MUIFaceElement::decorateSubAttributes(plat::AttributedString& s, const std::shared_ptr<MUIElementAttachment>&) {
    plat::TextAttributes t;
    t.attachment = runDelegate();
    s.addAttributes(t, plat::Range{0, s.length()});
}

MUIGlyphRunFactory MUIImageElement::glyphRunClass() const { return factoryOf<MUIImageGlyphRun>(); }

std::shared_ptr<MUIImageElement> MUIImageElement::elementWithKey(const std::string& key, bool isGif,
                                                                 plat::Size maxSize) {
    auto e = std::make_shared<MUIImageElement>();
    e->key = key;
    e->isGif = isGif;
    e->setText(kObjectReplacement);
    e->maxSize = maxSize;
    e->reset();
    return e;
}

std::shared_ptr<MUIImageElement> MUIImageElement::elementWithImageName(const std::string& imageName,
                                                                       plat::Size maxSize) {
    auto e = std::make_shared<MUIImageElement>();
    e->image = bundleImage(imageName);
    e->setText(kObjectReplacement);
    e->maxSize = maxSize;
    e->imageName = imageName;
    e->setImageSize();
    return e;
}

void MUIImageElement::setImageSize() {
    if (!image) {
        entitySize = plat::Size(0, 0);
        return;
    }
    const double w = image->size().width, h = image->size().height, W = maxSize.width, H = maxSize.height;
    if ((w > W || h > H) && W > 0 && H > 0) {
        entitySize = (w / W > h / H) ? plat::Size(W, h * W / w) : plat::Size(w * H / h, H);
    } else if (w > W || h > H) {
        entitySize = plat::Size(std::min(w, W), std::min(h, H));
    } else {
        entitySize = plat::Size(w, h);
    }
}

std::optional<plat::TextAttachment> MUIImageElement::runDelegate() const {
    plat::TextAttachment t;
    t.size = plat::Size(std::min(entitySize.width, maxSize.width), std::min(entitySize.height, maxSize.height));
    t.ascent = t.size.height;
    t.descent = 0;
    return t;
}

void MUIImageElement::decorateSubAttributes(plat::AttributedString& s, const std::shared_ptr<MUIElementAttachment>&) {
    plat::TextAttributes t;
    t.attachment = runDelegate();
    s.addAttributes(t, plat::Range{0, s.length()});
}

std::uint64_t MUIImageElement::downloadStatus() const {
    std::lock_guard lock(statusMutex_);
    return downloadStatus_;
}

void MUIImageElement::setDownloadStatus(std::uint64_t status) {
    std::vector<StatusObserver> observers;
    std::uint64_t old;
    {
        std::lock_guard lock(statusMutex_);
        old = downloadStatus_;
        downloadStatus_ = status;
        for (const auto& o : observers_) observers.push_back(o.second);
    }
    for (const auto& o : observers) o(old, status);
}

void MUIImageElement::addDownloadStatusObserver(const void* owner, StatusObserver observer) {
    std::lock_guard lock(statusMutex_);
    observers_.emplace_back(owner, std::move(observer));
}

void MUIImageElement::removeDownloadStatusObserver(const void* owner) {
    std::lock_guard lock(statusMutex_);
    std::erase_if(observers_, [owner](const auto& o) { return o.first == owner; });
}

// Mentions, topics, micro-blog text -------------------------------------------------------------

MUIGlyphRunFactory MUIAtFriendElement::glyphRunClass() const { return factoryOf<MUIAtFriendGlyphRun>(); }

std::shared_ptr<MUIAtFriendElement> MUIAtFriendElement::elementWithFriendId(const std::string& friendId,
                                                                            const std::string& friendName) {
    auto e = std::make_shared<MUIAtFriendElement>();
    e->friendId = friendId;
    e->friendName = friendName;
    e->setText(friendName);
    return e;
}

MUIGlyphRunFactory MUITopicElement::glyphRunClass() const { return factoryOf<MUITopicGlyghRun>(); }

std::shared_ptr<MUITopicElement> MUITopicElement::elementWithTopic(const std::string& topic) {
    auto e = std::make_shared<MUITopicElement>();
    e->topic = topic;
    e->setText(topic);
    return e;
}

MUIGlyphRunFactory MUIWeiboTextElement::glyphRunClass() const { return factoryOf<MUIWeiboTextGlyphRun>(); }

std::shared_ptr<MUIWeiboTextElement> MUIWeiboTextElement::elementWithText(const std::string& text) {
    auto e = std::make_shared<MUIWeiboTextElement>();
    e->setText(text);
    return e;
}
