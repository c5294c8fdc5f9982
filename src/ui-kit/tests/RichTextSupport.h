#pragma once
// Fixture of the rich-text tests: the UI-kit fixture over the emoticon
// manager's small application bundle ("[sys:1]" is a known emoticon with a
// picture), documents laid out at width 200 in the system font of 16 points
// with a line spacing of 6, and pictures written as PNG files.

#include "MUISmiley/tests/SmileyFixture.h"
#include "plat/GraphicsContext.h"

#include <cstdio>
#include <sstream>
#include "plat/Image.h"
#include "plat/Renderer.h"
#include "ui-kit/RichText/MUIDocumentView.h"
#include "ui-kit/RichText/MUIRichTextCodec.h"
#include "ui-kit/tests/UiKitTestSupport.h"

namespace uikit_test {

class RichTextTest : public UiKitTest {
protected:
    void SetUp() override {
        UiKitTest::SetUp();
        // The system set: "sys:1" has a tip and a picture, "sys:3" no tip; "sys:9" is unknown.
        bundle_ = homePath() + "/App";
        smiley_test::write(
            bundle_ + "/MUISmileyBundle.bundle/MUI_sys_smiley.xml",
            smiley_test::smileyXml("sys", smiley_test::smiley("1", "smile", "<cn>微笑</cn><en>Smile</en>") +
                                              smiley_test::smiley("2", "laugh", "<cn>大笑</cn>") +
                                              smiley_test::smiley("3", "quiet", "")));
        EXPECT_TRUE(plat::FileManager::copy(std::string(APP_SOURCE_DIR) + "/bundle/MUISmileyBundle.bundle/smile.png",
                                            bundle_ + "/MUISmileyBundle.bundle/smile.png"));
        plat::Bundle::setMainBundlePath(bundle_);
        plat::Bundle::setPreferredLanguages({"zh-Hans-CN"});
        smiley_test::restart();
        MUISmileyManager::instance();
        MUIRichTextCodec::resetDomainsForTesting();
        MUITextElement::resetLinkColorForTesting();
        plat::Image::clearNamedCache();
    }
    void TearDown() override {
        smiley_test::restart();
        plat::Bundle::setPreferredLanguages({});
        plat::Bundle::setMainBundlePath("");
        MUITextElement::resetLinkColorForTesting();
        UiKitTest::TearDown();
    }

    static constexpr double kWidth = 200;

    /// A document of `elements` laid out for width 200, system font 16, line spacing 6.
    static std::shared_ptr<MUIDocument> layout(const std::vector<std::shared_ptr<MUIElement>>& elements,
                                               std::size_t numberOfLines = 0, double fontSize = 16) {
        auto doc = std::make_shared<MUIDocument>();
        doc->childElements = std::make_shared<std::vector<std::shared_ptr<MUIElement>>>(elements);
        doc->builder = MUIAttributedStringBuilder::initWithDocument(doc, plat::Size(kWidth, 5000));
        doc->attribute = std::make_shared<MUIElementAttribute>();
        doc->attribute->font = plat::Font::systemFontOfSize(fontSize);
        doc->attribute->textColor = plat::Color::black();
        doc->attribute->minimunLineSpacing = 6;
        doc->attribute->maximunLineSpacing = 6;
        doc->numberOfLines = numberOfLines;
        doc->build();
        return doc;
    }
    static std::shared_ptr<MUIDocument> layoutText(const std::string& text, std::size_t numberOfLines = 0) {
        auto elements = MUIRichTextCodec::separateRichText(text);
        return layout(elements ? *elements : std::vector<std::shared_ptr<MUIElement>>{}, numberOfLines);
    }
    /// "x" and eight emoticons fill the first line, "y" and eight more the second, then more text.
    static std::string secondLineEndsInEmoticons() {
        std::string text = "x";
        for (int i = 0; i < 8; ++i) text += "[sys:1]";
        text += "y";
        for (int i = 0; i < 8; ++i) text += "[sys:1]";
        return text + "z and more text";
    }
    /// Writes a PNG of one colour, `w` x `h` pixels, into the application bundle under `name`.
    std::string writePicture(const std::string& name, int w, int h, plat::Color color = plat::Color::red()) {
        auto ctx = plat::GraphicsContext::makeImageContext(plat::Size(w, h), true, 1);
        ctx->setFillColor(color);
        ctx->fillRect(plat::Rect(0, 0, w, h));
        const std::string path = bundle_ + "/" + name;
        EXPECT_TRUE(plat::Renderer::writePNG(*ctx->makeImage(), path).ok());
        return path;
    }
    std::string bundlePath() const { return bundle_; }

    /// The number of pixels of a colour ("r,g,b") inside a rectangle of a PNG, counted with ImageMagick.
    static int countColor(const std::string& png, const plat::Rect& r, const std::string& rgb, int tolerance = 8) {
        const auto crop = std::to_string(int(r.size.width)) + "x" + std::to_string(int(r.size.height)) + "+" +
                          std::to_string(int(r.origin.x)) + "+" + std::to_string(int(r.origin.y));
        const auto result = plat::test::runProgram({"convert", png, "-crop", crop, "+repage", "-depth", "8", "txt:-"});
        EXPECT_TRUE(result.succeeded()) << result.output;
        int want[3];
        std::sscanf(rgb.c_str(), "%d,%d,%d", &want[0], &want[1], &want[2]);
        int n = 0;
        std::istringstream lines(result.output);
        std::string line;
        while (std::getline(lines, line)) {
            const auto open = line.find('(');
            if (line.empty() || line[0] == '#' || open == std::string::npos) continue;
            double c[3] = {0, 0, 0};
            if (std::sscanf(line.c_str() + open + 1, "%lf,%lf,%lf", &c[0], &c[1], &c[2]) != 3) continue;
            if (std::abs(c[0] - want[0]) <= tolerance && std::abs(c[1] - want[1]) <= tolerance &&
                std::abs(c[2] - want[2]) <= tolerance)
                ++n;
        }
        return n;
    }

private:
    std::string bundle_;
};

}  // namespace uikit_test
