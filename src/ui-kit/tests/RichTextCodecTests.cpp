// The rich-text codec over the real emoticon manager, link detection inside
// text elements, the skin's link colour and the sizes of pictures.

#include "plat/FileManager.h"
#include "ui-kit/tests/RichTextSupport.h"

namespace uikit_test {
namespace {

/// "T:text" for a text element, "F:w x h" for an emoticon.
std::vector<std::string> describe(const MUIRichTextCodec::Elements& elements) {
    std::vector<std::string> out;
    if (!elements) return out;
    for (const auto& e : *elements) {
        if (auto f = std::dynamic_pointer_cast<MUIFaceElement>(e))
            out.push_back("F:" + std::to_string(int(f->entitySize.width)) + "x" +
                          std::to_string(int(f->entitySize.height)));
        else
            out.push_back("T:" + e->text());
    }
    return out;
}

using RichTextCodecTest = RichTextTest;

TEST_F(RichTextCodecTest, SplitsTextsIntoTextAndEmoticonElements) {
    EXPECT_EQ(MUIRichTextCodec::separateRichText(""), nullptr);
    const struct {
        std::string text;
        std::vector<std::string> expected;
    } cases[] = {
        {"abc", {"T:abc"}},
        {"ab[sys:1]", {"T:ab", "F:23x23"}},
        {"[sys:1][sys:1]", {"F:23x23", "F:23x23"}},
        {"x[sys:1]y[sys:1]", {"T:x", "F:23x23", "T:y", "F:23x23"}},
        {"x[SYS:1]", {"T:x[SYS:1]"}},                  // groups are told apart by case
        {"hi [sys:9] there", {"T:hi [sys:9] there"}},  // unknown code
        {"a[sys:3]b", {"T:a[sys:3]b"}},                // a code without a tip
        {"[a<b]", {"T:[a<b]"}},                        // "<" may not stand inside
        {"[[sys:1]", {"T:[[sys:1]"}},                  // the candidate starts at the first bracket
        {"line\n[sys:1]\nend", {"T:line\n", "F:23x23", "T:\nend"}},
    };
    for (const auto& c : cases) EXPECT_EQ(describe(MUIRichTextCodec::separateRichText(c.text)), c.expected) << c.text;

    auto elements = MUIRichTextCodec::separateRichText("ab[sys:1]");
    auto face = std::dynamic_pointer_cast<MUIFaceElement>(elements->at(1));
    ASSERT_TRUE(face);
    EXPECT_EQ(face->key, "MUISmileyBundle.bundle/smile.png");
    EXPECT_FALSE(face->isGif);
    EXPECT_TRUE(face->image);
    EXPECT_EQ(face->text(), "\xEF\xBF\xBC");
}

TEST_F(RichTextCodecTest, TextElementsCarryTheCallsKeywordsAndColourAndDomainsRegisterKeywords) {
    const plat::Color green(0, 1, 0, 1);
    auto elements = MUIRichTextCodec::separateRichText("a[sys:1]b", std::vector<std::string>{"a"}, green);
    auto first = std::dynamic_pointer_cast<MUITextElement>(elements->front());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->keywords, std::vector<std::string>{"a"});
    EXPECT_EQ(first->linkColor, green);
    auto plain = std::dynamic_pointer_cast<MUITextElement>(MUIRichTextCodec::separateRichText("x")->front());
    EXPECT_EQ(plain->linkColor, MUITextElement::defaultLinkColor());
    EXPECT_FALSE(plain->keywords);

    MUIRichTextCodec::addDomain("", {"k"});
    MUIRichTextCodec::addDomain("forum", {});
    auto none = std::dynamic_pointer_cast<MUITextElement>(
        MUIRichTextCodec::separateRichTextForDomain("text", "forum", std::nullopt)->front());
    EXPECT_FALSE(none->keywords);
    auto empty = std::dynamic_pointer_cast<MUITextElement>(
        MUIRichTextCodec::separateRichTextForDomain("text", "", std::nullopt)->front());
    EXPECT_FALSE(empty->keywords);
    MUIRichTextCodec::addDomain("forum", {"help", "info"});
    auto some = std::dynamic_pointer_cast<MUITextElement>(
        MUIRichTextCodec::separateRichTextForDomain("text", "forum", std::nullopt)->front());
    EXPECT_EQ(some->keywords, (std::vector<std::string>{"help", "info"}));
}

/// Links found in a text element: "<shown text>=><target>" per link, in order.
struct Detected {
    std::vector<std::string> links;
    std::shared_ptr<MUITextElement> element;
};

Detected detect(const std::string& text, std::optional<std::vector<std::string>> keywords = std::nullopt) {
    auto e = MUITextElement::elementWithText(text, std::move(keywords));
    const auto& s = e->generateAttributeString(std::nullopt);
    Detected d{{}, e};
    for (const auto& link : e->linkElementArray) {
        // The characters the link owns.
        std::string shown;
        for (std::size_t i = 0; i < s.length(); ++i) {
            const auto* v = s.attributesAtIndex(i).custom.find(kMUIExtraElementName);
            if (v && v->asObject() == link) shown += plat::utf16Substring(s.string(), i, 1);
        }
        d.links.push_back(shown + "=>" + link->linkString.value_or(link->linkText.value_or("")));
    }
    return d;
}

TEST_F(RichTextCodecTest, DetectsWebLinksPhoneServiceEmergencyNumbersAndKeywords) {
    const struct {
        std::string text;
        std::optional<std::vector<std::string>> keywords;
        std::vector<std::string> expected;
    } cases[] = {
        {"call 95588 now", std::nullopt, {"95588=>95588"}},
        {"id 1955880 end", std::nullopt, {}},  // five-digit matches start at the run's first digit
        {"dial 110 please", std::nullopt, {"110=>110"}},
        {"code 1109 here", std::nullopt, {}},  // no match starts inside the run
        {"see www.example.com/10086 ok", std::nullopt, {"www.example.com/10086=>http://www.example.com/10086"}},
        {"https://a.example.org/x is it", std::nullopt, {"https://a.example.org/x=>https://a.example.org/x"}},
        {"phone +86 138 0013 8000 now", std::nullopt, {"+86 138 0013 8000=>86 138 0013 8000"}},
        {"abcdx abcd", std::vector<std::string>{"abcd"}, {"abcd=>abcd", "abcd=>abcd"}},
        {"a(b", std::vector<std::string>{"(", "b"}, {"b=>b"}},  // a keyword that does not compile
    };
    for (const auto& c : cases) EXPECT_EQ(detect(c.text, c.keywords).links, c.expected) << c.text;
}

TEST_F(RichTextCodecTest, APhoneNumberIsStyledFromItsFirstDigit) {
    auto d = detect("phone +86 138 0013 8000 now");
    ASSERT_EQ(d.element->linkElementArray.size(), 1u);
    ASSERT_TRUE(d.element->subElementAttributes);
    ASSERT_EQ(d.element->subElementAttributes->size(), 1u);
    const auto& style = *d.element->subElementAttributes->front();
    EXPECT_EQ(style.range.location, 7u);  // "phone +" is seven characters
    EXPECT_EQ(style.range.length, 16u);
    EXPECT_EQ(style.underLineStyle, 1);
    EXPECT_EQ(style.textColor, MUITextElement::defaultLinkColor());
    EXPECT_DOUBLE_EQ(style.minimunLineSpacing, 6);
    EXPECT_DOUBLE_EQ(style.maximunLineSpacing, 6);
    const auto& s = *d.element->attributeString;
    EXPECT_FALSE(s.attributesAtIndex(6).foregroundColor);  // the "+" keeps the text's style
    EXPECT_TRUE(s.attributesAtIndex(6).custom.find(kMUIExtraElementName));
    EXPECT_EQ(s.attributesAtIndex(7).foregroundColor, MUITextElement::defaultLinkColor());
    EXPECT_TRUE(d.element->attachment()->hasExtraElement);
}

TEST_F(RichTextCodecTest, AKeywordThatRunsOutOfTimeFindsNothingAndReturns) {
    const std::string text = std::string(30, 'a') + "b";
    auto d = detect(text, std::vector<std::string>{"(a+)+$"});
    EXPECT_TRUE(d.links.empty());
    EXPECT_FALSE(d.element->attachment()->hasExtraElement);
}

TEST_F(RichTextCodecTest, TheSkinLinkColourComesFromSixHexDigitsElseTheDefault) {
    const std::string path = bundlePath() + "/var.uz.adodir.iv_ezar.ozizaz/color.plist";
    const auto plist = [](const std::string& value) {
        return R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>chat_me_link_color</key><string>)" +
               value + "</string></dict></plist>";
    };
    EXPECT_EQ(MUITextElement::getLinkColor(), MUITextElement::defaultLinkColor());  // no file
    MUITextElement::resetLinkColorForTesting();
    smiley_test::write(path, plist("1A80fF"));
    EXPECT_EQ(MUITextElement::getLinkColor(), plat::Color(26 / 255.0, 128 / 255.0, 1, 1));
    smiley_test::write(path, plist("ABCD"));
    EXPECT_EQ(MUITextElement::getLinkColor(), plat::Color(26 / 255.0, 128 / 255.0, 1, 1));  // kept for the process
    MUITextElement::resetLinkColorForTesting();
    EXPECT_EQ(MUITextElement::getLinkColor(), MUITextElement::defaultLinkColor());
    EXPECT_EQ(MUITextElement::hexString2Int("fF"), 255);
    EXPECT_EQ(MUITextElement::hexString2Int("0g"), 0);
    EXPECT_EQ(MUITextElement::hexString2Int("a0"), 160);
}

TEST_F(RichTextCodecTest, PictureSizes) {
    writePicture("wide.png", 100, 40);
    writePicture("small.png", 30, 20);
    writePicture("photo.png", 300, 150);
    EXPECT_EQ(MUIFaceElement::elementWithKey("wide.png", false)->entitySize, plat::Size(80, 80));
    EXPECT_EQ(MUIFaceElement::elementWithKey("small.png", false)->entitySize, plat::Size(30, 20));
    EXPECT_EQ(MUIFaceElement::elementWithKey("missing.png", true)->entitySize, plat::Size(0, 0));
    auto photo = MUIImageElement::elementWithImageName("photo.png", plat::Size(135, 135));
    EXPECT_EQ(photo->entitySize, plat::Size(135, 67.5));
    EXPECT_EQ(photo->imageName, "photo.png");
    EXPECT_EQ(MUIImageElement::elementWithImageName("photo.png", plat::Size(400, 50))->entitySize, plat::Size(100, 50));
    auto later = MUIImageElement::elementWithKey("k", true, plat::Size(135, 135));
    EXPECT_EQ(later->entitySize, plat::Size(0, 0));
    later->image = photo->image;
    later->reset();
    EXPECT_EQ(later->entitySize, plat::Size(135, 67.5));
}

TEST_F(RichTextCodecTest, ElementConstructors) {
    auto link = MUILinkElement::elementWithLinkText("http://x.example.com");
    EXPECT_EQ(link->text(), "http://x.example.com");
    ASSERT_TRUE(link->GUID);
    EXPECT_NE(*link->GUID, *MUILinkElement::elementWithLinkText("http://x.example.com")->GUID);
    auto target = MUILinkElement::elementWithLinkString("95588");
    EXPECT_EQ(target->linkString, "95588");
    EXPECT_FALSE(target->GUID);
    EXPECT_EQ(target->text(), "");
    EXPECT_TRUE(target->hasText());  // reading an unset text stores ""
    EXPECT_EQ(MUILinkElement::elementWithLinkStudentNumber("2020")->linkStudentNumber, "2020");
    auto at = MUIAtFriendElement::elementWithFriendId("42", "@Alice");
    EXPECT_EQ(at->text(), "@Alice");
    EXPECT_EQ(at->friendId, "42");
    EXPECT_EQ(MUITopicElement::elementWithTopic("#news#")->text(), "#news#");
    EXPECT_EQ(MUIWeiboTextElement::elementWithText("w")->text(), "w");
    auto e = MUITextElement::elementWithText("t");
    auto sub = std::make_shared<MUIElementAttribute>();
    e->addSubElementAttribute(sub);
    ASSERT_TRUE(e->subElementAttributes);
    EXPECT_EQ(e->subElementAttributes->size(), 1u);
}

TEST_F(RichTextCodecTest, StyleAttributesAreBuiltOnceAndKept) {
    auto a = std::make_shared<MUIElementAttribute>();
    a->font = plat::Font::fontWithName("Georgia-Bold", 15);
    a->textColor = plat::Color::red();
    a->underLineStyle = 1;
    const auto first = a->generateCoreTextAttributes();
    EXPECT_EQ(first.font, plat::Font::boldSystemFontOfSize(15));
    EXPECT_EQ(first.foregroundColor, plat::Color::red());
    EXPECT_EQ(first.underlineStyle, 1);
    ASSERT_TRUE(first.paragraphStyle);
    EXPECT_EQ(first.paragraphStyle->lineBreakMode, plat::LineBreakMode::ByCharWrapping);
    a->textColor = plat::Color::blue();
    EXPECT_EQ(a->generateCoreTextAttributes().foregroundColor, plat::Color::red());
    a->setAttributes(std::nullopt);
    EXPECT_EQ(a->generateCoreTextAttributes().foregroundColor, plat::Color::blue());
}

}  // namespace
}  // namespace uikit_test
