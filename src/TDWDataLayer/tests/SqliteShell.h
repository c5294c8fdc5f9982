#pragma once
// Reads a database file with the independent sqlite3 shell.

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace tdw::test {

/// The shell's output of one statement (list mode, "|" between columns).
inline std::string sqlite3Shell(const std::string& databasePath, const std::string& sql) {
  auto quote = [](const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
  };
  std::string command = "sqlite3 -readonly " + quote(databasePath) + " " + quote(sql) + " 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  std::array<char, 4096> buffer;
  while (pipe && fgets(buffer.data(), buffer.size(), pipe.get())) out += buffer.data();
  return out;
}

}  // namespace tdw::test
