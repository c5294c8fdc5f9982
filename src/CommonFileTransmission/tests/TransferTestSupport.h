#pragma once
// Shared helpers of the file transmission tests: independent digests from
// python3's hashlib, file reading and writing, a logger that keeps the
// content service's transfer reports.

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "MUPFoundationProfiler/MUPLogger.h"
#include "MUPFoundationProfiler/MUPLogging.h"

namespace cft_test {

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

/// The output of a shell command (the peers: python3, sqlite3).
inline std::string shell(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return out;
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0) out.append(buffer.data(), n);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

/// hashlib's hex digest of a file ("md5", "sha256").
inline std::string pythonDigest(const std::string& algorithm, const std::string& path) {
  return shell("python3 -c \"import hashlib,sys; print(hashlib." + algorithm +
               "(open(sys.argv[1],'rb').read()).hexdigest())\" '" + path + "'");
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
class ReportLogger : public MUPLogger {
 public:
  void logMessage(const MUPLogMessage& message) override {
    if (message.context() != 10001) return;
    std::lock_guard<std::mutex> lock(mutex_);
    records_.emplace_back(message.message());
  }
  std::string loggerName() const override { return "cft.test.reports"; }
  std::vector<std::string> records() {
    MUPLogging::flush();
    std::lock_guard<std::mutex> lock(mutex_);
    return records_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> records_;
};

}  // namespace cft_test
