#pragma once

#include <string>
#include <vector>

// The call-stack line of the caller of the function that calls this one,
// split at the characters " -[]+?.," with the empty parts removed (for
// example the module, the address, the function and the offset). Empty when
// the stack is not that deep.
std::vector<std::string> mup_parentCallerSymbolArray();

// The separators of call-stack lines.
inline constexpr const char* kMUPCallStackSeparators = " -[]+?.,";
