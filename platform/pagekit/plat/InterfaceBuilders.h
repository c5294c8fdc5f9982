#pragma once

// Interface-file builders: C++ functions, registered by interface-file name
// ("DownloadViewController", "DownloadingCell", ...), that make a controller
// or a cell with its named outlets set. A module registers its builders from
// its register function; a name nobody registered builds nothing, and callers
// then behave as for a missing class. Thread-safe.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "plat/Object.h"

namespace plat {

class InterfaceBuilders {
public:
    using Builder = std::function<std::shared_ptr<Object>()>;

    static InterfaceBuilders& shared();

    // Registers (or replaces) the builder of an interface file.
    void registerBuilder(const std::string& name, Builder builder);
    void unregisterBuilder(std::string_view name);
    bool hasBuilder(std::string_view name) const;
    std::vector<std::string> names() const;

    // What the builder makes; null for an unregistered name.
    std::shared_ptr<Object> build(std::string_view name) const;
    template <class T>
    std::shared_ptr<T> buildAs(std::string_view name) const {
        return std::dynamic_pointer_cast<T>(build(name));
    }

private:
    mutable std::mutex mutex_;
    std::map<std::string, Builder, std::less<>> builders_;
};

}  // namespace plat
