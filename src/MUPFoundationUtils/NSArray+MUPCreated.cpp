#include "MUPFoundationUtils/NSArray+MUPCreated.h"

#include <cstring>

#include "plat/Exception.h"

__attribute__((noinline)) std::vector<std::string> mup_parentCallerSymbolArray() {
    // Line 0 is this function, 1 its caller, 2 the caller's caller.
    const auto symbols = plat::currentCallStackSymbols(0);
    if (symbols.size() <= 2) return {};
    std::vector<std::string> parts;
    std::string part;
    for (char c : symbols[2]) {
        if (std::strchr(kMUPCallStackSeparators, c) != nullptr) {
            if (!part.empty()) parts.push_back(std::move(part));
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(std::move(part));
    return parts;
}
