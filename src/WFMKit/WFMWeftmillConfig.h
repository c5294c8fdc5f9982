#pragma once

#include <memory>

#include "plat/Object.h"

// The factory's configuration marker: made by the factory, handed to every
// protocol handler at creation, carries no data. Its presence is what
// WFMWeftmill::isInited() reports.
class WFMWeftmillConfig : public plat::Object {
public:
    static std::shared_ptr<WFMWeftmillConfig> make() {
        return std::shared_ptr<WFMWeftmillConfig>(new WFMWeftmillConfig());
    }

private:
    WFMWeftmillConfig() = default;
};
