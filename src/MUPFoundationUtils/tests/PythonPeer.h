#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

// Runs a python3 script (an independent peer for checking encodings and
// digests) and answers what it printed, without the final line break.
inline std::string runPython(const std::string& script) {
    char path[] = "/tmp/mup-peer-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) return {};
    ::close(fd);
    std::ofstream(path) << script;
    std::string out;
    if (FILE* p = ::popen((std::string("python3 ") + path).c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        ::pclose(p);
    }
    ::unlink(path);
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
