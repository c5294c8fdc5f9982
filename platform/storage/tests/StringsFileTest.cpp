#include "plat/StringsFile.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

std::string utf16(std::u16string_view text, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t u : text) {
        char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

TEST(StringsFile, Syntax) {
    struct Case {
        const char* name;
        std::string text;
        StringsFile::Table expected;
    };
    const Case cases[] = {
        {"plain", "\"a\" = \"b\";", {{"a", "b"}}},
        {"spacing and comments",
         "/* block\n comment */ \"a\"=\"1\"; // line comment\n  \"b\" /* inside */ = /* here */ \"2\" ;",
         {{"a", "1"}, {"b", "2"}}},
        {"comment markers inside strings", "\"url\" = \"http://x/*y*/\";", {{"url", "http://x/*y*/"}}},
        {"unquoted words", "key_1 = value.with-dots/and:colons;", {{"key_1", "value.with-dots/and:colons"}}},
        {"key alone means itself", "\"Cancel\";", {{"Cancel", "Cancel"}}},
        {"later entry wins", "\"k\" = \"1\";\n\"k\" = \"2\";", {{"k", "2"}}},
        {"C escapes",
         R"("k" = "tab\there\nnew \"quoted\" back\\slash \'s";)",
         {{"k", "tab\there\nnew \"quoted\" back\\slash 's"}}},
        {"unicode escapes", R"("k" = "\U00e9\u4e2d\UD83D\UDE00";)", {{"k", "é中😀"}}},
        {"octal escape", R"("k" = "\101\0612";)", {{"k", "A12"}}},
        {"raw UTF-8 and new lines", "\"多\" = \"line 1\nline 2\";", {{"多", "line 1\nline 2"}}},
        {"format placeholders kept", "\"n\" = \"%1$@ has %2$ld items\";", {{"n", "%1$@ has %2$ld items"}}},
        {"empty file", "", {}},
        {"only comments", "// nothing\n/* here */", {}},
        {"braced dictionary", "{ \"a\" = \"b\"; }", {{"a", "b"}}},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF\"a\" = \"b\";", {{"a", "b"}}},
    };
    for (const auto& c : cases) {
        auto table = StringsFile::parse(c.text);
        ASSERT_TRUE(table) << c.name << ": " << table.error().localizedDescription();
        EXPECT_EQ(*table, c.expected) << c.name;
    }
    auto quoted = StringsFile::parse("'k' = 'say \"hi\"';");  // single quotes delimit too
    ASSERT_TRUE(quoted);
    EXPECT_EQ(quoted->at("k"), "say \"hi\"");
}

TEST(StringsFile, Utf16WithByteOrderMark) {
    const std::u16string text = u"/* 注释 */\n\"greeting\" = \"你好 😀\";\n";
    for (bool bigEndian : {false, true}) {
        auto table = StringsFile::parse(utf16(text, bigEndian));
        ASSERT_TRUE(table) << table.error().localizedDescription();
        EXPECT_EQ(table->at("greeting"), "你好 😀");
    }
    EXPECT_FALSE(StringsFile::parse(utf16(u"\"a\" = \"\xD800\";", false)));  // lone surrogate
    EXPECT_FALSE(StringsFile::parse(std::string("\xFF\xFE\x22", 3)));        // odd length
}

TEST(StringsFile, PropertyListTables) {
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    auto table = StringsFile::parse(head + "<key>a</key><string>Ä &amp; b</string>\n</dict>\n</plist>\n");
    ASSERT_TRUE(table) << table.error().localizedDescription();
    EXPECT_EQ(*table, (StringsFile::Table{{"a", "Ä & b"}}));
    auto mixed = StringsFile::parse(head + "<key>n</key><integer>1</integer>\n</dict>\n</plist>\n");
    ASSERT_FALSE(mixed);
    EXPECT_NE(mixed.error().localizedDescription().find("not a string: n"), std::string::npos);
    EXPECT_FALSE(StringsFile::parse("<plist version=\"1.0\"><array/></plist>"));
}

TEST(StringsFile, ErrorsNameTheLine) {
    struct Case {
        const char* text;
        const char* expectedFragment;
    };
    const Case cases[] = {
        {"\"a\" = \"b\";\n\"c\" = \"d\"\n\"e\" = \"f\";", "missing ';' after an entry at line 3"},
        {"\"a\" = \"b\";\n\n\"c\" = \"unterminated;\n", "unterminated string at line 3"},
        {"/* open\n\n", "unterminated comment at line 1"},
        {"\"a\" = (\"b\");", "a value that is not a string at line 1"},
        {"\"a\" = \"b\";\n= \"c\";", "unexpected character '=' at line 2"},
        {"\"a\" = ", "unexpected end of text at line 1"},
        {"\"a\" = \"\\UD83D\";", "unpaired UTF-16 surrogate escape at line 1"},
        {"\"a\" = \"\\Uzz\";", "\\U escape without hexadecimal digits at line 1"},
        {"\"a\" = \"ok\";\n\"b\" = \"\xC3\x28\";", "invalid UTF-8 at line 2"},
        {"{ \"a\" = \"b\";", "missing closing brace"},
    };
    for (const auto& c : cases) {
        auto table = StringsFile::parse(c.text);
        ASSERT_FALSE(table) << c.text;
        EXPECT_EQ(table.error().domain(), kCocoaErrorDomain);
        EXPECT_NE(table.error().localizedDescription().find(c.expectedFragment), std::string::npos)
            << c.text << " -> " << table.error().localizedDescription();
    }
}

}  // namespace
}  // namespace plat
