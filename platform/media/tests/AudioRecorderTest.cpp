#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "MediaFixture.h"
#include "plat/AudioRecorder.h"
#include "plat/AudioSettings.h"
#include "plat/MediaError.h"

namespace plat::test {
namespace {

struct FinishLog : AudioRecorderDelegate {
    std::vector<bool> finishes;
    std::vector<Error> encodeErrors;
    void audioRecorderDidFinishRecording(AudioRecorder&, bool successfully) override {
        finishes.push_back(successfully);
    }
    void audioRecorderEncodeErrorDidOccur(AudioRecorder&, const Error& error) override {
        encodeErrors.push_back(error);
    }
};

// Counts up from 0, one step per sample: shows that no sample is lost or repeated.
class RampSource : public AudioSampleSource {
public:
    void read(std::span<std::int16_t> out) override {
        for (auto& s : out) s = static_cast<std::int16_t>(next_++ % 30000);
    }

private:
    std::int64_t next_ = 0;
};

Dictionary voiceSettings(std::int64_t channels = 1) {
    return Dictionary{{kAVFormatIDKey, Value(kAudioFormatLinearPCM)},
                      {kAVSampleRateKey, Value(8000.0)},
                      {kAVNumberOfChannelsKey, Value(channels)},
                      {kAVEncoderAudioQualityKey, Value(static_cast<std::int64_t>(AudioQuality::Medium))},
                      {kAVLinearPCMBitDepthKey, Value(std::int64_t{16})}};
}

class AudioRecorderTest : public MediaFixture {
protected:
    AudioRecorderTest() { EXPECT_TRUE(session()->setCategory(kAudioSessionCategoryPlayAndRecord).ok()); }

    std::shared_ptr<AudioRecorder> makeRecorder(const std::string& name = "voice.wav", std::int64_t channels = 1) {
        Error error;
        auto recorder = AudioRecorder::initWithURL(folder_.file(name), voiceSettings(channels), &error);
        EXPECT_TRUE(recorder) << error.description();
        if (recorder) recorder->setDelegate(log_);
        return recorder;
    }

    // What python3's wave module reads: "channels width rate frames".
    std::string waveSummary(const std::string& name) {
        const auto run = runPython(folder_,
                                   "import wave\n"
                                   "w = wave.open('" +
                                       name +
                                       "', 'rb')\n"
                                       "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes())\n");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return run.output.substr(0, run.output.find('\n'));
    }

    std::shared_ptr<FinishLog> log_ = std::make_shared<FinishLog>();
};

TEST_F(AudioRecorderTest, RecordsTheToneForTheTimeThatPassed) {
    auto recorder = makeRecorder();
    ASSERT_TRUE(recorder->record());
    EXPECT_TRUE(recorder->isRecording());
    advance(2.0);
    EXPECT_NEAR(recorder->currentTime(), 2.0, 1e-6);  // clock differences at a large reading are not exact
    recorder->stop();
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(recorder->currentTime(), 0);
    EXPECT_TRUE(log_->finishes.empty()) << "the delegate hears of the end after stop() returned";
    runPending();
    EXPECT_EQ(log_->finishes, std::vector<bool>{true});
    EXPECT_EQ(waveSummary("voice.wav"), "1 2 8000 16000");

    // The samples are the default tone: 440 Hz at half of full scale.
    const auto run = runPython(folder_,
                               "import wave, struct, math\n"
                               "w = wave.open('voice.wav', 'rb')\n"
                               "s = struct.unpack('<16000h', w.readframes(16000))\n"
                               "e = [round(math.sin(2*math.pi*440*i/8000)*0.5*32767) for i in range(16000)]\n"
                               "print(max(abs(a-b) for a, b in zip(s, e)))\n");
    EXPECT_EQ(run.output, "0\n");
}

TEST_F(AudioRecorderTest, SamplesAreOnDiskWhileRecording) {
    CaptureDevice::setAudioSourceFactory([](double) { return std::make_unique<RampSource>(); });
    auto recorder = makeRecorder();
    ASSERT_TRUE(recorder->record());
    advance(0.5);
    EXPECT_EQ(std::filesystem::file_size(folder_.file("voice.wav")), 44u + 4000u * 2);
    EXPECT_EQ(recorder->framesWritten(), 4000u);
    advance(0.25);
    recorder->stop();
    const auto run = runPython(folder_,
                               "import wave, struct\n"
                               "w = wave.open('voice.wav', 'rb')\n"
                               "n = w.getnframes()\n"
                               "s = struct.unpack('<%dh' % n, w.readframes(n))\n"
                               "print(n, s == tuple(range(n)))\n");
    EXPECT_EQ(run.output, "6000 True\n");
}

TEST_F(AudioRecorderTest, DurationLimitEndsTheRecordingByItself) {
    auto recorder = makeRecorder();
    ASSERT_TRUE(recorder->recordForDuration(1.03));
    advance(1.0);
    EXPECT_TRUE(recorder->isRecording());
    advance(1.0);
    EXPECT_FALSE(recorder->isRecording());
    runPending();
    EXPECT_EQ(log_->finishes, std::vector<bool>{true});
    EXPECT_EQ(waveSummary("voice.wav"), "1 2 8000 8240");
    recorder->stop();  // already ended: no second report
    runPending();
    EXPECT_EQ(log_->finishes.size(), 1u);
}

TEST_F(AudioRecorderTest, PauseDoesNotCountAndResumeContinues) {
    CaptureDevice::setAudioSourceFactory([](double) { return std::make_unique<RampSource>(); });
    auto recorder = makeRecorder();
    ASSERT_TRUE(recorder->record());
    advance(0.5);
    recorder->pause();
    EXPECT_FALSE(recorder->isRecording());
    advance(1.0);
    EXPECT_NEAR(recorder->currentTime(), 0.5, 1e-6);  // clock differences at a large reading are not exact
    ASSERT_TRUE(recorder->record());
    advance(0.5);
    recorder->stop();
    const auto run = runPython(folder_,
                               "import wave, struct\n"
                               "w = wave.open('voice.wav', 'rb')\n"
                               "n = w.getnframes()\n"
                               "print(n, struct.unpack('<%dh' % n, w.readframes(n)) == tuple(range(n)))\n");
    EXPECT_EQ(run.output, "8000 True\n");
}

TEST_F(AudioRecorderTest, MetersMeasureTheLatestSamples) {
    auto recorder = makeRecorder();
    EXPECT_EQ(recorder->averagePowerForChannel(0), AudioRecorder::kSilenceDecibels);
    recorder->setMeteringEnabled(true);
    ASSERT_TRUE(recorder->record());
    advance(0.5);
    recorder->updateMeters();
    // A sine at half of full scale: peak 20·log10(0.5), average (RMS) 3 dB lower.
    EXPECT_NEAR(recorder->peakPowerForChannel(0), -6.02, 0.05);
    EXPECT_NEAR(recorder->averagePowerForChannel(0), -9.03, 0.05);
    EXPECT_EQ(recorder->averagePowerForChannel(1), AudioRecorder::kSilenceDecibels) << "mono has one channel";
    recorder->stop();
}

TEST_F(AudioRecorderTest, DeniedPermissionRecordsSilence) {
    session()->setRecordPermission(RecordPermission::Denied);
    auto recorder = makeRecorder();
    recorder->setMeteringEnabled(true);
    ASSERT_TRUE(recorder->record());
    advance(0.2);
    recorder->updateMeters();
    EXPECT_EQ(recorder->peakPowerForChannel(0), AudioRecorder::kSilenceDecibels);
    recorder->stop();
    EXPECT_EQ(waveSummary("voice.wav"), "1 2 8000 1600");
}

TEST_F(AudioRecorderTest, StereoRepeatsTheInputOnBothChannels) {
    auto recorder = makeRecorder("stereo.wav", 2);
    ASSERT_TRUE(recorder->record());
    advance(0.1);
    recorder->stop();
    EXPECT_EQ(waveSummary("stereo.wav"), "2 2 8000 800");
}

TEST_F(AudioRecorderTest, InterruptionEndsTheRecording) {
    auto recorder = makeRecorder();
    ASSERT_TRUE(recorder->record());
    advance(0.3);
    session()->postInterruption(AudioSessionInterruptionType::Began);
    EXPECT_FALSE(recorder->isRecording());
    runPending();
    EXPECT_EQ(log_->finishes, std::vector<bool>{true});
    EXPECT_EQ(waveSummary("voice.wav"), "1 2 8000 2400");
}

TEST_F(AudioRecorderTest, RefusalsAndFailures) {
    Error error;
    const Dictionary compressed{{kAVFormatIDKey, Value(std::int64_t{0x61616320})}};  // 'aac '
    EXPECT_FALSE(AudioRecorder::initWithURL(folder_.file("a.wav"), compressed, &error));
    EXPECT_EQ(error.code(), static_cast<std::int64_t>(MediaStatus::UnsupportedFormat));
    EXPECT_FALSE(
        AudioRecorder::initWithURL(folder_.file("a.wav"), Dictionary{{kAVLinearPCMBitDepthKey, Value(8)}}, nullptr));
    EXPECT_FALSE(
        AudioRecorder::initWithURL(folder_.file("a.wav"), Dictionary{{kAVNumberOfChannelsKey, Value(3)}}, nullptr));

    auto nowhere = makeRecorder("missing-folder/voice.wav");
    EXPECT_FALSE(nowhere->prepareToRecord());
    EXPECT_FALSE(nowhere->record());

    auto recorder = makeRecorder();
    ASSERT_TRUE(session()->setCategory(kAudioSessionCategoryPlayback).ok());
    EXPECT_FALSE(recorder->record()) << "the session's category must allow recording";
    ASSERT_TRUE(session()->setCategory(kAudioSessionCategoryRecord).ok());
    ASSERT_TRUE(recorder->record());
    EXPECT_FALSE(recorder->deleteRecording()) << "refused while recording";
    recorder->stop();
    EXPECT_TRUE(recorder->deleteRecording());
    EXPECT_FALSE(std::filesystem::exists(folder_.file("voice.wav")));
}

TEST_F(AudioRecorderTest, RecordingAgainStartsAFreshFile) {
    auto recorder = makeRecorder();
    ASSERT_TRUE(recorder->record());
    advance(1.0);
    recorder->stop();
    ASSERT_TRUE(recorder->record());
    advance(0.25);
    recorder->stop();
    EXPECT_EQ(waveSummary("voice.wav"), "1 2 8000 2000");
}

}  // namespace
}  // namespace plat::test
