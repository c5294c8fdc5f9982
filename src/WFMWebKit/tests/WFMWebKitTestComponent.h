#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "WFMKit/WFMComponentBase.h"
#include "WFMKit/WFMPageUri.h"
#include "plat/ClassRegistry.h"

// The component "com.qj.test.main" of the test bundle: it records the pages
// the framework asks it to open and the "open_help" events it receives.
// Registered as "WFMWebKitTestComponent".
class WFMWebKitTestComponent : public WFMComponentBase {
public:
    struct Opened {
        std::string url;
        plat::Value source;
    };
    struct Received {
        plat::Value caller;
        plat::Dictionary param;
    };

    static void registerClass() {
        plat::ClassRegistry::shared()
            .define<WFMWebKitTestComponent>("WFMWebKitTestComponent", "WFMComponentBase")
            .method("receive_open_help:param:", wfm_eventHandler(&WFMWebKitTestComponent::receiveOpenHelp));
    }

    void goPage(const plat::Dictionary& context, const std::shared_ptr<WFMPageUri>& uri) override {
        std::lock_guard lock(mutex_);
        opened_.push_back({uri->getPageUrl().value_or(""), context.get("KEY_CMP_SRC_CONTROLLER")});
    }
    plat::Value receiveOpenHelp(const plat::Value& caller, const plat::Dictionary& param) {
        std::lock_guard lock(mutex_);
        received_.push_back({caller, param});
        return plat::Value::dictionary({{"result", true}});
    }

    std::vector<Opened> opened() const {
        std::lock_guard lock(mutex_);
        return opened_;
    }
    std::vector<Received> received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Opened> opened_;
    std::vector<Received> received_;
};
