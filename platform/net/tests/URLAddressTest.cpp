#include "plat/URLAddress.h"

#include <gtest/gtest.h>

#include "support/FuzzRegression.h"

namespace plat {
namespace {

// "base\nreference", as the fuzz target reads it.
std::pair<std::string, std::string> regression(const std::string& name) {
    const std::string text = test::readFuzzRegression("url", name);
    const std::size_t newline = text.find('\n');
    if (newline == std::string::npos) return {text, ""};
    return {text.substr(0, newline), text.substr(newline + 1)};
}

TEST(URLAddressTest, ResolvesReferencesIntoAddressesItParses) {
    EXPECT_EQ(URLAddress::resolve("../d?y=2", "http://example.com/a/b/c"), "http://example.com/a/d?y=2");
    EXPECT_EQ(URLAddress::resolve("https://other.example/x", "http://example.com/"), "https://other.example/x");
    EXPECT_EQ(URLAddress::resolve("//h2:81/p", "http://example.com/a"), "http://h2:81/p");
    auto parsed = URLAddress::parse(*URLAddress::resolve("//h2:81/p?q", "http://example.com/a"));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->host, "h2");
    EXPECT_EQ(parsed->port, 81);
    EXPECT_EQ(parsed->query, "q");
}

// Resolution can form text the parser refuses; such results are refused whole.
TEST(URLAddressTest, RefusesResolvedAddressesTheParserRefuses) {
    for (const char* file : {"file-address-without-host.txt", "del-decoded-into-host.txt", "host-of-only-del.txt"}) {
        const auto [base, reference] = regression(file);
        ASSERT_FALSE(base.empty()) << file;
        EXPECT_FALSE(URLAddress::resolve(reference, base)) << file << ": " << *URLAddress::resolve(reference, base);
    }
}

}  // namespace
}  // namespace plat
