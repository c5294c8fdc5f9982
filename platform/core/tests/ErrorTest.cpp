#include "plat/Error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>

namespace plat {
namespace {

TEST(ErrorTest, LocalizedDescriptionFallsBackToDomainAndCode) {
    Error plain("com.example.store", 42);
    EXPECT_EQ(plain.domain(), "com.example.store");
    EXPECT_EQ(plain.code(), 42);
    EXPECT_TRUE(plain.userInfo().empty());
    EXPECT_EQ(plain.localizedDescription(), "The operation couldn\u2019t be completed. (com.example.store error 42.)");

    Error described = Error::make("D", -1, "Disk full");
    EXPECT_EQ(described.localizedDescription(), "Disk full");
    EXPECT_EQ(described.userInfo()[kLocalizedDescriptionKey], Value("Disk full"));

    // A non-string description does not count.
    Error odd("D", 1, Dictionary{{kLocalizedDescriptionKey, 5}});
    EXPECT_EQ(odd.localizedDescription(), "The operation couldn\u2019t be completed. (D error 1.)");
    EXPECT_TRUE(Error::make("D", 1, "").userInfo().empty());
}

TEST(ErrorTest, PosixErrorsCarryTextAndPath) {
    Error e = Error::posix(ENOENT, "open", "/tmp/none");
    EXPECT_EQ(e.domain(), kPOSIXErrorDomain);
    EXPECT_EQ(e.code(), ENOENT);
    EXPECT_EQ(e.localizedDescription(), "open: No such file or directory");
    EXPECT_EQ(e.userInfo()[kFilePathErrorKey], Value("/tmp/none"));
}

TEST(ErrorTest, UnderlyingErrorsAndDescription) {
    Error inner = Error::make("Inner", 2, "inner trouble");
    Error outer = Error::make("Outer", 1, "outer trouble").withUnderlyingError(inner);
    auto found = outer.underlyingError();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, inner);
    EXPECT_FALSE(inner.underlyingError().has_value());
    EXPECT_EQ(Error::make("A", 1, "x").withUserInfoValue("k", "v").description(),
              "Error Domain=A Code=1 \"x\" UserInfo={NSLocalizedDescription=x, k=v}");
    EXPECT_NE(outer.description().find("NSUnderlyingError=Error Domain=Inner Code=2"), std::string::npos);
}

TEST(ErrorTest, EqualityCoversDomainCodeAndInfo) {
    EXPECT_EQ(Error::make("A", 1, "x"), Error::make("A", 1, "x"));
    EXPECT_NE(Error::make("A", 1, "x"), Error::make("A", 2, "x"));
    EXPECT_NE(Error::make("A", 1, "x"), Error::make("B", 1, "x"));
    EXPECT_NE(Error::make("A", 1, "x"), Error::make("A", 1, "y"));
}

Result<int> parsePositive(int n) {
    if (n <= 0) return Error::make("Parse", n, "not positive");
    return n;
}

TEST(ResultTest, HoldsValueOrError) {
    auto good = parsePositive(3);
    ASSERT_TRUE(good);
    EXPECT_EQ(*good, 3);
    EXPECT_EQ(good.valueOr(9), 3);
    EXPECT_EQ(good.error(), Error());

    auto bad = parsePositive(-2);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().code(), -2);
    EXPECT_EQ(bad.valueOr(9), 9);
    EXPECT_THROW((void)bad.value(), std::bad_optional_access);

    Result<std::string> text = "converted";
    EXPECT_EQ(text->size(), 9u);
    Result<std::unique_ptr<int>> owned = std::make_unique<int>(5);
    std::unique_ptr<int> taken = std::move(owned).value();
    EXPECT_EQ(*taken, 5);

    Status ok;
    EXPECT_TRUE(ok);
    Status failed = Error("S", 1);
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.error().domain(), "S");
}

}  // namespace
}  // namespace plat
