#include <gtest/gtest.h>

#include "MUPFoundationUtils/NSNumber+MUPHelper.h"
#include "MUPFoundationUtils/NSString+MUPHTML.h"
#include "PythonPeer.h"

namespace {

TEST(NSStringHTMLTests, URLEncodingAgreesWithPython) {
    // Every printable ASCII character, blanks, non-ASCII text.
    std::string text;
    for (char c = 32; c < 127; ++c) text += c;
    text += "\xe4\xb8\xad\xe6\x96\x87 \xc3\xa9\n";
    const auto expected = runPython("import urllib.parse as u\nprint(u.quote(bytes.fromhex('" + hexOf(text) +
                                    "'), safe='').replace('~', '%7E'))");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(mup_URLEncodedString(text), expected);
    EXPECT_EQ(mup_URLEncodedString("a-b.c_d"), "a-b.c_d");
}

TEST(NSStringHTMLTests, EscapeHTML) {
    const std::pair<const char*, const char*> cases[] = {
        {"a b", "a&nbsp;b"},
        {"<a href=\"x\">&</a>", "&lt;a&nbsp;href=&quot;x&quot;&gt;&amp;&lt;/a&gt;"},
        {"it's", "it's"},
        {"", ""},
    };
    for (auto [text, expected] : cases) EXPECT_EQ(mup_escapeHTML(text), expected) << text;
}

TEST(NSStringHTMLTests, UnescapeHTMLDecodesOneLevelOfTheListedEntities) {
    const std::pair<const char*, const char*> cases[] = {
        {"&lt;b&gt;", "<b>"},
        {"&amp;lt;", "&lt;"},
        {"&quot;&#39;&nbsp;&hellip;", "\"' \u2026"},
        {"&#40;&copy;&", "&#40;&copy;&"},
        {"a & b &amp c", "a & b &amp c"},
        {"", ""},
    };
    for (auto [text, expected] : cases) EXPECT_EQ(mup_unescapeHTML(text), expected) << text;
}

TEST(NSStringHTMLTests, LinkTagsWrapEveryLinkAndEscapeTheRest) {
    const std::pair<const char*, const char*> cases[] = {
        {"no links here", "no links here"},
        {"", ""},
        {"see https://a.example.com/x?y=1&z=2.",
         "see <a href=\"https://a.example.com/x?y=1&amp;z=2\">"
         "https://a.example.com/x?y=1&amp;z=2</a>."},
        {"www.qq.com and example.cn/p",
         "<a href=\"www.qq.com\">www.qq.com</a> and "
         "<a href=\"example.cn/p\">example.cn/p</a>"},
        {"\u4e2d\u6587\U0001F600 www.qq.com/\u9875",
         "\u4e2d\u6587\U0001F600 <a href=\"www.qq.com/\u9875\">www.qq.com/\u9875</a>"},
        {"mail bob@example.org!", "mail <a href=\"bob@example.org\">bob@example.org</a>!"},
        {"<b>x</b> http://h.com/\"onmouseover=\"",
         "&lt;b&gt;x&lt;/b&gt; <a href=\"http://h.com/\">http://h.com/</a>"
         "&quot;onmouseover=&quot;"},
        // Only web schemes make links: the script scheme stays text.
        {"javascript://x.com%0aalert(1)", "javascript://<a href=\"x.com\">x.com</a>%0aalert(1)"},
    };
    for (auto [text, expected] : cases) EXPECT_EQ(mup_stringByAddHTMLUrlLinkTag(text), expected) << text;
}

TEST(NSStringHTMLTests, HostOfURLTexts) {
    EXPECT_EQ(mup_hostString("https://user@Example.com:8080/p?q"), "Example.com");
    EXPECT_EQ(mup_hostString("http://[::1]/"), "::1");
    EXPECT_EQ(mup_hostString(""), std::nullopt);
    EXPECT_EQ(mup_hostString("/just/a/path"), std::nullopt);
    EXPECT_EQ(mup_hostString("ht tp://bad"), std::nullopt);
}

TEST(NSStringHTMLTests, FileSizeCaptions) {
    const std::pair<double, const char*> cases[] = {
        {-5, "0B"},         {0, "0B"},          {1, "1.0B"},        {512, "512.0B"},
        {1023, "1023.0B"},  {1024, "1.0KB"},    {1536, "1.5KB"},    {1126, "1.1KB"},
        {1048575, "1.0MB"}, {1048576, "1.0MB"}, {1572864, "1.5MB"}, {5.0e12, "4768371.6MB"},
    };
    for (auto [bytes, expected] : cases) EXPECT_EQ(mup_fileSizeString(bytes), expected) << bytes;
}

}  // namespace
