#pragma once
// Runs python3 as an independent checker: the script gets its input on
// standard input and answers on standard output.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace uc::test {

inline std::string runPython(const std::string& script, const std::string& input) {
  static int counter = 0;
  const auto dir = std::filesystem::temp_directory_path();
  const std::string stem = "uc-check-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
  const auto in = dir / (stem + ".in");
  const auto py = dir / (stem + ".py");
  std::ofstream(in, std::ios::binary) << input;
  std::ofstream(py) << script;
  const std::string command = "python3 " + py.string() + " < " + in.string();
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  std::filesystem::remove(in);
  std::filesystem::remove(py);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

}  // namespace uc::test
