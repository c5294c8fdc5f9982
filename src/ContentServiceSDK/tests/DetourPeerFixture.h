#pragma once
// Peers of the detour upload: an S3-compatible store (s3_peer.py) and a
// content service (object_peer.py) that hands out the store's signed
// tokens, answers storage descriptions and takes single-request uploads.
// The content service is API base and upload host 0; the storage
// description is read through the shipped data-source definition and the
// data layer's cache. Both peers die with the fixture.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "CSObjectSDK/CephS3Service.h"
#include "CSObjectSDK/tests/ObjectPeerScripts.h"
#include "support/PeerProcess.h"
#include "CSObjectSDK/tests/S3Peer.h"
#include "ContentServiceSDK/CSDentry.h"
#include "ContentServiceSDK/CSEnvironment.h"
#include "ContentServiceSDK/CSLog.h"
#include "ContentServiceSDK/tests/CSTestSupport.h"
#include "MUPFoundationNetworking/MUPHttpRequestOperationManager.h"
#include "MUPFoundationUtils/MUPSandbox.h"
#include "TDWDataLayer/TDWDbManager.h"
#include "TDWDataLayer/TDWExtraErrorInfo.h"
#include "plat/Bundle.h"
#include "plat/Digest.h"
#include "plat/FileManager.h"
#include "plat/HTTPResponseSerializer.h"
#include "plat/Json.h"
#include "support/OffMain.h"
#include "support/RunLoopPump.h"
#include "support/TestHome.h"

namespace detour_test {

inline constexpr std::uint64_t kPart = CephS3Service::kPartSize;

// Runs a blocking call on a worker while the main loop keeps turning.
inline void offMain(const std::function<void()>& work) { plat::test::offMain(work, 600); }

inline plat::Data patterned(std::size_t size, std::uint8_t seed) {
    plat::Data data(size);
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>((i * 131 + seed) ^ (i >> 13));
    return data;
}

inline std::string md5Of(const plat::Data& data) { return plat::Digest::hexString(plat::DigestAlgorithm::MD5, data); }

class DetourPeerFixture : public plat::test::TestHomeFixture {
protected:
    void SetUp() override {
        TDWExtraErrorInfo::registerClass();
        plat::Bundle::setMainBundlePath(std::string(APP_SOURCE_DIR) + "/bundle");
        TDWDbManager::sharedInstance().resetForTesting();
        MUPSandbox::resetBaseDirectoriesForTesting();
        cs_test::selectLoopbackEnvironment(content_.base());
        CSEnvironment::shareInstance()->setUploadHosts(
            plat::Value(plat::Dictionary{{"upload", plat::Array{content_.base()}}}));
        CSLog::resetForTesting();
    }
    void TearDown() override {
        CSLog::resetForTesting();
        CSEnvironment::resetForTesting();
        MUPSandbox::resetBaseDirectoriesForTesting();
        TDWDbManager::sharedInstance().resetForTesting();
        plat::Bundle::setMainBundlePath("");
    }

    static std::shared_ptr<CSDentry> target(const std::string& name) {
        auto entry = std::make_shared<CSDentry>();
        entry->path = "/docs/" + name;
        entry->name = name;
        entry->scope = 1;
        return entry;
    }

    plat::Array logOf(const std::string& base) {
        plat::Array log;
        offMain([&] {
            plat::URLRequest request(base + "/_log");
            plat::Error error;
            auto op = MUPHttpRequestOperationManager::init()->HTTPRequestOperationWithRequestSynchronous(
                request, nullptr, nullptr, plat::HTTPResponseSerializer::serializer(), &error);
            if (auto parsed = plat::Json::parse(op->responseData())) log = parsed->asArray();
        });
        return log;
    }
    void control(const std::string& url) {
        offMain([&] {
            plat::URLRequest request(url);
            request.setHTTPMethod("POST");
            plat::Error error;
            MUPHttpRequestOperationManager::init()->HTTPRequestOperationWithRequestSynchronous(request, &error);
        });
    }
    /// Part numbers the store accepted, in order.
    std::vector<std::string> storedParts() {
        std::vector<std::string> parts;
        for (const auto& e : logOf(s3_.base())) {
            if (e["method"].asString() == "PUT" && e["status"].asInt() == 200 && !e["query"]["partNumber"].isNil()) {
                parts.push_back(e["query"]["partNumber"].asString());
            }
        }
        return parts;
    }
    /// What the content service was asked, in order ("service", "upload",
    /// "start", "part", "complete", "valid", ...).
    std::vector<std::string> serviceKinds() {
        std::vector<std::string> kinds;
        for (const auto& e : logOf(content_.base())) kinds.push_back(e["kind"].asString());
        return kinds;
    }
    /// The kinds after the first `from`.
    std::vector<std::string> serviceKindsSince(std::size_t from) {
        auto kinds = serviceKinds();
        return std::vector<std::string>(kinds.begin() + static_cast<long>(std::min(from, kinds.size())), kinds.end());
    }
    std::string stored(const plat::Data& content, const std::string& name) {
        auto bytes = plat::FileManager::readFile(s3_.objectPath("up_" + md5Of(content) + "_" + name));
        return bytes ? md5Of(bytes.value()) : std::string("missing");
    }

    S3Peer s3_{homePath() + "/store"};
    plat::test::PeerProcess content_{objectPeerScript("object_peer.py"),
                                     {S3Peer::kAccess, S3Peer::kSecret, s3_.base()}};
};

}  // namespace detour_test
