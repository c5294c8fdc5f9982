#include "plat/Exception.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace plat {
namespace {

std::string demangle(const char* symbol) {
    int status = 0;
    char* name = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
    std::string result = status == 0 && name ? name : symbol;
    std::free(name);
    return result;
}

std::string describeFrame(int index, void* address) {
    Dl_info info{};
    const char* module = "???";
    std::string symbol;
    std::uintptr_t offset = 0;
    auto pc = reinterpret_cast<std::uintptr_t>(address);
    if (dladdr(address, &info) != 0) {
        if (info.dli_fname) {
            const char* slash = std::strrchr(info.dli_fname, '/');
            module = slash ? slash + 1 : info.dli_fname;
        }
        if (info.dli_sname) {
            symbol = demangle(info.dli_sname);
            offset = pc - reinterpret_cast<std::uintptr_t>(info.dli_saddr);
        } else if (info.dli_fbase) {
            offset = pc - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
        }
    }
    if (symbol.empty()) {
        char base[32];
        std::snprintf(base, sizeof base, "0x%llx", static_cast<unsigned long long>(pc - offset));
        symbol = base;
    }
    char head[96];
    std::snprintf(head, sizeof head, "%-4d%-36s0x%016llx ", index, module, static_cast<unsigned long long>(pc));
    return head + symbol + " + " + std::to_string(offset);
}

}  // namespace

std::vector<std::string> currentCallStackSymbols(int skipFrames) {
    constexpr int kMaxFrames = 128;
    void* frames[kMaxFrames];
    int count = backtrace(frames, kMaxFrames);
    int first = 1 + (skipFrames > 0 ? skipFrames : 0);  // leave out this function
    std::vector<std::string> lines;
    for (int i = first; i < count; ++i) lines.push_back(describeFrame(i - first, frames[i]));
    return lines;
}

Exception::Exception(std::string name, std::string reason, Dictionary userInfo)
    : name_(std::move(name)),
      reason_(std::move(reason)),
      userInfo_(std::move(userInfo)),
      callStack_(currentCallStackSymbols(1)),
      what_(name_ + ": " + reason_) {}

}  // namespace plat
