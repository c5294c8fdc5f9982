#include "TDWDataLayer/TDWKIVUtilsJsBridge.h"

#include <cmath>

#include "TDWDataLayer/NSDictionary+TDWHelper.h"
#include "plat/Clock.h"
#include "plat/Uuid.h"

namespace {

plat::Value answer(const std::shared_ptr<TDWNativeContextProtocol>& context, const char* key, plat::Value value) {
    plat::Value result = plat::Value::dictionary({{key, std::move(value)}});
    return context ? context->handleSuccessResult(result) : result;
}

}  // namespace

std::shared_ptr<TDWKIVUtilsJsBridge> TDWKIVUtilsJsBridge::init() { return std::make_shared<TDWKIVUtilsJsBridge>(); }

TDWKIVUtilsJsBridge::TDWKIVUtilsJsBridge() {
    exportSynchronous("getUUID", [](const auto& context, const plat::Value&) {
        return answer(context, "uuid", plat::Value(plat::Uuid::randomString()));
    });
    exportSynchronous("getTimestamp", [](const auto& context, const plat::Value&) {
        return answer(context, "timestamp",
                      plat::Value(static_cast<std::int64_t>(std::llround(plat::Clock::now() * 1000))));
    });
    exportSynchronous("getLanguage", [](const auto& context, const plat::Value&) {
        return answer(context, "language", tdw_httpRequestHeaderDictionary().get("Accept-Language"));
    });
}
