#pragma once
// The messaging engine's test environment: a fresh home and main bundle per
// test with the environment number and settings a test chooses, the virtual
// clock, the log file of the home, and recording doubles of the parts a
// service manager is built from and of a chain layer.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "IMSDK/src/IMCore/Chain+Base/IMCoreChainBuilder.h"
#include "IMSDK/src/IMCore/IMCoreManager.h"
#include "IMSDK/src/IMEnvironment/IMSettings.h"
#include "IMSDK/src/Manager/IMSManager.h"
#include "IMSDK/src/Manager/IMServiceParts.h"
#include "IMSDK/src/Util/ServerTime.h"
#include "MUPFoundationProfiler/MUPSpdlogOutput.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "MUPFoundationProfiler/MUPLogging.h"
#include "MUPFoundationProfiler/tests/LogFolderHelpers.h"
#include "WFMKit/tests/LogCapture.h"
#include "WFMKit/tests/WFMTestEnvironment.h"
#include "plat/DispatchQueue.h"
#include "plat/FileManager.h"
#include "plat/Json.h"
#include "plat/Sandbox.h"
#include "support/RunLoopPump.h"

namespace ims::test {

inline constexpr const char* kSecondProcessFlag = "--ims-second-process";

/// This test executable, by its own name (a second process run through it
/// has the same program name, hence the same standard user defaults).
inline std::string selfExecutable() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

/// The shipped settings file.
inline std::string shippedSettingsPath() {
    return std::string(APP_SOURCE_DIR) + "/bundle/IMSDKBundle.bundle/im_settings.json";
}

/// Waits (pumping the main loop) until what `queue` holds now has run.
inline void drain(const std::shared_ptr<plat::DispatchQueue>& queue) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    queue->async([done] { done->store(true); });
    plat::test::runUntil([&] { return done->load(); });
}

// A chain layer that records the core messages passing down and answers the
// types it is told to: at once with a failure, at once with success (adding
// answer keys), or later, when the test releases them.
class RecordingLayer : public IMPacketProcessChainB {
public:
    enum class Answer { Fail, Succeed, Hold };

    std::string className() const override { return "RecordingLayer"; }

    void answer(std::int64_t type, Answer how, plat::Dictionary answerKeys = {}) {
        std::lock_guard lock(mutex_);
        answers_[type] = {how, std::move(answerKeys)};
    }

    void processSendCoreMessage(const IMCoreMessagePtr& message) override {
        std::optional<std::pair<Answer, plat::Dictionary>> how;
        {
            std::lock_guard lock(mutex_);
            seen_.push_back(message);
            queues_.push_back(plat::DispatchQueue::currentLabel());
            if (auto it = answers_.find(message->notifyType()); it != answers_.end()) how = it->second;
        }
        if (!how) {
            IMPacketProcessChainB::processSendCoreMessage(message);
            return;
        }
        switch (how->first) {
            case Answer::Fail: processReceivedCoreMessage(message, plat::Error("UserConfig", 500)); break;
            case Answer::Succeed:
                message->addContent(how->second);
                processReceivedCoreMessage(message, std::nullopt);
                break;
            case Answer::Hold: {
                std::lock_guard lock(mutex_);
                held_.push_back(message);
                break;
            }
        }
    }

    /// Answers every held core message with success, on the service queue.
    void releaseHeld() {
        std::vector<IMCoreMessagePtr> held;
        {
            std::lock_guard lock(mutex_);
            held.swap(held_);
        }
        auto self = std::static_pointer_cast<RecordingLayer>(shared_from_this());
        coreContext()->serviceQueue()->async([self, held] {
            for (const auto& message : held) self->processReceivedCoreMessage(message, std::nullopt);
        });
    }

    std::vector<IMCoreMessagePtr> seen() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    std::vector<std::int64_t> seenTypes() const {
        std::vector<std::int64_t> out;
        for (const auto& message : seen()) out.push_back(message->notifyType());
        return out;
    }
    std::vector<std::string> seenQueues() const {
        std::lock_guard lock(mutex_);
        return queues_;
    }

private:
    mutable std::mutex mutex_;
    std::map<std::int64_t, std::pair<Answer, plat::Dictionary>> answers_;
    std::vector<IMCoreMessagePtr> seen_;
    std::vector<std::string> queues_;
    std::vector<IMCoreMessagePtr> held_;
};

// A builder whose push-settings layer is a recording layer.
class RecordingChainBuilder : public IMCoreChainBuilder {
public:
    std::shared_ptr<IMPacketProcessChainB> makeUserConfigLayer(const std::shared_ptr<IMCoreContext>&) override {
        auto layer = std::make_shared<RecordingLayer>();
        if (configure) configure(*layer);
        std::lock_guard lock(mutex_);
        layers_.push_back(layer);
        return layer;
    }
    std::shared_ptr<RecordingLayer> layer(std::size_t index) const {
        std::lock_guard lock(mutex_);
        return index < layers_.size() ? layers_[index] : nullptr;
    }

    std::function<void(RecordingLayer&)> configure;

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<RecordingLayer>> layers_;
};

// Parts that record the order of the steps, build the core manager over a
// recording chain and hand out the doubles a test gives.
class RecordingParts : public IMServiceParts {
public:
    std::shared_ptr<IMMsgDataBaseManager> makeMessageDatabase(const std::shared_ptr<IMConfiguration>& c) override {
        record("messageDatabase");
        return IMServiceParts::makeMessageDatabase(c);
    }
    IMMessageStores makeMessageStores(const std::shared_ptr<IMMsgDataBaseManager>& d) override {
        record("messageStores");
        return IMServiceParts::makeMessageStores(d);
    }
    std::shared_ptr<IMGroupDataBaseManager> makeGroupDatabase(const std::shared_ptr<IMConfiguration>& c) override {
        record("groupDatabase");
        return IMServiceParts::makeGroupDatabase(c);
    }
    IMGroupStores makeGroupStores(const std::shared_ptr<IMGroupDataBaseManager>& d) override {
        record("groupStores");
        return IMServiceParts::makeGroupStores(d);
    }
    std::shared_ptr<IMCoreManager> makeCoreManager(const std::shared_ptr<IMServiceManager>& s) override {
        record("coreManager");
        return IMCoreManager::managerWithServiceManager(s, builder);
    }
    std::shared_ptr<IMInboxSetting> makeInboxSetting(const std::shared_ptr<IMSSandBox>& s) override {
        record("inboxSetting");
        return IMServiceParts::makeInboxSetting(s);
    }
    std::shared_ptr<IMSynchroInboxManager> makeSynchroInboxManager(
        const std::shared_ptr<IMServiceManager>& s) override {
        record("synchroInboxManager");
        return IMServiceParts::makeSynchroInboxManager(s);
    }
    IMGroupsAndFriends makeGroupsAndFriends(const std::shared_ptr<IMServiceManager>& s) override {
        record("groupsAndFriends");
        return groupsAndFriends.myGroups || groupsAndFriends.myFriends ? groupsAndFriends
                                                                       : IMServiceParts::makeGroupsAndFriends(s);
    }
    std::shared_ptr<IMSMyOfficialAccounts> makeOfficialAccounts(const std::shared_ptr<IMServiceManager>& s) override {
        record("officialAccounts");
        return officialAccounts ? officialAccounts : IMServiceParts::makeOfficialAccounts(s);
    }
    std::shared_ptr<IMConversationManager> makeConversationManager(
        const std::shared_ptr<IMServiceManager>& s, const std::shared_ptr<IMMsgDataBaseManager>& d) override {
        record("conversationManager");
        return conversationManager ? conversationManager : IMServiceParts::makeConversationManager(s, d);
    }
    std::shared_ptr<SystemCoreMessageHandle> makeSystemCoreMessageHandle(
        const std::shared_ptr<IMServiceManager>& s) override {
        record("systemCoreMessageHandle");
        return IMServiceParts::makeSystemCoreMessageHandle(s);
    }
    std::shared_ptr<IMSQRCode> makeQRCode(const std::shared_ptr<IMServiceManager>& s) override {
        record("qrCode");
        return IMServiceParts::makeQRCode(s);
    }

    std::vector<std::string> steps() const {
        std::lock_guard lock(mutex_);
        return steps_;
    }

    std::shared_ptr<RecordingChainBuilder> builder = std::make_shared<RecordingChainBuilder>();
    std::shared_ptr<IMConversationManager> conversationManager;
    IMGroupsAndFriends groupsAndFriends;
    std::shared_ptr<IMSMyOfficialAccounts> officialAccounts;

private:
    void record(std::string step) {
        std::lock_guard lock(mutex_);
        steps_.push_back(std::move(step));
    }
    mutable std::mutex mutex_;
    std::vector<std::string> steps_;
};

// A fresh process for each test: a new home with the log file in it, a main
// bundle with the chosen environment number and messaging settings, the
// virtual clock, a new engine manager and the recording parts installed.
class IMSDKFixture : public WFMTestEnvironment {
protected:
    IMSDKFixture() : WFMTestEnvironment(std::string(APP_TEST_DATA_DIR) + "/bundle") {}

    void SetUp() override {
        MUPLog::resetForTesting();
        MUPLog::load();
        MUPLogging::removeLogger(MUPConsoleLogger::sharedInstance());
        ServerTime::resetForTesting();
        IMSManager::resetForTesting();
        parts_ = std::make_shared<RecordingParts>();
        IMServiceParts::setShared(parts_);
        useEnvironment(8);
    }

    void TearDown() override {
        IMSManager::resetForTesting();
        IMServiceParts::setShared(nullptr);
        IMSettings::resetForTesting();
        MUPLog::resetForTesting();
    }

    /// Makes `environment` the application's environment, with the settings
    /// text `settings` (the shipped file when none).
    void useEnvironment(std::int64_t environment, std::optional<std::string> settings = std::nullopt) {
        const std::string bundle = homePath() + "/app" + std::to_string(++bundles_);
        std::filesystem::create_directories(bundle + "/weft_mill/app");
        std::filesystem::create_directories(bundle + "/IMSDKBundle.bundle");
        ASSERT_TRUE(plat::FileManager::writeFile(bundle + "/weft_mill/app/config.json",
                                                 "{\"env\": " + std::to_string(environment) + "}")
                        .ok());
        const std::string text = settings ? *settings : readAll(shippedSettingsPath());
        ASSERT_TRUE(plat::FileManager::writeFile(bundle + "/IMSDKBundle.bundle/im_settings.json", text).ok());
        plat::Bundle::setMainBundlePath(bundle);
        restart();
        IMSettings::resetForTesting();
    }

    /// The text of the log files written so far.
    static std::string logText() {
        MUPLog::flush();
        MUPLogging::flush();
        std::string all;
        for (const auto& file : filesIn(plat::Sandbox::cachesDirectory() + "/Logs", ".log")) all += readAll(file);
        return all;
    }

    std::shared_ptr<RecordingParts> parts_;
    plat::test::VirtualClockScope clock_;

private:
    int bundles_ = 0;
};

}  // namespace ims::test
