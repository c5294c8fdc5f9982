#pragma once
// Runs tests/data/s3_peer.py (a python3 standard-library S3 store that checks
// signatures independently) on an ephemeral port for the life of the object,
// and plays the content service's part: signs each step's request.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "plat/Base64.h"
#include "plat/Hmac.h"
#include "plat/Value.h"

class S3Peer {
public:
    static constexpr const char* kAccess = "AKTESTACCESS";
    static constexpr const char* kSecret = "test-secret-key";
    static constexpr const char* kDate = "Tue, 27 Mar 2007 19:36:42 +0000";

    explicit S3Peer(std::string outDir) : outDir_(std::move(outDir)) {
        std::filesystem::create_directories(outDir_);
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], 1);
            ::close(fds[0]);
            ::close(fds[1]);
            const std::string script = std::string(APP_TEST_DATA_DIR) + "/s3_peer.py";
            ::execlp("python3", "python3", script.c_str(), kAccess, kSecret, outDir_.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(fds[1]);
        FILE* in = ::fdopen(fds[0], "r");
        if (!in || std::fscanf(in, "%d", &port_) != 1) throw std::runtime_error("s3 peer did not start");
        std::fclose(in);
    }
    ~S3Peer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    S3Peer(const S3Peer&) = delete;
    S3Peer& operator=(const S3Peer&) = delete;

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string objectPath(const std::string& key) const { return outDir_ + "/" + key; }

    /// Signature version 2 of the step, as the content service would hand it out.
    static std::string token(const std::string& method, const std::string& contentType, const std::string& resource) {
        const std::string sts = method + "\n\n" + contentType + "\n" + kDate + "\n" + resource;
        return std::string("AWS ") + kAccess + ":" +
               plat::base64Encode(plat::Hmac::compute(plat::DigestAlgorithm::SHA1, kSecret, sts));
    }

    /// Upload data for a step on `resource` ("/bucket/key?partNumber=1&uploadId=u").
    plat::Dictionary step(const std::string& method, const std::string& resource,
                          const std::string& contentType = "") const {
        return plat::Dictionary{{"uploadUrl", base() + resource},
                                {"uploadToken", token(method, contentType, resource)},
                                {"uploadDate", kDate},
                                {"uploadPlatform", "s3"}};
    }

private:
    std::string outDir_;
    pid_t pid_ = -1;
    int port_ = 0;
};
