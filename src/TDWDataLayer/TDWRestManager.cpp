#include "TDWDataLayer/TDWRestManager.h"

#include "MUPFoundationNetworking/MUPDNSRequestSerializer.h"
#include "TDWDataLayer/TDWResponseErrorConversion.h"
#include "plat/JSONRequestSerializer.h"

namespace {

struct Shared {
    std::shared_ptr<MUPRestRequestOperationManager> manager;
    std::shared_ptr<MUPBindArgumentHTTPRequestSerializer> binder;
};

const Shared& shared() {
    static const Shared instance = [] {
        Shared s;
        s.manager = MUPRestRequestOperationManager::init();
        s.manager->operationQueue()->setMaxConcurrentOperationCount(TDWRestManager::kMaxConcurrentRequests);
        if (auto reader = s.manager->responseSerializer()) {
            auto types = reader->acceptableContentTypes().value_or(std::set<std::string>{});
            types.insert({"text/plain", "text/html"});
            reader->setAcceptableContentTypes(types);
        }
        s.manager->setErrorHandler(&tdw_convertResponseError);
        auto json = plat::JSONRequestSerializer::serializer();
        json->setHTTPShouldHandleCookies(false);
        s.binder = MUPBindArgumentHTTPRequestSerializer::serializerWithSerializer(
            MUPDNSRequestSerializer::serializerWithSerializer(json));
        s.manager->setRequestSerializer(s.binder);
        return s;
    }();
    return instance;
}

}  // namespace

std::shared_ptr<MUPRestRequestOperationManager> TDWRestManager::sharedManager() { return shared().manager; }

std::shared_ptr<MUPBindArgumentHTTPRequestSerializer> TDWRestManager::bindSerializer() { return shared().binder; }

std::optional<std::string> TDWRestManager::bind(const std::string& URLTemplate, const plat::Value& arguments) {
    return bindSerializer()->serializer(URLTemplate, arguments);
}
