#pragma once
// The user centre's error codes: one process-wide table of code objects, each
// pairing a code as the server sends it ("UC/SMS_EXPIRED") with its localised
// message. The table is made once, in row order, on first use; its objects
// are never changed afterwards, so they may be read from any thread.
//
// A row's message is the localised string keyed by the code in the default
// string table of the user centre's resource bundle (UCDaoHelper::bundle());
// a code without an entry has its own code text as its message.
//
// Each row has an accessor named after its code with the "UC/" area replaced
// by "UC_" (UC_AUTH_TOKEN_EXPIRED()); the first row is NO_CODE().

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "plat/Error.h"
#include "plat/Object.h"

namespace plat {
class Bundle;
}

/// Domain of the user centre's own argument and token errors (code 0).
inline constexpr const char* UCErrorDomain = "UCErrorDomain";

class UCErrorCode : public plat::Object {
public:
    using Ptr = std::shared_ptr<const UCErrorCode>;

    /// A new code object holding copies of both texts.
    static std::shared_ptr<UCErrorCode> errorCodeWithCode(std::string code, std::string description);

    std::string className() const override { return "UCErrorCode"; }
    std::string description() const override { return code_ + ": " + descriptionString_; }

    const std::string& code() const { return code_; }
    void setCode(std::string code) { code_ = std::move(code); }
    const std::string& descriptionString() const { return descriptionString_; }
    void setDescriptionString(std::string description) { descriptionString_ = std::move(description); }

    /// The process-wide table, in row order (48 rows).
    static const std::vector<Ptr>& allCodes();
    /// A table built afresh from the string table of `bundle` (null: no
    /// messages, every row reads its code). The process-wide table is this,
    /// once, for UCDaoHelper::bundle().
    static std::vector<Ptr> makeTable(const std::shared_ptr<plat::Bundle>& bundle);
    /// The codes of the rows, in order.
    static const std::vector<std::string_view>& rowCodes();

    /// Whether the server's code ends with `row`'s code (how the request
    /// signer recognises its four authorisation codes).
    static bool codeHasSuffix(std::string_view serverCode, const Ptr& row);

private:
    std::string code_;
    std::string descriptionString_;
};

/// Stores in `error` (when given) the missing-argument error: domain
/// UCErrorDomain, code 0, the message of "UC/REQUIRE_ARGUMENT" as localised
/// description. Does nothing without an out-parameter.
void UCSetRequireArgumentError(plat::Error* error);
/// The same with the message of "UC/AUTH_INVALID_TOKEN".
void UCSetInvalidTokenError(plat::Error* error);

// The rows, in creation order: (accessor name, code).
#define UC_ERROR_CODE_ROWS(X)                                           \
    X(NO_CODE, "NO_CODE")                                               \
    X(UC_REQUIRE_ARGUMENT, "UC/REQUIRE_ARGUMENT")                       \
    X(UC_INVALID_ARGUMENT, "UC/INVALID_ARGUMENT")                       \
    X(UC_SMS_SEND_FAILURE, "UC/SMS_SEND_FAILURE")                       \
    X(UC_SMS_TYPE_INVALID, "UC/SMS_TYPE_INVALID")                       \
    X(UC_SMS_EXPIRED, "UC/SMS_EXPIRED")                                 \
    X(UC_SMS_INVALID, "UC/SMS_INVALID")                                 \
    X(UC_PHONE_NUMBER_FORMAT_INVALID, "UC/PHONE_NUMBER_FORMAT_INVALID") \
    X(UC_USERNAME_INVALID, "UC/USERNAME_INVALID")                       \
    X(UC_PHONE_HAS_REGISTER, "UC/PHONE_HAS_REGISTER")                   \
    X(UC_ACCOUNT_NOT_EXIST, "UC/ACCOUNT_NOT_EXIST")                     \
    X(UC_PASSWORD_NOT_CORRECT, "UC/PASSWORD_NOT_CORRECT")               \
    X(UC_LOGIN_FAILURE, "UC/LOGIN_FAILURE")                             \
    X(UC_NONCE_INVALID, "UC/NONCE_INVALID")                             \
    X(UC_AUTH_INVALID_TOKEN, "UC/AUTH_INVALID_TOKEN")                   \
    X(UC_AUTH_TOKEN_EXPIRED, "UC/AUTH_TOKEN_EXPIRED")                   \
    X(UC_AUTH_UNAVAILABLE_TOKEN, "UC/AUTH_UNAVAILABLE_TOKEN")           \
    X(UC_AUTH_DENIED, "UC/AUTH_DENIED")                                 \
    X(UC_AUTH_INVALID_TIMESTAMP, "UC/AUTH_INVALID_TIMESTAMP")           \
    X(UC_MAC_SIGN_INVALID, "UC/MAC_SIGN_INVALID")                       \
    X(UC_TOKEN_REFRESH_FAILURE, "UC/TOKEN_REFRESH_FAILURE")             \
    X(UC_LOGOUT_FAILURE, "UC/LOGOUT_FAILURE")                           \
    X(UC_PASSWORD_INVALID, "UC/PASSWORD_INVALID")                       \
    X(UC_PASSWORD_SAME, "UC/PASSWORD_SAME")                             \
    X(UC_ORG_USER_CODE_HAS_EXIST, "UC/ORG_USER_CODE_HAS_EXIST")         \
    X(UC_ROLE_NOT_EXIST, "UC/ROLE_NOT_EXIST")                           \
    X(UC_BIND_ROLE_FAILURE, "UC/BIND_ROLE_FAILURE")                     \
    X(UC_ORG_NOT_EXIST, "UC/ORG_NOT_EXIST")                             \
    X(UC_ORG_OTHER_ERROR, "UC/ORG_OTHER_ERROR")                         \
    X(UC_PARENT_NODE_NOT_EXIST, "UC/PARENT_NODE_NOT_EXIST")             \
    X(UC_NODE_ADD_FAILURE, "UC/NODE_ADD_FAILURE")                       \
    X(UC_NODE_NOT_EXIST, "UC/NODE_NOT_EXIST")                           \
    X(UC_INVALID_ATTRIBUTE_VALUE, "UC/INVALID_ATTRIBUTE_VALUE")         \
    X(UC_TARGET_NODE_NOT_EXIST, "UC/TARGET_NODE_NOT_EXIST")             \
    X(UC_NODE_MOVE_FAILURE, "UC/NODE_MOVE_FAILURE")                     \
    X(UC_NODE_NAME_EXIST, "UC/NODE_NAME_EXIST")                         \
    X(UC_TARGET_NODE_INVALID, "UC/TARGET_NODE_INVALID")                 \
    X(UC_NODE_REMOVE_FAILURE, "UC/NODE_REMOVE_FAILURE")                 \
    X(UC_USER_NOT_EXIST, "UC/USER_NOT_EXIST")                           \
    X(UC_ADD_ROLE_FAILURE, "UC/ADD_ROLE_FAILURE")                       \
    X(UC_ROEL_NAME_EXISTED, "UC/ROEL_NAME_EXISTED")                     \
    X(UC_UPDATE_ROLE_FAILURE, "UC/UPDATE_ROLE_FAILURE")                 \
    X(UC_DELETE_ROLE_FAILURE, "UC/DELETE_ROLE_FAILURE")                 \
    X(UC_GET_REALM_ROLES_FAILURE, "UC/GET_REALM_ROLES_FAILURE")         \
    X(UC_ROLE_BINDED, "UC/ROLE_BINDED")                                 \
    X(UC_ROLE_NOT_BINDED, "UC/ROLE_NOT_BINDED")                         \
    X(UC_ROMOVE_ROLE_FAILURE, "UC/ROMOVE_ROLE_FAILURE")                 \
    X(UC_GET_ACCOUNT_ROLES_FAILURE, "UC/GET_ACCOUNT_ROLES_FAILURE")

#define UC_ERROR_CODE_DECLARE(name, code) const UCErrorCode::Ptr& name();
UC_ERROR_CODE_ROWS(UC_ERROR_CODE_DECLARE)
#undef UC_ERROR_CODE_DECLARE
