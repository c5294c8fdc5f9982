#include "TDWDataLayer/TDWResponseErrorConversion.h"

#include "TDWDataLayer/TDWErrorConstants.h"
#include "TDWDataLayer/TDWExtraErrorInfo.h"
#include "plat/HTTPResponseSerializer.h"
#include "plat/Json.h"
#include "plat/URLError.h"

namespace {

bool isBadStatusError(const plat::Error& error) {
    return error.domain() == plat::kResponseSerializationErrorDomain && error.code() == plat::URLErrorBadServerResponse;
}

}  // namespace

std::optional<plat::Error> tdw_convertResponseError(const std::shared_ptr<MUPHTTPRequestOperation>& operation,
                                                    const std::optional<plat::Error>& error) {
    if (!error || !operation || !isBadStatusError(*error)) return error;
    auto body = plat::Json::parse(operation->responseData(), plat::JsonReadOptions{.fragmentsAllowed = true});
    if (!body) return body.error().withUnderlyingError(*error);

    plat::Dictionary info;
    if (auto failingURL = error->userInfo().find(plat::kURLErrorFailingURLErrorKey)) {
        info.set(plat::kURLErrorFailingURLErrorKey, *failingURL);
    }
    if (auto response = operation->HTTPResponse()) {
        info.set(TDWErrorHTTPStatusCodeKey, static_cast<std::int64_t>(response->statusCode()));
    }
    std::string description = error->localizedDescription();
    if (auto extra = TDWExtraErrorInfo::extraErrorInfoWithJSONDictionary(*body)) {
        if (!extra->message().empty()) description = extra->message();
        info.set(TDWErrorResponseKey, plat::Value(extra));
    }
    info.set(plat::kLocalizedDescriptionKey, description);
    return plat::Error(TDWErrorURLDomain, error->code(), std::move(info)).withUnderlyingError(*error);
}
