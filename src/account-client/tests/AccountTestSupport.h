#pragma once
// Shared pieces of the account client's tests: keys made once per run with the
// openssl tool, the tools themselves (openssl, python3), and a fixture that
// gives each test a fresh home with a main bundle holding the client's
// settings made from those keys.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "account-client/VEHSDK.h"
#include "account-client/VEHSettings.h"
#include "account-client/WebManager.h"
#include "plat/Bundle.h"
#include "plat/Device.h"
#include "plat/Keychain.h"
#include "plat/MainThread.h"
#include "support/RunLoopPump.h"
#include "support/RunProgram.h"
#include "support/TestHome.h"

namespace account_test {

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

/// Runs a program to its end and fails the test when it does not succeed.
inline std::string run(const std::vector<std::string>& argv, const std::string& input = {}) {
    auto result = plat::test::runProgram(argv, {.input = input});
    EXPECT_TRUE(result.succeeded()) << argv[0] << " " << (argv.size() > 1 ? argv[1] : "") << " failed";
    return result.output;
}

inline std::string python(const std::string& script, const std::string& input = {}) {
    return run({"python3", "-c", script}, input);
}

/// The Base64 lines of a PEM text (between its boundary lines).
inline std::vector<std::string> pemBodyLines(const std::string& pem) {
    std::vector<std::string> lines;
    std::istringstream in(pem);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.rfind("-----", 0) != 0) lines.push_back(line);
    }
    return lines;
}

/// What the success and failure blocks of one client operation received.
struct Outcome {
    int successes = 0;
    int failures = 0;
    bool onMainThread = true;
    plat::Value info;
    std::optional<plat::Error> error;

    VEHSDK::Success success() {
        return [this](const plat::Value& v) {
            ++successes;
            onMainThread = plat::MainThread::isCurrent();
            info = v;
        };
    }
    VEHSDK::Failure failure() {
        return [this](const plat::Error& e) {
            ++failures;
            onMainThread = plat::MainThread::isCurrent();
            error = e;
        };
    }
    bool done() const { return successes + failures > 0; }
    /// Runs the main loop until a block was called.
    bool wait() {
        return plat::test::runUntil([this] { return done(); }, 20);
    }
    /// The error's description as the client set it ("" when none).
    std::string description() const {
        return error ? error->userInfo()[plat::kLocalizedDescriptionKey].asString() : std::string();
    }
};

/// A delegate that answers only failures (its success operation must never be called).
class FailOnlyDelegate : public VEHSDKDelegate {
public:
    bool implementsDidReceiveFail() const override { return true; }
    void didReceiveFailWithResponseType(VEHResponseType type, const plat::Error& error) override {
        types.push_back(type);
        codes.push_back(error.code());
    }
    void didReceiveSuccessWithResponseType(VEHResponseType, const plat::Value&) override { ++unexpected; }
    std::vector<VEHResponseType> types;
    std::vector<std::int64_t> codes;
    int unexpected = 0;
};

/// Keys made with the openssl tool, once per run, in a folder of their own.
struct Keys {
    std::string folder;
    std::string service512Private;  ///< PEM file of the service's 512-bit key (PKCS#8)
    std::string service512PublicX509;
    std::string service512PublicPKCS1;
    std::string client1024PrivatePKCS1;  ///< "RSA PRIVATE KEY" text
    std::string client1024PrivatePKCS8;  ///< "PRIVATE KEY" text
    std::string client1024PublicFile;
    std::string other1024PrivatePKCS1;

    static const Keys& shared() {
        static const Keys keys = make();
        return keys;
    }

private:
    static Keys make() {
        Keys k;
        k.folder = (std::filesystem::temp_directory_path() / ("account-keys-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(k.folder);
        k.service512Private = k.folder + "/service512.pem";
        run({"openssl", "genrsa", "-out", k.service512Private, "512"});
        k.service512PublicX509 = run({"openssl", "rsa", "-in", k.service512Private, "-pubout"});
        k.service512PublicPKCS1 = run({"openssl", "rsa", "-in", k.service512Private, "-RSAPublicKey_out"});
        const std::string client = k.folder + "/client1024.pem";
        run({"openssl", "genrsa", "-traditional", "-out", client, "1024"});
        k.client1024PrivatePKCS1 = readText(client);
        k.client1024PrivatePKCS8 = run({"openssl", "pkcs8", "-topk8", "-nocrypt", "-in", client});
        k.client1024PublicFile = k.folder + "/client1024.pub.pem";
        run({"openssl", "rsa", "-in", client, "-pubout", "-out", k.client1024PublicFile});
        const std::string other = k.folder + "/other1024.pem";
        run({"openssl", "genrsa", "-traditional", "-out", other, "1024"});
        k.other1024PrivatePKCS1 = readText(other);
        return k;
    }
};

/// A fresh home and a main bundle ("com.example.learning", version "1.2.3") whose
/// settings hold the test keys; the shared client state starts over.
class AccountFixture : public plat::test::TestHomeFixture {
protected:
    static constexpr const char* kBundleIdentifier = "com.example.learning";

    void SetUp() override {
        const Keys& keys = Keys::shared();
        bundle_ = homePath() + "/App.app";
        writeText(bundle_ + "/Info.plist",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                  "<key>CFBundleIdentifier</key><string>" +
                      std::string(kBundleIdentifier) +
                      "</string>"
                      "<key>CFBundleVersion</key><string>1.2.3</string></dict></plist>\n");
        std::string settings = "{\"keychain_service\": \"test.account.tokens\",";
        settings += "\"user_api_base_test\": \"https://account-test.example.invalid\",";
        settings += "\"user_api_base_release\": \"https://account.example.invalid\",";
        settings += "\"app_id\": \"app-1\", \"app_secret\": \"secret-1\",";
        settings += "\"account_public_key_lines\": " + jsonLines(keys.service512PublicX509) + ",";
        settings += "\"client_private_key_lines\": " + jsonLines(keys.client1024PrivatePKCS1) + "}";
        writeText(bundle_ + "/VEHSDKBundle.bundle/veh_settings.json", settings);
        plat::Bundle::setMainBundlePath(bundle_);
        resetClient();
        WebManager::setReachabilityStatusForTesting(plat::ReachabilityStatus::ReachableViaWiFi);
    }

    void TearDown() override {
        resetClient();
        WebManager::setReachabilityStatusForTesting(std::nullopt);
        plat::Bundle::setMainBundlePath("");
    }

    static void resetClient() {
        WebManager::resetForTesting();
        VEHSDK::resetForTesting();
        VEHSettings::resetForTesting();
        plat::Device::reset();
    }

    static std::string jsonLines(const std::string& pem) {
        std::string json = "[";
        for (const auto& line : pemBodyLines(pem)) json += (json.size() > 1 ? ",\"" : "\"") + line + "\"";
        return json + "]";
    }

    std::string bundle_;
};

}  // namespace account_test
