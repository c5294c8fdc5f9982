#include "CSObjectSDK/CSTransferSession.h"

#include "plat/HTTPResponseSerializer.h"
#include "plat/QueryString.h"

namespace CSTransferSession {

std::optional<std::string> take(const std::shared_ptr<IGetSession>& provider, int queries) {
    if (!provider) return std::nullopt;
    for (int i = 0; i < queries; ++i) {
        auto session = provider->getSession();
        if (session) return session->empty() ? std::nullopt : session;
    }
    return std::nullopt;
}

std::string address(const std::string& base, const std::string& endpoint, const plat::Dictionary& items) {
    std::string url = base;
    if (url.empty() || url.back() != '/') url += '/';
    url += endpoint;
    const std::string query = plat::queryStringFromParameters(plat::Value(items));
    if (!query.empty()) url += "?" + query;
    return url;
}

bool isExpiredAnswer(const std::string& answerText) { return answerText.find("session过期") != std::string::npos; }

std::string answerTextOf(const plat::Error& error) {
    const plat::Value& body = error.userInfo().get(plat::kResponseSerializationErrorDataKey);
    if (const auto* data = body.getData()) return plat::stringFromData(*data);
    if (const auto* text = body.getString()) return *text;
    return {};
}

}  // namespace CSTransferSession
