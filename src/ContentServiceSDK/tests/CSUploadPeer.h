#pragma once
// Runs src/ContentServiceSDK/tests/data/cs_upload_peer.py (a python3 standard-library content
// service that stores chunks on disk, reassembles them and computes the MD5
// itself) on an ephemeral 127.0.0.1 port for the life of the object (see
// plat::test::PeerProcess for how the peer is kept from outliving the test).

#include <filesystem>
#include <string>
#include <vector>

#include "ContentServiceSDK/CSEnvironment.h"
#include "ContentServiceSDK/CSHTTPExchange.h"
#include "ContentServiceSDK/CSLog.h"
#include "ContentServiceSDK/tests/CSTestSupport.h"
#include "MUPFoundationNetworking/MUPHTTPRequestHandlePool.h"
#include "TDWDataLayer/TDWExtraErrorInfo.h"
#include "plat/Json.h"
#include "plat/URLRequest.h"
#include "plat/Value.h"
#include "support/PeerProcess.h"

/// Points the content-service environment (API base and upload host 0) at a
/// peer and starts a fresh exception log, for the life of the object.
class CSUploadPeerEnvironment {
public:
    explicit CSUploadPeerEnvironment(const std::string& base) {
        TDWExtraErrorInfo::registerClass();
        savedHandlers_ = MUPHTTPRequestHandlePool::sharedPool().handlers();
        MUPHTTPRequestHandlePool::sharedPool().setHandlers({});
        cs_test::selectLoopbackEnvironment(base);
        auto hosts = plat::Json::parse("{\"upload\":[\"" + base + "\"]}");
        CSEnvironment::shareInstance()->setUploadHosts(hosts.value());
        CSLog::resetForTesting();
        CSLog::initializeCSDynamicLogOutStream();
    }
    ~CSUploadPeerEnvironment() {
        CSLog::resetForTesting();
        CSEnvironment::resetForTesting();
        MUPHTTPRequestHandlePool::sharedPool().setHandlers(savedHandlers_);
    }
    CSUploadPeerEnvironment(const CSUploadPeerEnvironment&) = delete;
    CSUploadPeerEnvironment& operator=(const CSUploadPeerEnvironment&) = delete;

private:
    std::vector<MUPHTTPRequestHandlePool::Handler> savedHandlers_;
};

class CSUploadPeer {
public:
    explicit CSUploadPeer(std::string storeDir)
        : storeDir_((std::filesystem::create_directories(storeDir), std::move(storeDir))),
          process_(std::string(APP_SOURCE_DIR) + "/src/ContentServiceSDK/tests/data/cs_upload_peer.py", {storeDir_}) {}

    std::string base() const { return process_.base(); }

    /// The requests the peer handled, oldest first.
    plat::Array log() const {
        auto result = CSHTTPExchange::get(base() + "/_log");
        auto parsed = plat::Json::parse(plat::stringFromData(result.body.value_or(plat::Data())));
        return parsed ? parsed.value().asArray() : plat::Array();
    }
    /// The upload requests only (status and quick requests left out).
    plat::Array uploads() const {
        plat::Array out;
        for (const auto& item : log()) {
            if (item["op"].asString() == "upload") out.push_back(item);
        }
        return out;
    }
    void control(const std::string& json) const {
        plat::URLRequest request(base() + "/_control");
        request.setHTTPMethod("POST");
        request.setHTTPBody(plat::dataFromString(json));
        CSHTTPExchange::send(request);
    }

private:
    std::string storeDir_;
    plat::test::PeerProcess process_;
};
