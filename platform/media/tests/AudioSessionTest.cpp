#include <gtest/gtest.h>

#include <vector>

#include "MediaFixture.h"
#include "plat/MediaError.h"
#include "plat/NotificationCenter.h"

namespace plat::test {
namespace {

using AudioSessionTest = MediaFixture;

TEST_F(AudioSessionTest, CategoryAndActivation) {
    EXPECT_EQ(session()->category(), kAudioSessionCategorySoloAmbient);
    EXPECT_FALSE(session()->isActive());
    EXPECT_TRUE(session()->setActive(true).ok());
    EXPECT_TRUE(session()->isActive());
    EXPECT_TRUE(session()->setCategory(kAudioSessionCategoryPlayAndRecord).ok());
    EXPECT_EQ(session()->category(), kAudioSessionCategoryPlayAndRecord);

    const auto unknown = session()->setCategory("Karaoke");
    ASSERT_FALSE(unknown.ok());
    EXPECT_EQ(unknown.error().domain(), kOSStatusErrorDomain);
    EXPECT_EQ(session()->category(), kAudioSessionCategoryPlayAndRecord);
}

TEST_F(AudioSessionTest, PreparedFailuresAreAnsweredOnce) {
    session()->failNextActivation(Error::make("test", 7, "busy"));
    session()->failNextCategoryChange(Error::make("test", 8, "no"));
    const auto activation = session()->setActive(true);
    ASSERT_FALSE(activation.ok());
    EXPECT_EQ(activation.error().code(), 7);
    EXPECT_FALSE(session()->isActive());
    EXPECT_EQ(session()->setCategory(kAudioSessionCategoryPlayback).error().code(), 8);
    EXPECT_TRUE(session()->setActive(true).ok());
    EXPECT_TRUE(session()->setCategory(kAudioSessionCategoryPlayback).ok());
}

TEST_F(AudioSessionTest, RouteFollowsHeadphonesCategoryAndOverride) {
    struct Case {
        const char* category;
        bool headphones;
        bool speakerOverride;
        const char* output;
    };
    const std::vector<Case> cases = {
        {kAudioSessionCategoryPlayback, false, false, kAudioSessionPortBuiltInSpeaker},
        {kAudioSessionCategoryPlayAndRecord, false, false, kAudioSessionPortBuiltInReceiver},
        {kAudioSessionCategoryPlayAndRecord, false, true, kAudioSessionPortBuiltInSpeaker},
        {kAudioSessionCategoryPlayAndRecord, true, true, kAudioSessionPortHeadphones},
        {kAudioSessionCategoryPlayback, true, false, kAudioSessionPortHeadphones},
    };
    for (const auto& c : cases) {
        AudioSession::resetSharedInstance();
        ASSERT_TRUE(session()->setCategory(c.category).ok());
        session()->setHeadphonesPluggedIn(c.headphones);
        if (c.speakerOverride) {
            ASSERT_TRUE(session()->overrideOutputAudioPort(AudioSessionPortOverride::Speaker).ok());
        }
        const auto route = session()->currentRoute();
        ASSERT_EQ(route.outputs.size(), 1u);
        EXPECT_EQ(route.outputs[0].portType, c.output) << c.category << " " << c.headphones;
    }
}

TEST_F(AudioSessionTest, SpeakerOverrideNeedsPlayAndRecord) {
    EXPECT_FALSE(session()->overrideOutputAudioPort(AudioSessionPortOverride::Speaker).ok());
    EXPECT_TRUE(session()->overrideOutputAudioPort(AudioSessionPortOverride::None).ok());
}

TEST_F(AudioSessionTest, KnownPermissionAnswersBeforeTheRequestReturns) {
    session()->setRecordPermission(RecordPermission::Denied);
    std::optional<bool> answer;
    session()->requestRecordPermission([&](bool granted) { answer = granted; });
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(*answer);
}

TEST_F(AudioSessionTest, PromptAnswerRunsWaitingCallbacksOnTheMainQueue) {
    std::vector<bool> answers;
    session()->requestRecordPermission([&](bool granted) { answers.push_back(granted); });
    session()->requestRecordPermission([&](bool granted) { answers.push_back(granted); });
    EXPECT_EQ(session()->pendingRecordPermissionRequests(), 2u);
    EXPECT_EQ(session()->recordPermission(), RecordPermission::Undetermined);

    session()->answerRecordPermissionPrompt(true);
    EXPECT_TRUE(answers.empty());
    runPending();
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
    EXPECT_EQ(session()->recordPermission(), RecordPermission::Granted);
    EXPECT_EQ(session()->pendingRecordPermissionRequests(), 0u);
}

TEST_F(AudioSessionTest, InterruptionAndRouteChangeAreBroadcast) {
    std::vector<std::int64_t> types;
    int routeChanges = 0;
    auto& center = NotificationCenter::defaultCenter();
    auto interruption = center.observe(
        kAudioSessionInterruptionNotification, nullptr, nullptr,
        [&](const Notification& n) { types.push_back(n.userInfo[kAudioSessionInterruptionTypeKey].asInt()); });
    auto route = center.observe(kAudioSessionRouteChangeNotification, nullptr, nullptr,
                                [&](const Notification&) { ++routeChanges; });
    session()->postInterruption(AudioSessionInterruptionType::Began);
    session()->postInterruption(AudioSessionInterruptionType::Ended);
    session()->setHeadphonesPluggedIn(true);
    session()->setHeadphonesPluggedIn(true);  // no change, no notification
    EXPECT_EQ(types, (std::vector<std::int64_t>{1, 0}));
    EXPECT_EQ(routeChanges, 1);
}

TEST_F(AudioSessionTest, CaptureDevicesAreWhatTestsSay) {
    EXPECT_TRUE(CaptureDevice::hasDefaultDevice(MediaType::Audio));
    CaptureDevice::setDefaultDeviceAvailable(MediaType::Audio, false);
    EXPECT_FALSE(CaptureDevice::hasDefaultDevice(MediaType::Audio));
    EXPECT_TRUE(CaptureDevice::hasDefaultDevice(MediaType::Video));
    CaptureDevice::setAuthorizationStatus(MediaType::Video, AuthorizationStatus::Denied);
    EXPECT_EQ(CaptureDevice::authorizationStatus(MediaType::Video), AuthorizationStatus::Denied);
    EXPECT_EQ(CaptureDevice::authorizationStatus(MediaType::Audio), AuthorizationStatus::NotDetermined);
    CaptureDevice::reset();
    EXPECT_TRUE(CaptureDevice::hasDefaultDevice(MediaType::Audio));
}

}  // namespace
}  // namespace plat::test
