#pragma once
// Runs tests/data/s3_peer.py (a python3 standard-library S3 store that checks
// signatures independently) on an ephemeral port for the life of the object,
// and plays the content service's part: signs each step's request.

#include <filesystem>
#include <string>

#include "ObjectPeerScripts.h"
#include "plat/Base64.h"
#include "plat/Hmac.h"
#include "plat/Value.h"
#include "support/PeerProcess.h"

class S3Peer {
public:
    static constexpr const char* kAccess = "AKTESTACCESS";
    static constexpr const char* kSecret = "test-secret-key";
    static constexpr const char* kDate = "Tue, 27 Mar 2007 19:36:42 +0000";

    explicit S3Peer(std::string outDir)
        : outDir_((std::filesystem::create_directories(outDir), std::move(outDir))),
          process_(objectPeerScript("s3_peer.py"), {kAccess, kSecret, outDir_}) {}

    std::string base() const { return process_.base(); }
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
    plat::test::PeerProcess process_;
};
