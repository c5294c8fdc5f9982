#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class WFMConfigAnnounceBeanManager;
class WFMComponentConfigBeanManager;
class WFMConfigManager;
class WFMConfigBeanManager;
class WFMConfigPagesBeanManager;
class WFMConfigServiceBeanManager;

// The shared configuration readers and facades, each made once per process
// on first use (the service reader is also read then), and the environment
// number, worked out once. A test forgets them all to start like a new
// process.
//
// Thread safety: made under one lock; callable from any thread.
class WFMConfigSharedReaders {
public:
    WFMConfigSharedReaders() = delete;

    static std::shared_ptr<WFMConfigPagesBeanManager> pages();
    static std::shared_ptr<WFMConfigServiceBeanManager> service();
    static std::shared_ptr<WFMComponentConfigBeanManager> components();
    static std::shared_ptr<WFMConfigAnnounceBeanManager> announce();
    static std::shared_ptr<WFMConfigManager> configManager();
    static std::shared_ptr<WFMConfigBeanManager> beanManager();

    // The environment number: `compute` runs on the first call only.
    static std::int64_t environment(const std::function<std::int64_t()>& compute);

    static void resetForTesting();
};
