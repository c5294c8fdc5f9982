#pragma once

#include <string>

#include "support/RunProgram.h"

// Runs a python3 script (an independent peer for checking encodings and
// digests) and answers what it printed, without the final line break.
inline std::string runPython(const std::string& script) {
    // The script goes in on standard input: it may be larger than one
    // command-line argument can be.
    std::string out = plat::test::runProgram({"python3", "-"}, {.input = script}).output;
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

inline std::string hexOf(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}
