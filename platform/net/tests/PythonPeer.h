#pragma once
// Runs python3 as an independent reader of bytes this library produced.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace plat::test {

/// Writes `input` to a temporary file, runs `script` with the file's path as
/// sys.argv[1] and answers what the script printed.
inline std::string runPython(const std::string& script, const std::string& input) {
    auto dir = std::filesystem::temp_directory_path();
    auto in = dir / ("net-peer-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()) + ".bin");
    auto py = in;
    py += ".py";
    std::ofstream(in, std::ios::binary) << input;
    std::ofstream(py) << script;
    std::string command = "python3 " + py.string() + " " + in.string();
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof(buf), p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    std::filesystem::remove(in);
    std::filesystem::remove(py);
    return out;
}

}  // namespace plat::test
