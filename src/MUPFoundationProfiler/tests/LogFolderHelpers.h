#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunProgram.h"

// Reading what the logging wrote, and checking it with the system's tools.

inline std::vector<std::string> filesIn(const std::string& folder, const std::string& suffix = "") {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const auto name = entry.path().filename().string();
        if (suffix.empty() ||
            (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0))
            out.push_back(entry.path().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Runs a program; answers its exit status and fills `output` (standard
// output and error).
inline int runCommand(const std::vector<std::string>& argv, std::string* output = nullptr) {
    auto result = plat::test::runProgram(argv, {.mergeErrors = true});
    if (output) *output = std::move(result.output);
    return result.exitStatus;
}
