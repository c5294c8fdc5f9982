#include "UCSDK/UCErrorCode.h"

#include <mutex>

#include "UCSDK/UCDaoHelper.h"
#include "plat/Bundle.h"

std::shared_ptr<UCErrorCode> UCErrorCode::errorCodeWithCode(std::string code, std::string description) {
    auto made = std::make_shared<UCErrorCode>();
    made->setCode(std::move(code));
    made->setDescriptionString(std::move(description));
    return made;
}

const std::vector<std::string_view>& UCErrorCode::rowCodes() {
#define UC_ERROR_CODE_TEXT(name, code) code,
    static const std::vector<std::string_view> codes{UC_ERROR_CODE_ROWS(UC_ERROR_CODE_TEXT)};
#undef UC_ERROR_CODE_TEXT
    return codes;
}

std::vector<UCErrorCode::Ptr> UCErrorCode::makeTable(const std::shared_ptr<plat::Bundle>& bundle) {
    std::vector<Ptr> table;
    table.reserve(rowCodes().size());
    for (std::string_view code : rowCodes()) {
        // An empty default value makes a missing entry read as its key.
        std::string message = bundle ? bundle->localizedString(code, "", "") : std::string(code);
        if (message.empty()) message = std::string(code);
        table.push_back(errorCodeWithCode(std::string(code), std::move(message)));
    }
    return table;
}

const std::vector<UCErrorCode::Ptr>& UCErrorCode::allCodes() {
    static const std::vector<Ptr> table = makeTable(UCDaoHelper::bundle());
    return table;
}

bool UCErrorCode::codeHasSuffix(std::string_view serverCode, const Ptr& row) {
    if (!row || row->code().empty()) return false;
    return serverCode.size() >= row->code().size() &&
           serverCode.substr(serverCode.size() - row->code().size()) == row->code();
}

namespace {

enum class Row : std::size_t {
#define UC_ERROR_CODE_INDEX(name, code) name,
    UC_ERROR_CODE_ROWS(UC_ERROR_CODE_INDEX)
#undef UC_ERROR_CODE_INDEX
};

void setMessageError(plat::Error* error, const UCErrorCode::Ptr& row) {
    if (!error) return;
    *error =
        plat::Error(UCErrorDomain, 0, plat::Dictionary{{plat::kLocalizedDescriptionKey, row->descriptionString()}});
}

}  // namespace

#define UC_ERROR_CODE_DEFINE(name, code) \
    const UCErrorCode::Ptr& name() { return UCErrorCode::allCodes()[static_cast<std::size_t>(Row::name)]; }
UC_ERROR_CODE_ROWS(UC_ERROR_CODE_DEFINE)
#undef UC_ERROR_CODE_DEFINE

void UCSetRequireArgumentError(plat::Error* error) { setMessageError(error, UC_REQUIRE_ARGUMENT()); }

void UCSetInvalidTokenError(plat::Error* error) { setMessageError(error, UC_AUTH_INVALID_TOKEN()); }
