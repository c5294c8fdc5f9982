#pragma once
// Shared helpers of the file transmission tests: independent digests from
// python3's hashlib, the sqlite3 shell, file reading and writing, a logger that keeps the
// content service's transfer reports.

#include <fstream>
#include <string>
#include <vector>

#include "ContentServiceSDK/tests/CSTestSupport.h"
#include "support/RunProgram.h"

namespace cft_test {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

/// The output of a program (the peers: python3, sqlite3), without its
/// trailing line breaks; `input` is its standard input.
inline std::string programOutput(const std::vector<std::string>& argv, const std::string& input = "") {
    return plat::test::runProgram(argv, {.input = input}).trimmedOutput();
}

/// The sqlite3 shell's answer to `statement` on the database at `path`.
inline std::string sqlite3(const std::string& path, const std::string& statement) {
    return programOutput({"sqlite3", path, statement});
}

/// hashlib's hex digest of a file ("md5", "sha256").
inline std::string pythonDigest(const std::string& algorithm, const std::string& path) {
    return programOutput(
        {"python3", "-c",
         "import hashlib,sys; print(hashlib." + algorithm + "(open(sys.argv[1],'rb').read()).hexdigest())", path});
}

inline std::string pseudoRandomBytes(std::size_t size, std::uint32_t seed = 2463534242u) {
    std::string out(size, '\0');
    std::uint32_t x = seed;
    for (auto& c : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x & 0xFF);
    }
    return out;
}

/// Keeps the records of the content service's log channel (context 10001).
using ReportLogger = cs_test::ReportLogger;

}  // namespace cft_test
