#include <gtest/gtest.h>

#include "plat/HTMLDocument.h"
#include "plat/PageOrigin.h"
#include "plat/WebAddress.h"

namespace plat {
namespace {

TEST(HTMLDocumentTest, ReadsTitleLinksScriptsAndBase) {
    auto doc = HTMLDocument::parse(R"HTML(<!DOCTYPE html><html><head>
<base href=" /root/ ">
<title>
  Two   words
</title>
<title>ignored second title</title>
<script src=" lib.js " type="text/javascript"></script>
<script>var inline = "</b>";</script>
<script type="text/template"><p>not code</p></script>
<style>a { color: red }</style>
</head><body>
<p>Text <a href="one.html">First
 link</a> and <a href='two.html#x'>Second</a><a name="anchor">no href</a></p>
<script type="module">import x from "y";</script>
</body></html>)HTML");
    EXPECT_EQ(doc.title(), "Two words");
    EXPECT_EQ(doc.baseHref(), "/root/");
    ASSERT_EQ(doc.links().size(), 2u);
    EXPECT_EQ(doc.links()[0].href, "one.html");
    EXPECT_EQ(doc.links()[0].text, "First link");
    EXPECT_EQ(doc.links()[1].href, "two.html#x");
    ASSERT_EQ(doc.scripts().size(), 4u);
    EXPECT_EQ(doc.scripts()[0].src, "lib.js");
    EXPECT_TRUE(doc.scripts()[0].isJavaScript());
    EXPECT_EQ(doc.scripts()[1].source, "var inline = \"</b>\";");
    EXPECT_TRUE(doc.scripts()[1].isJavaScript());
    EXPECT_FALSE(doc.scripts()[2].isJavaScript());
    EXPECT_FALSE(doc.scripts()[3].isJavaScript());
    EXPECT_EQ(doc.bodyText(), "Text First link and Second no href");
}

TEST(HTMLDocumentTest, TolerantOfBrokenAndEmptyMarkup) {
    EXPECT_EQ(HTMLDocument::parse("").title(), "");
    auto broken = HTMLDocument::parse("<title>Unclosed <b>bold<a href=x>link<script>var a = 1;");
    EXPECT_EQ(broken.title(), "Unclosed boldlinkvar a = 1;");
    auto noTitle = HTMLDocument::parse("<p><a href=x>link<p><script>var a = 1;</script>");
    EXPECT_EQ(noTitle.title(), "");
    ASSERT_EQ(noTitle.links().size(), 1u);
    ASSERT_EQ(noTitle.scripts().size(), 1u);
    EXPECT_EQ(noTitle.scripts()[0].source, "var a = 1;");
    auto deep = HTMLDocument::parse(std::string(5000, '<') + "title>x");
    (void)deep;  // survives
}

TEST(HTMLDocumentTest, TextEncodings) {
    // UTF-8 by default, a declared charset when there is one, the server's above both.
    EXPECT_EQ(HTMLDocument::parse("<title>caf\xC3\xA9 \xE4\xB8\xAD</title>").title(), "caf\u00e9 \u4e2d");
    EXPECT_EQ(HTMLDocument::parse("<meta charset=\"iso-8859-1\"><title>caf\xE9</title>").title(), "caf\u00e9");
    EXPECT_EQ(HTMLDocument::parse("<title>caf\xE9</title>", "iso-8859-1").title(), "caf\u00e9");
    EXPECT_EQ(HTMLDocument::parse("<title>ok</title>", "no-such-charset").title(), "ok");
}

TEST(HTMLDocumentTest, ElementsChangedByIdAreWrittenBackAsMarkup) {
    auto doc = HTMLDocument::parse(R"(<html><head><title>T</title><style>p > b { color: red }</style></head><body>
<p id="greeting">Hello <b>there</b></p><a id="go" href="one.html">One</a><script>var x = 1 < 2;</script>
</body></html>)");
    EXPECT_EQ(doc.revision(), 0u);
    EXPECT_EQ(doc.elementText("greeting"), "Hello there");
    EXPECT_EQ(doc.elementTag("go"), "a");
    EXPECT_EQ(doc.elementAttribute("go", "href"), "one.html");
    EXPECT_EQ(doc.elementAttribute("go", "title"), std::nullopt);
    EXPECT_EQ(doc.elementText("missing"), std::nullopt);

    // Text stays text: markup and entities in it are escaped when written out.
    ASSERT_TRUE(doc.setElementText("greeting", "<i>new</i> & \"quoted\""));
    EXPECT_EQ(doc.elementText("greeting"), "<i>new</i> & \"quoted\"");
    ASSERT_TRUE(doc.setElementAttribute("go", "href", "two.html?a=1&b=2"));
    ASSERT_TRUE(doc.setElementAttribute("go", "title", "say \"hi\" & <go>"));
    ASSERT_TRUE(doc.setElementText("go", "Two"));
    EXPECT_EQ(doc.revision(), 4u);
    EXPECT_EQ(doc.links().size(), 1u);
    EXPECT_EQ(doc.links()[0].href, "two.html?a=1&b=2");
    EXPECT_EQ(doc.links()[0].text, "Two");
    EXPECT_EQ(doc.title(), "T");
    EXPECT_EQ(doc.scripts().size(), 1u);

    const std::string markup = doc.serialize();
    EXPECT_NE(markup.find("&lt;i&gt;new&lt;/i&gt; &amp; \"quoted\""), std::string::npos) << markup;
    EXPECT_EQ(markup.find("<i>"), std::string::npos) << markup;
    // Style and script text is written as it was.
    EXPECT_NE(markup.find("p > b { color: red }"), std::string::npos) << markup;
    EXPECT_NE(markup.find("var x = 1 < 2;"), std::string::npos) << markup;
    // Read again, the written markup gives the same document.
    auto again = HTMLDocument::parse(markup);
    EXPECT_EQ(again.elementText("greeting"), "<i>new</i> & \"quoted\"");
    EXPECT_EQ(again.elementAttribute("go", "href"), "two.html?a=1&b=2");
    EXPECT_EQ(again.elementAttribute("go", "title"), "say \"hi\" & <go>");

    // No element, no change; names that are no attribute names are refused.
    EXPECT_FALSE(doc.setElementText("missing", "x"));
    for (const char* name : {"", "on click", "a=b", "x\"y", "<p>", "a/b"}) {
        EXPECT_FALSE(doc.setElementAttribute("go", name, "v")) << name;
    }
    EXPECT_EQ(doc.revision(), 4u);
    // A document without a tree has nothing to change.
    HTMLDocument empty = HTMLDocument::parse("");
    EXPECT_FALSE(empty.hasTree());
    EXPECT_FALSE(empty.setElementText("a", "b"));
    EXPECT_EQ(empty.serialize(), "");
}

TEST(PageOriginTest, ParsedComparison) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"https://app.test/a", "https://APP.test:443/b?c#d", true},
        {"http://app.test/", "http://app.test:80", true},
        {"http://app.test/", "https://app.test/", false},
        {"https://app.test/", "https://app.test:8443/", false},
        {"https://app.test/", "https://app.test.evil.test/", false},
        {"https://app.test/", "https://evil.test/app.test/", false},
        {"http://[::1]:8080/", "http://[::1]:8080/x", true},
        {"file:///a/b.html", "file:///c.html", true},
        {"about:blank", "about:blank", false},
        {"not a url", "not a url", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageOrigin::fromURL(c.a) == PageOrigin::fromURL(c.b), c.same) << c.a << " vs " << c.b;
    }
    EXPECT_EQ(PageOrigin::fromURL("HTTPS://App.Test:443/x").serialized(), "https://app.test");
    EXPECT_EQ(PageOrigin::fromURL("http://127.0.0.1:8080/").serialized(), "http://127.0.0.1:8080");
    EXPECT_EQ(PageOrigin::fromURL("http://[::1]:81/").serialized(), "http://[::1]:81");
    EXPECT_EQ(PageOrigin::fromURL("about:blank").serialized(), "null");
    EXPECT_EQ(PageOrigin::fromURL("https://app.test/").port(), 443);
}

TEST(WebAddressTest, ResolvesAsPagesWriteThem) {
    struct Case {
        const char* href;
        const char* base;
        const char* expected;  // nullptr: unresolvable
    };
    const Case cases[] = {
        {"b.html", "http://h.test/dir/a.html", "http://h.test/dir/b.html"},
        {"../up.html", "http://h.test/dir/a.html", "http://h.test/up.html"},
        {"/root?q=1", "http://h.test/dir/a.html", "http://h.test/root?q=1"},
        {"//other.test/x", "https://h.test/", "https://other.test/x"},
        {"#frag", "http://h.test/a.html?x", "http://h.test/a.html?x#frag"},
        {"  spaced name.html\n", "http://h.test/", "http://h.test/spaced%20name.html"},
        {"caf\u00e9.html", "http://h.test/", "http://h.test/caf%C3%A9.html"},
        {"100%.html", "http://h.test/", "http://h.test/100%25.html"},
        {"a%20b.html", "http://h.test/", "http://h.test/a%20b.html"},
        {"x.html#a#b", "http://h.test/", "http://h.test/x.html#a%23b"},
        {"cmp://component/page?x=1", "http://h.test/", "cmp://component/page?x=1"},
        {"relative.html", "", nullptr},
    };
    for (const auto& c : cases) {
        auto resolved = resolveWebAddress(c.href, c.base);
        if (c.expected) {
            ASSERT_TRUE(resolved) << c.href;
            EXPECT_EQ(*resolved, c.expected) << c.href;
        } else {
            EXPECT_FALSE(resolved) << c.href;
        }
    }
    EXPECT_EQ(addressScheme("HTTPS://x"), "https");
    EXPECT_EQ(addressScheme("no scheme"), "");
    EXPECT_EQ(addressWithoutFragment("http://h/a#b#c"), "http://h/a");
}

}  // namespace
}  // namespace plat
