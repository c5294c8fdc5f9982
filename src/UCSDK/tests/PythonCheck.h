#pragma once
// Runs python3 as an independent checker: the script gets its input on
// standard input and answers on standard output.

#include <string>

#include "support/RunProgram.h"

namespace uc::test {

inline std::string runPython(const std::string& script, const std::string& input) {
    return plat::test::runProgram({"python3", "-c", script}, {.input = input}).trimmedOutput();
}

}  // namespace uc::test
