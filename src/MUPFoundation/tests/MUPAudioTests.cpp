#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "../../../platform/core/tests/PythonPeer.h"
#include "MUPFoundation/MUPAmrFileCodec.h"
#include "MUPFoundation/MUPAudioPlayer.h"
#include "MUPFoundation/MUPAudioRecorder.h"
#include "MUPFoundation/MUPAudioUtility.h"
#include "MUPFoundation/UIDevice+MUPHelper.h"
#include "plat/AudioSession.h"
#include "plat/CaptureDevice.h"
#include "plat/MainThread.h"
#include "plat/Sandbox.h"
#include "support/RunLoopPump.h"
#include "support/TestHome.h"

namespace {

using plat::test::advance;
using plat::test::readFile;
using plat::test::runPending;
using plat::test::runPython;
using plat::test::runUntil;
using plat::test::writeFile;

// A mode-7 frame as the encoder writes it (header 0x3C), speech bits zero.
std::string mode7Frame() { return std::string(1, '\x3C') + std::string(31, '\0'); }
// A mode-0 frame (header 0x04, 13 bytes).
std::string mode0Frame() { return std::string(1, '\x04') + std::string(12, '\0'); }

class AudioFixture : public plat::test::TestHomeFixture {
protected:
    AudioFixture() {
        plat::AudioSession::resetSharedInstance();
        plat::CaptureDevice::reset();
        MUPAudioRecorder::resetSharedInstance();
        MUPAudioPlayer::resetSharedInstance();
    }
    ~AudioFixture() override {
        runPending();
        MUPAudioRecorder::resetSharedInstance();
        MUPAudioPlayer::resetSharedInstance();
        plat::AudioSession::resetSharedInstance();
        plat::CaptureDevice::reset();
        mup_set_audio_recording(0);
    }

    std::string file(const std::string& name) const { return folder_.file(name); }

    // A WAV of `frames` samples of a 440 Hz tone, written by python3's wave module.
    std::string writeToneWave(const std::string& name, int frames) {
        const auto run = runPython(folder_,
                                   "import wave, struct, math\n"
                                   "w = wave.open('" +
                                       name +
                                       "', 'wb')\n"
                                       "w.setnchannels(1); w.setsampwidth(2); w.setframerate(8000)\n"
                                       "s = [int(10000*math.sin(2*math.pi*440*i/8000)) for i in range(" +
                                       std::to_string(frames) +
                                       ")]\n"
                                       "w.writeframes(struct.pack('<%dh' % len(s), *s))\n"
                                       "w.close()\n");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return file(name);
    }

    std::string pythonWaveSummary(const std::string& path) {
        const auto run = runPython(folder_,
                                   "import wave\n"
                                   "w = wave.open('" +
                                       path +
                                       "', 'rb')\n"
                                       "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes())\n");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return run.output.substr(0, run.output.find('\n'));
    }

    plat::test::VirtualClockScope clock_;
    plat::test::TempFolder folder_;
};

// ---------------------------------------------------------------------------
// Conversions

using MUPAudioConversionTests = AudioFixture;

TEST_F(MUPAudioConversionTests, TwoSecondsOfWavBecomeOneHundredFramesAndBack) {
    const auto wav = writeToneWave("tone.wav", 16000);
    plat::Error error;
    ASSERT_TRUE(MUPAudioUtility::convertWavFile(wav, file("tone.amr"), &error)) << error.description();
    const std::string amr = readFile(file("tone.amr"));
    ASSERT_EQ(amr.size(), 6u + 100 * 32);
    EXPECT_EQ(amr.substr(0, 6), "#!AMR\n");
    for (std::size_t i = 6; i < amr.size(); i += 32) ASSERT_EQ((amr[i] >> 3) & 0x0F, 7) << "frame at " << i;

    const auto probe = runPython(folder_,
                                 "import subprocess\n"
                                 "print(subprocess.run(['ffprobe', '-v', 'error', '-show_entries',\n"
                                 "  'stream=codec_name,sample_rate,channels:format=duration',\n"
                                 "  '-of', 'default=nw=1', 'tone.amr'], capture_output=True, text=True).stdout)\n");
    EXPECT_NE(probe.output.find("codec_name=amr_nb"), std::string::npos) << probe.output;
    EXPECT_NE(probe.output.find("sample_rate=8000"), std::string::npos) << probe.output;
    EXPECT_NE(probe.output.find("channels=1"), std::string::npos) << probe.output;
    const auto at = probe.output.find("duration=");
    ASSERT_NE(at, std::string::npos) << probe.output;
    EXPECT_NEAR(std::stod(probe.output.substr(at + 9)), 2.0, 0.1);

    ASSERT_TRUE(MUPAudioUtility::convertAmrFile(file("tone.amr"), file("back.wav"), &error)) << error.description();
    EXPECT_EQ(pythonWaveSummary("back.wav"), "1 2 8000 16000");
    EXPECT_DOUBLE_EQ(MUPAudioUtility::wavDurationWithFilePath(file("back.wav")), 2.0);
}

TEST_F(MUPAudioConversionTests, TrailingPartialFrameIsDropped) {
    const auto wav = writeToneWave("short.wav", 160 * 3 + 100);
    EXPECT_EQ(mup_wav_to_amr_file(wav.c_str(), file("short.amr").c_str(), nullptr), 3);
}

TEST_F(MUPAudioConversionTests, OneFrameDecodesToTheFortyEightByteHeaderLayout) {
    writeFile(file("one.amr"), "#!AMR\n" + mode7Frame());
    char message[100];
    ASSERT_EQ(mup_amr_to_wav_file(file("one.amr").c_str(), file("one.wav").c_str(), message), 1);
    const std::string wav = readFile(file("one.wav"));
    ASSERT_EQ(wav.size(), 48u + 320);
    const auto le32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(wav[at])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(wav[at + 1])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(wav[at + 2])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(wav[at + 3])) << 24;
    };
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(le32(4), 360u);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le32(16), 20u);
    EXPECT_EQ(le32(24), 8000u);
    EXPECT_EQ(le32(28), 16000u);
    EXPECT_EQ(le32(36), 0u);
    EXPECT_EQ(wav.substr(40, 4), "data");
    EXPECT_EQ(le32(44), 320u);
    EXPECT_EQ(pythonWaveSummary("one.wav"), "1 2 8000 160");
}

TEST_F(MUPAudioConversionTests, FramesOfAnotherModeInTheMiddleAreKept) {
    std::string amr = "#!AMR\n";
    for (int i = 0; i < 5; ++i) amr += mode7Frame();
    amr += mode0Frame();
    amr += mode0Frame();
    for (int i = 0; i < 3; ++i) amr += mode7Frame();
    writeFile(file("mixed.amr"), amr);
    plat::Error error;
    ASSERT_TRUE(MUPAudioUtility::convertAmrFile(file("mixed.amr"), file("mixed.wav"), &error)) << error.description();
    EXPECT_EQ(pythonWaveSummary("mixed.wav"), "1 2 8000 1600");
}

TEST_F(MUPAudioConversionTests, FailuresAndTheirMessages) {
    struct Case {
        const char* name;
        std::string amr;  // contents of the input; empty: no input file
        const char* description;
    };
    const std::vector<Case> cases = {
        {"missing input", "", "Unable to open amr file \n"},
        {"bad magic", "RIFF....WAVE", "Bad header"},
        {"mode above seven", "#!AMR\n" + mode7Frame() + std::string(1, '\x44') + std::string(40, '\0'),
         "Bad frame mode"},
        {"short frame", "#!AMR\n" + mode7Frame() + mode7Frame().substr(0, 20), "Short frame"},
        {"magic only", "#!AMR\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(file("in.amr"));
        if (!c.amr.empty()) writeFile(file("in.amr"), c.amr);
        writeFile(file("out.wav"), "an older file standing at the target");
        plat::Error error;
        EXPECT_FALSE(MUPAudioUtility::convertAmrFile(file("in.amr"), file("out.wav"), &error));
        EXPECT_EQ(error.domain(), "com.qj.MUPAudioUtilityErrorDomain");
        EXPECT_EQ(error.code(), -1);
        EXPECT_EQ(error.userInfo()[plat::kLocalizedDescriptionKey].asString(), c.description);
        EXPECT_FALSE(std::filesystem::exists(file("out.wav"))) << "removed when an error was asked for";
    }

    // Without an error out-parameter the target stays.
    writeFile(file("in.amr"), "nope!!");
    writeFile(file("out.wav"), "kept");
    EXPECT_FALSE(MUPAudioUtility::convertAmrFile(file("in.amr"), file("out.wav"), nullptr));
    EXPECT_EQ(readFile(file("out.wav")), "kept");
}

TEST_F(MUPAudioConversionTests, EncoderFailures) {
    char message[100];
    EXPECT_EQ(mup_wav_to_amr_file(file("absent.wav").c_str(), file("x.amr").c_str(), message), 0);
    EXPECT_STREQ(message, "Unable to open wav file\n");
    const auto wav = writeToneWave("t.wav", 800);
    EXPECT_EQ(mup_wav_to_amr_file(wav.c_str(), file("no/such/folder/x.amr").c_str(), message), 0);
    EXPECT_STREQ(message, "Unable to open amr file\n");

    // No whole frame: an empty description, and the target goes.
    writeToneWave("tiny.wav", 100);
    plat::Error error;
    EXPECT_FALSE(MUPAudioUtility::convertWavFile(file("tiny.wav"), file("tiny.amr"), &error));
    const plat::Value* description = error.userInfo().find(plat::kLocalizedDescriptionKey);
    ASSERT_TRUE(description && description->isString());
    EXPECT_EQ(description->asString(), "");
    EXPECT_FALSE(std::filesystem::exists(file("tiny.amr")));

    // A file without a data chunk ends the encoder instead of looping.
    writeFile(file("nodata.wav"), std::string("RIFF\0\0\0\0WAVEfmt \x10\0\0\0", 20) + std::string(16, '\0') +
                                      std::string("LIST\x04\0\0\0abcd", 12));
    EXPECT_EQ(mup_wav_to_amr_file(file("nodata.wav").c_str(), file("nodata.amr").c_str(), nullptr), 0);
}

TEST_F(MUPAudioConversionTests, RecordingFlag) {
    EXPECT_EQ(mup_set_audio_recording(1), 0);
    EXPECT_EQ(mup_audio_recording(), 1);
    EXPECT_EQ(mup_set_audio_recording(0), 0);
    EXPECT_EQ(mup_audio_recording(), 0);
}

// ---------------------------------------------------------------------------
// Recorder

struct RecorderLog : MUPAudioRecorderDelegate {
    std::vector<std::string> events;
    std::optional<std::string> filePath;
    std::optional<plat::Error> error;
    void audioRecorderDidBeginRecord(MUPAudioRecorder&) override { events.push_back("begin"); }
    void audioRecorderDidFinishRecording(MUPAudioRecorder&, const std::optional<std::string>& path,
                                         const std::optional<plat::Error>& e) override {
        events.push_back("finish");
        filePath = path;
        error = e;
    }
    void audioRecorderDidBeginInterruption(MUPAudioRecorder&) override { events.push_back("interruption began"); }
    void audioRecorderDidEndInterruption(MUPAudioRecorder&) override { events.push_back("interruption ended"); }
};

class MUPAudioRecorderTests : public AudioFixture {
protected:
    MUPAudioRecorderTests() { recorder_->setDelegate(log_); }

    std::shared_ptr<MUPAudioRecorder> recorder_ = MUPAudioRecorder::sharedInstance();
    std::shared_ptr<RecorderLog> log_ = std::make_shared<RecorderLog>();
};

TEST_F(MUPAudioRecorderTests, SingletonDefaultsAndSettings) {
    EXPECT_FALSE(MUPAudioRecorder::init());
    EXPECT_EQ(MUPAudioRecorder::sharedInstance(), recorder_);
    EXPECT_EQ(recorder_->minimumDuration(), 1);
    EXPECT_EQ(recorder_->maximumDuration(), 120);
    recorder_->setMaximumDuration(0.5);
    EXPECT_EQ(recorder_->maximumDuration(), 120) << "below the minimum: ignored";
    recorder_->setMinimumDuration(0.5);
    EXPECT_EQ(recorder_->minimumDuration(), 1) << "below 1: ignored";
    recorder_->setMinimumDuration(2);
    recorder_->setMaximumDuration(1.5);
    EXPECT_EQ(recorder_->maximumDuration(), 120);
    recorder_->setMaximumDuration(30);
    EXPECT_EQ(recorder_->maximumDuration(), 30);

    const auto settings = recorder_->recordSetting();
    EXPECT_EQ(settings["AVFormatIDKey"].asInt(), 0x6C70636D);
    EXPECT_EQ(settings["AVSampleRateKey"].asDouble(), 8000);
    EXPECT_EQ(settings["AVNumberOfChannelsKey"].asInt(), 1);
    EXPECT_EQ(settings["AVEncoderAudioQualityKey"].asInt(), 64);
    EXPECT_EQ(settings["AVLinearPCMBitDepthKey"].asInt(), 16);

    const std::string folder = plat::Sandbox::documentsDirectory() + "/AudioTmp";
    EXPECT_EQ(recorder_->audioDirectory(), folder);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(recorder_->uniqueFilePathWithExtension("wav"), folder + "/1700000000_000000.wav");

    MUPAudioRecorder::resetSharedInstance();
    EXPECT_NE(MUPAudioRecorder::sharedInstance(), recorder_);
}

TEST_F(MUPAudioRecorderTests, RecordsAWavAndReportsItOnTheMainThread) {
    plat::Error error;
    ASSERT_TRUE(recorder_->recordWithError(&error)) << error.description();
    EXPECT_EQ(log_->events, std::vector<std::string>{"begin"});
    EXPECT_EQ(plat::AudioSession::sharedInstance()->category(), plat::kAudioSessionCategoryPlayAndRecord);
    EXPECT_TRUE(plat::AudioSession::sharedInstance()->isActive());
    EXPECT_TRUE(recorder_->isRecording());
    advance(1.5);
    EXPECT_NEAR(recorder_->currentTime(), 1.5, 1e-6);  // clock differences at a large reading are not exact
    EXPECT_NEAR(recorder_->averagePower(), -9.03, 0.05) << "the default tone at half of full scale";
    recorder_->stop();
    EXPECT_TRUE(runUntil([&] { return log_->events.size() == 2; }));
    ASSERT_TRUE(log_->filePath);
    EXPECT_EQ(*log_->filePath, *recorder_->latestFilePath());
    EXPECT_FALSE(log_->error);
    EXPECT_EQ(pythonWaveSummary(*log_->filePath), "1 2 8000 12000");
}

TEST_F(MUPAudioRecorderTests, ARecordingOfExactlyTheMinimumIsTooShortButDelivered) {
    ASSERT_TRUE(recorder_->recordWithError(nullptr));
    advance(1.0);
    recorder_->stop();
    EXPECT_TRUE(runUntil([&] { return log_->events.size() == 2; }));
    ASSERT_TRUE(log_->error);
    EXPECT_EQ(log_->error->domain(), "com.qj.MUPAudioRecorderErrorDomain");
    EXPECT_EQ(log_->error->code(), 5);
    EXPECT_EQ(log_->error->localizedDescription(), "Audio duration is too short.");
    ASSERT_TRUE(log_->filePath);
    EXPECT_TRUE(std::filesystem::exists(*log_->filePath));
}

TEST_F(MUPAudioRecorderTests, MaximumDurationStopsTheRecording) {
    recorder_->setMaximumDuration(3);
    ASSERT_TRUE(recorder_->recordWithError(nullptr));
    advance(5);
    EXPECT_FALSE(recorder_->isRecording());
    EXPECT_TRUE(runUntil([&] { return log_->events.size() == 2; }));
    EXPECT_EQ(pythonWaveSummary(*log_->filePath), "1 2 8000 24000");
}

TEST_F(MUPAudioRecorderTests, CancelDeletesTheFileAndReportsNothing) {
    ASSERT_TRUE(recorder_->recordWithError(nullptr));
    advance(2);
    recorder_->cancel();
    EXPECT_TRUE(recorder_->isCanceled());
    runPending();
    EXPECT_EQ(log_->events, std::vector<std::string>{"begin"});
    EXPECT_FALSE(std::filesystem::exists(*recorder_->latestFilePath()));
}

TEST_F(MUPAudioRecorderTests, PauseAndResume) {
    ASSERT_TRUE(recorder_->recordWithError(nullptr));
    advance(1);
    recorder_->pause();
    EXPECT_FALSE(recorder_->isRecording());
    advance(10);
    recorder_->resume();
    advance(1);
    recorder_->stop();
    EXPECT_TRUE(runUntil([&] { return log_->events.size() == 2; }));
    EXPECT_EQ(pythonWaveSummary(*log_->filePath), "1 2 8000 16000");
}

TEST_F(MUPAudioRecorderTests, LiveConversionMatchesAnOfflineConversionOfTheFinishedWav) {
    std::optional<std::string> amrPath;
    std::optional<plat::Error> conversionError;
    bool onMain = false;
    bool called = false;
    plat::Error error;
    ASSERT_TRUE(recorder_->recordWithError(&error, [&](const std::optional<std::string>& path,
                                                       const std::optional<plat::Error>& e) {
        called = true;
        onMain = plat::MainThread::isCurrent();
        amrPath = path;
        conversionError = e;
    })) << error.description();
    EXPECT_TRUE(recorder_->isConverting());
    EXPECT_EQ(mup_audio_recording(), 1);
    advance(2.01);  // 16080 samples: 100 whole frames and 80 samples more
    recorder_->stop();
    EXPECT_EQ(mup_audio_recording(), 0);
    ASSERT_TRUE(runUntil([&] { return called; }, 30));
    EXPECT_TRUE(onMain);
    EXPECT_FALSE(recorder_->isConverting());
    ASSERT_TRUE(amrPath) << (conversionError ? conversionError->description() : "");
    EXPECT_FALSE(conversionError);

    const std::string wav = *recorder_->latestFilePath();
    EXPECT_EQ(pythonWaveSummary(wav), "1 2 8000 16080");
    const std::string live = readFile(*amrPath);
    EXPECT_EQ((live.size() - 6) / 32, 100u);
    EXPECT_EQ((live.size() - 6) % 32, 0u);
    ASSERT_EQ(mup_wav_to_amr_file(wav.c_str(), file("offline.amr").c_str(), nullptr), 100);
    EXPECT_TRUE(live == readFile(file("offline.amr"))) << "the same frames, none skipped or repeated";
}

TEST_F(MUPAudioRecorderTests, ErrorCasesInTheirOrder) {
    auto session = plat::AudioSession::sharedInstance();
    const auto expectError = [&](std::int64_t code, const char* description) {
        plat::Error error;
        EXPECT_FALSE(recorder_->recordWithError(&error));
        EXPECT_EQ(error.domain(), "com.qj.MUPAudioRecorderErrorDomain");
        EXPECT_EQ(error.code(), code);
        EXPECT_EQ(error.localizedDescription(), description);
    };

    // 2 comes first: a running recording is left alone, whatever else holds.
    ASSERT_TRUE(recorder_->recordWithError(nullptr));
    const auto running = recorder_->latestFilePath();
    plat::CaptureDevice::setDefaultDeviceAvailable(plat::MediaType::Audio, false);
    expectError(2, "Microphone is already working.");
    EXPECT_TRUE(recorder_->isRecording());
    EXPECT_EQ(recorder_->latestFilePath(), running);
    recorder_->stop();

    // 0 before 1.
    session->setRecordPermission(plat::RecordPermission::Denied);
    expectError(0, "Microphone not found.");
    plat::CaptureDevice::setDefaultDeviceAvailable(plat::MediaType::Audio, true);
    expectError(1, "Can't access microphone.");
    session->setRecordPermission(plat::RecordPermission::Granted);

    // The session's own errors.
    session->failNextActivation(plat::Error::make("session", 42, "busy"));
    plat::Error sessionError;
    EXPECT_FALSE(recorder_->recordWithError(&sessionError));
    EXPECT_EQ(sessionError.domain(), "session");
    EXPECT_EQ(sessionError.code(), 42);

    // 3 when the file cannot be made.
    recorder_->setAudioDirectory(file("no-such-folder"));
    expectError(3, "Creates an audio file at the location specified by the url fail.");
    recorder_->setAudioDirectory(folder_.path().string());

    // 4 while the previous recording's conversion has not reported yet.
    ASSERT_TRUE(recorder_->recordWithError(nullptr, [](const auto&, const auto&) {}));
    advance(0.5);
    recorder_->stop();
    expectError(4, "Audio recorder is converting file and fail to record");
    EXPECT_TRUE(runUntil([&] { return !recorder_->isConverting(); }, 30));
    EXPECT_TRUE(recorder_->recordWithError(nullptr));
    recorder_->stop();
}

TEST_F(MUPAudioRecorderTests, InterruptionsReachTheDelegate) {
    auto session = plat::AudioSession::sharedInstance();
    session->postInterruption(plat::AudioSessionInterruptionType::Began);
    EXPECT_TRUE(log_->events.empty()) << "no platform recorder yet";
    ASSERT_TRUE(recorder_->recordWithError(nullptr));
    advance(2);
    session->postInterruption(plat::AudioSessionInterruptionType::Began);
    session->postInterruption(plat::AudioSessionInterruptionType::Ended);
    plat::Dictionary other;
    other.set(plat::kAudioSessionInterruptionTypeKey, plat::Value(2));
    plat::NotificationCenter::defaultCenter().post(plat::kAudioSessionInterruptionNotification, session,
                                                   plat::Value(other));
    EXPECT_TRUE(runUntil([&] { return log_->events.size() == 4; }));
    EXPECT_EQ(log_->events, (std::vector<std::string>{"begin", "interruption began", "interruption ended", "finish"}));
}

TEST_F(MUPAudioRecorderTests, PermissionPromptStillOpenCountsAsAllowed) {
    auto session = plat::AudioSession::sharedInstance();
    EXPECT_TRUE(mup_canRecord());
    EXPECT_EQ(session->pendingRecordPermissionRequests(), 1u);
    session->answerRecordPermissionPrompt(false);
    runPending();
    EXPECT_FALSE(mup_canRecord());
    session->setRecordPermission(plat::RecordPermission::Granted);
    EXPECT_TRUE(mup_canRecord());
}

// ---------------------------------------------------------------------------
// Player

struct PlayerLog : MUPAudioPlayerDelegate {
    std::vector<std::string> events;
    void audioPlayerDidFinishPlaying(MUPAudioPlayer&, bool success) override {
        events.push_back(success ? "finished" : "failed");
    }
    void audioPlayerDidBeginInterruption(MUPAudioPlayer&) override { events.push_back("interruption began"); }
    void audioPlayerDidEndInterruption(MUPAudioPlayer&) override { events.push_back("interruption ended"); }
};

class MUPAudioPlayerTests : public AudioFixture {
protected:
    MUPAudioPlayerTests() { player_->setDelegate(log_); }

    std::shared_ptr<MUPAudioPlayer> player_ = MUPAudioPlayer::sharedInstance();
    std::shared_ptr<PlayerLog> log_ = std::make_shared<PlayerLog>();
};

TEST_F(MUPAudioPlayerTests, PlaysAConvertedVoiceMessageToTheEnd) {
    const auto wav = writeToneWave("tone.wav", 16000);
    ASSERT_TRUE(MUPAudioUtility::convertWavFile(wav, file("tone.amr"), nullptr));
    ASSERT_TRUE(MUPAudioUtility::convertAmrFile(file("tone.amr"), file("voice.wav"), nullptr));

    plat::Error error;
    ASSERT_TRUE(player_->playAudioWithURL(file("voice.wav"), &error)) << error.description();
    auto session = plat::AudioSession::sharedInstance();
    EXPECT_EQ(session->category(), plat::kAudioSessionCategoryPlayAndRecord);
    EXPECT_EQ(session->currentRoute().outputs[0].portType, plat::kAudioSessionPortBuiltInSpeaker);
    EXPECT_TRUE(player_->isPlaying());
    advance(1.2);
    EXPECT_NEAR(player_->currentTime(), 1.2, 1e-9);
    advance(0.8);
    EXPECT_EQ(log_->events, std::vector<std::string>{"finished"});
    EXPECT_FALSE(player_->isPlaying());
}

TEST_F(MUPAudioPlayerTests, HeadphonesKeepTheirRouteAndOutputTypesSwitch) {
    auto session = plat::AudioSession::sharedInstance();
    session->setHeadphonesPluggedIn(true);
    const auto wav = writeToneWave("tone.wav", 800);
    ASSERT_TRUE(player_->setURL(wav, nullptr));
    EXPECT_EQ(session->outputOverride(), plat::AudioSessionPortOverride::None);
    EXPECT_TRUE(mup_isHeadsetPluggedIn());
    session->setHeadphonesPluggedIn(false);
    EXPECT_FALSE(mup_isHeadsetPluggedIn());

    EXPECT_TRUE(player_->switchToOutputType(1, nullptr));
    EXPECT_EQ(session->currentRoute().outputs[0].portType, plat::kAudioSessionPortBuiltInSpeaker);
    EXPECT_TRUE(player_->switchToOutputType(0, nullptr));
    EXPECT_EQ(session->currentRoute().outputs[0].portType, plat::kAudioSessionPortBuiltInReceiver);
    session->failNextOutputOverride(plat::Error::make("session", 9, "no"));
    plat::Error error;
    EXPECT_FALSE(player_->switchToOutputType(1, &error));
    EXPECT_EQ(error.code(), 9);
}

TEST_F(MUPAudioPlayerTests, LoadingAnotherFileStopsTheCurrentOne) {
    const auto first = writeToneWave("first.wav", 8000);
    ASSERT_TRUE(player_->playAudioWithURL(first, nullptr));
    auto firstPlayer = player_->player();
    advance(0.5);
    plat::Error error;
    EXPECT_FALSE(player_->setURL(file("absent.wav"), &error));
    EXPECT_FALSE(firstPlayer->isPlaying());
    EXPECT_FALSE(player_->player());
    EXPECT_FALSE(player_->play());
    advance(2);
    EXPECT_TRUE(log_->events.empty());
}

TEST_F(MUPAudioPlayerTests, InterruptionWhilePlaying) {
    const auto wav = writeToneWave("tone.wav", 8000);
    ASSERT_TRUE(player_->playAudioWithURL(wav, nullptr));
    plat::AudioSession::sharedInstance()->postInterruption(plat::AudioSessionInterruptionType::Began);
    EXPECT_EQ(log_->events, std::vector<std::string>{"interruption began"});
    EXPECT_FALSE(player_->isPlaying()) << "the platform player paused";
}

}  // namespace
