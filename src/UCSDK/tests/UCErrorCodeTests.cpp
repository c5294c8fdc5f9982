#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "UCSDK/UCErrorCode.h"
#include "plat/Bundle.h"
#include "support/TestHome.h"

namespace {

TEST(UCErrorCodeTest, TableHasTheRowsInOrderWithTheirAccessors) {
    const auto& table = UCErrorCode::allCodes();
    ASSERT_EQ(table.size(), 48u);
    EXPECT_EQ(table.front()->code(), "NO_CODE");
    EXPECT_EQ(table[14]->code(), "UC/AUTH_INVALID_TOKEN");
    EXPECT_EQ(table.back()->code(), "UC/GET_ACCOUNT_ROLES_FAILURE");
    // Accessors reach the same objects, every time.
    EXPECT_EQ(NO_CODE(), table.front());
    EXPECT_EQ(UC_AUTH_TOKEN_EXPIRED()->code(), "UC/AUTH_TOKEN_EXPIRED");
    EXPECT_EQ(UC_AUTH_TOKEN_EXPIRED(), UC_AUTH_TOKEN_EXPIRED());
    // Codes as the server spells them, misspellings included.
    EXPECT_EQ(UC_ROEL_NAME_EXISTED()->code(), "UC/ROEL_NAME_EXISTED");
    EXPECT_EQ(UC_ROMOVE_ROLE_FAILURE()->code(), "UC/ROMOVE_ROLE_FAILURE");
}

TEST(UCErrorCodeTest, EveryShippedRowHasAMessageOfItsOwn) {
    for (const auto& row : UCErrorCode::allCodes()) {
        EXPECT_FALSE(row->descriptionString().empty()) << row->code();
        EXPECT_NE(row->descriptionString(), row->code()) << "no message shipped for " << row->code();
    }
    // The message is the bundle's entry for the code.
    auto bundle = plat::Bundle::bundleWithPath(APP_SOURCE_DIR "/bundle/UCSDKBundle.bundle");
    EXPECT_EQ(UC_AUTH_INVALID_TOKEN()->descriptionString(), bundle->localizedString("UC/AUTH_INVALID_TOKEN", "", ""));
}

TEST(UCErrorCodeTest, ACodeWithoutAnEntryReadsItsOwnCode) {
    plat::test::TestHome home;
    const auto folder = std::filesystem::path(home.path()) / "Partial.bundle";
    std::filesystem::create_directories(folder / "en.lproj");
    std::ofstream(folder / "en.lproj" / "Localizable.strings") << "\"UC/SMS_EXPIRED\" = \"Code expired\";\n";
    const auto table = UCErrorCode::makeTable(plat::Bundle::bundleWithPath(folder.string()));
    ASSERT_EQ(table.size(), 48u);
    EXPECT_EQ(table[5]->code(), "UC/SMS_EXPIRED");
    EXPECT_EQ(table[5]->descriptionString(), "Code expired");
    EXPECT_EQ(table[31]->code(), "UC/NODE_NOT_EXIST");
    EXPECT_EQ(table[31]->descriptionString(), "UC/NODE_NOT_EXIST");
    // Without any bundle every row reads its code.
    EXPECT_EQ(UCErrorCode::makeTable(nullptr)[0]->descriptionString(), "NO_CODE");
}

TEST(UCErrorCodeTest, ArgumentAndTokenErrorsCarryTheRowMessage) {
    plat::Error error;
    UCSetRequireArgumentError(&error);
    EXPECT_EQ(error.domain(), "UCErrorDomain");
    EXPECT_EQ(error.code(), 0);
    EXPECT_EQ(error.userInfo().size(), 1u);
    EXPECT_EQ(error.localizedDescription(), UC_REQUIRE_ARGUMENT()->descriptionString());

    UCSetInvalidTokenError(&error);
    EXPECT_EQ(error.domain(), "UCErrorDomain");
    EXPECT_EQ(error.code(), 0);
    EXPECT_EQ(error.localizedDescription(), UC_AUTH_INVALID_TOKEN()->descriptionString());

    // Without an out-parameter nothing happens.
    UCSetRequireArgumentError(nullptr);
    UCSetInvalidTokenError(nullptr);
}

TEST(UCErrorCodeTest, SuffixMatchOfServerCodes) {
    struct Case {
        const char* server;
        bool expired;
    } cases[] = {
        {"UC/AUTH_TOKEN_EXPIRED", true},
        {"GATEWAY/UC/AUTH_TOKEN_EXPIRED", true},
        {"UC/AUTH_TOKEN_EXPIRED_X", false},
        {"AUTH_TOKEN_EXPIRED", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UCErrorCode::codeHasSuffix(c.server, UC_AUTH_TOKEN_EXPIRED()), c.expired) << c.server;
    }
    EXPECT_FALSE(UCErrorCode::codeHasSuffix("UC/X", nullptr));
}

TEST(UCErrorCodeTest, MadeCodesHoldCopies) {
    std::string code = "UC/X";
    auto made = UCErrorCode::errorCodeWithCode(code, "message");
    code = "changed";
    EXPECT_EQ(made->code(), "UC/X");
    EXPECT_EQ(made->descriptionString(), "message");
}

}  // namespace
