#pragma once
// The local key-value storage that web pages reach as "kxp.localstorage".
// Values are texts kept per component (the calling page's "component_id")
// and per signed-in user in the key-value store, so they survive a new
// process and one component (or one account) never reads another's.
//
// Operations (synchronous; the parameter is a dictionary):
//   getItem    {"key"}           -> {"result": true, "value": text or null}
//   setItem    {"key", "value"}  -> {"result": true}
//   removeItem {"key"}           -> {"result": true}
// A call of an untrusted page, of a page without a component, or with a
// missing, non-text or oversized key or value is refused with
// {"message", "recoverySuggestion", "result": false}.
//
// Thread safety: operations may run on any thread.

#include <cstddef>
#include <memory>
#include <string>

#include "TDWDataLayer/TDWJSSyncExport.h"
#include "plat/Object.h"

class TDWLocalStorageBridge : public plat::Object, public TDWJSSyncExport {
public:
    static constexpr const char* kTableName = "tdw_localstorage";
    static constexpr std::size_t kMaxKeyBytes = 1024;
    static constexpr std::size_t kMaxValueBytes = 1 << 20;

    static std::shared_ptr<TDWLocalStorageBridge> init();
    TDWLocalStorageBridge();

    std::string className() const override { return "TDWLocalStorageBridge"; }

    plat::Value getItem(const std::shared_ptr<TDWNativeContextProtocol>& context, const plat::Value& param);
    plat::Value setItem(const std::shared_ptr<TDWNativeContextProtocol>& context, const plat::Value& param);
    plat::Value removeItem(const std::shared_ptr<TDWNativeContextProtocol>& context, const plat::Value& param);

private:
    /// The store id of the key for the calling component and user, or the
    /// refusal answered to the page.
    struct Slot {
        std::string storeId;
        plat::Value refusal;
    };
    Slot slotFor(const std::shared_ptr<TDWNativeContextProtocol>& context, const plat::Value& param) const;
};
