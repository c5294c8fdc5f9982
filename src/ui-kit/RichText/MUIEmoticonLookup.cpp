#include "ui-kit/RichText/MUIEmoticonLookup.h"

#include <mutex>

namespace {
std::mutex& providerMutex() {
    static std::mutex m;
    return m;
}
MUIEmoticonLookup::Provider& provider() {
    static MUIEmoticonLookup::Provider p;
    return p;
}
}  // namespace

void MUIEmoticonLookup::install(Provider p) {
    std::lock_guard lock(providerMutex());
    provider() = std::move(p);
}

std::shared_ptr<MUIEmoticonLookup> MUIEmoticonLookup::current() {
    Provider p;
    {
        std::lock_guard lock(providerMutex());
        p = provider();
    }
    return p ? p() : nullptr;
}
