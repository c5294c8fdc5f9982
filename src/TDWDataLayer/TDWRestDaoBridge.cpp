#include "TDWDataLayer/TDWRestDaoBridge.h"

#include <cctype>
#include <mutex>

#include "TDWDataLayer/NSError+TDWHelper.h"
#include "TDWDataLayer/TDWBridgeAnswers.h"
#include "TDWDataLayer/TDWRestDao.h"
#include "TDWDataLayer/TDWRestManager.h"
#include "plat/URL.h"

namespace {

struct Origin {
    std::string scheme;
    std::string host;
    int port = 0;
    bool operator==(const Origin&) const = default;
};

std::optional<Origin> originOf(const std::string& text) {
    auto url = plat::URL::URLWithString(text);
    if (!url) return std::nullopt;
    const std::string scheme = url->scheme().value_or("");
    const std::string host = url->host().value_or("");
    if (scheme.empty() || host.empty()) return std::nullopt;
    Origin origin;
    for (char c : scheme) origin.scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char c : host) origin.host += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (origin.scheme != "http" && origin.scheme != "https") return std::nullopt;
    origin.port = url->port().value_or(origin.scheme == "https" ? 443 : 80);
    return origin;
}

struct AllowedOrigins {
    std::mutex mutex;
    std::vector<Origin> origins;
};

AllowedOrigins& allowed() {
    static AllowedOrigins a;
    return a;
}

/// A data-access object for one page call: the page's template is its resource.
class PageRestDao : public TDWRestDao {
public:
    explicit PageRestDao(std::string uri) : uri_(std::move(uri)) {}
    std::string resourceURI() const override { return uri_; }

private:
    std::string uri_;
};

}  // namespace

std::shared_ptr<TDWRestDaoBridge> TDWRestDaoBridge::init() { return std::make_shared<TDWRestDaoBridge>(); }

TDWRestDaoBridge::TDWRestDaoBridge() {
    for (const char* verb : {"get", "list", "delete", "post", "put", "patch"}) {
        exportAsynchronous(verb, [this, verb = std::string(verb)](const auto& context, const plat::Value& param) {
            send(verb, context, param);
            return plat::Value();
        });
    }
}

void TDWRestDaoBridge::setAllowedServiceOrigins(std::vector<std::string> origins) {
    std::vector<Origin> parsed;
    for (const auto& text : origins) {
        if (auto origin = originOf(text)) parsed.push_back(*origin);
    }
    std::lock_guard lock(allowed().mutex);
    allowed().origins = std::move(parsed);
}

bool TDWRestDaoBridge::isAllowedServiceURL(const std::string& url) {
    auto origin = originOf(url);
    if (!origin) return false;
    std::lock_guard lock(allowed().mutex);
    for (const auto& candidate : allowed().origins) {
        if (candidate == *origin) return true;
    }
    return false;
}

void TDWRestDaoBridge::send(const std::string& verb, const std::shared_ptr<TDWNativeContextProtocol>& context,
                            const plat::Value& param) {
    if (!isTrustedCall(context)) {
        tdw_bridgeFailure(context, TDWBridgeUntrustedMessage, TDWBridgeUntrustedSuggestion);
        return;
    }
    const std::string* uri = param["url"].getString();
    const plat::Value& params = param["params"];
    if (!uri || uri->empty() || !(params.isNil() || params.isDictionary())) {
        tdw_bridgeFailure(context, TDWBridgeInvalidParamMessage, "give \"url\" as a text and \"params\" as an object");
        return;
    }
    auto bound = TDWRestManager::bind(*uri, params);
    if (!bound || !isAllowedServiceURL(*bound)) {
        tdw_bridgeFailure(context, TDWBridgeInvalidParamMessage,
                          "the address is not one of the application's services");
        return;
    }
    auto dao = std::make_shared<PageRestDao>(*uri);
    auto success = [context](const plat::Value& answer) {
        context->handleSuccessResult(plat::Value::dictionary({{"data", answer}}));
    };
    auto failure = [context](const plat::Error& error) {
        tdw_bridgeFailure(context, tdw_localizedDescription(error), tdw_errorCode(error));
    };
    const plat::Value& body = param["body"];
    if (verb == "get") {
        dao->getAsynchronous(params, "", success, failure);
    } else if (verb == "list") {
        dao->listAsynchronous(params, "", success, failure);
    } else if (verb == "delete") {
        dao->deleteAsynchronous(params, "", success, failure);
    } else if (verb == "post") {
        dao->postAsynchronous(body, params, "", success, failure);
    } else if (verb == "put") {
        dao->putAsynchronous(body, params, "", success, failure);
    } else {
        dao->patchAsynchronous(body, params, "", success, failure);
    }
}
