#pragma once
// The inputs saved under fuzz/regressions/<target>/ that once broke a parser: unit tests read the same
// files the fuzz targets replay. Header only: APP_SOURCE_DIR is defined for every test executable.

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace plat::test {

inline std::string fuzzRegressionPath(std::string_view target, std::string_view name) {
    return std::string(APP_SOURCE_DIR) + "/fuzz/regressions/" + std::string(target) + "/" + std::string(name);
}

/// The file's bytes; empty when it cannot be read.
inline std::string readFuzzRegression(std::string_view target, std::string_view name) {
    std::ifstream in(fuzzRegressionPath(target, name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace plat::test
