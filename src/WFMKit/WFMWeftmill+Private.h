#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "WFMKit/WFMConfigAppBean.h"

class WFMPageUri;
class WFMPageWrapper;

// The factory's configuration getters. The factory's own class forwards to
// these.
class WFMWeftmillPrivate {
public:
    // The factory's page look-up (its getPage).
    using PageGetter = std::function<std::shared_ptr<WFMPageWrapper>(const std::shared_ptr<WFMPageUri>&)>;

    static constexpr std::int64_t kDefaultEnvironment = 8;

    WFMWeftmillPrivate() = delete;

    // The application bean of "config.json".
    static std::shared_ptr<WFMConfigAppBean> packageConfig();
    // "env" of "config.json" when it is 1, 2, 5 to 10 or 16; otherwise 8
    // with one error record. Worked out once per process.
    static std::int64_t getEnvironmnent();
    // The page of "launcher" through the factory's page look-up; none, with
    // an error record, when no page comes back.
    static std::shared_ptr<WFMPageWrapper> getLaunchPage(const PageGetter& getPage);
};
