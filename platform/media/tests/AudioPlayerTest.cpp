#include <gtest/gtest.h>

#include <vector>

#include "MediaFixture.h"
#include "plat/AudioPlayer.h"

namespace plat::test {
namespace {

struct EndLog : AudioPlayerDelegate {
    std::vector<bool> ends;
    void audioPlayerDidFinishPlaying(AudioPlayer&, bool successfully) override { ends.push_back(successfully); }
};

class AudioPlayerTest : public MediaFixture {
protected:
    // A WAV written by python3's wave module.
    std::string writeWave(const std::string& name, int channels, int rate, int frames) {
        const auto run = runPython(folder_,
                                   "import wave\n"
                                   "w = wave.open('" +
                                       name +
                                       "', 'wb')\n"
                                       "w.setnchannels(" +
                                       std::to_string(channels) +
                                       ")\n"
                                       "w.setsampwidth(2)\n"
                                       "w.setframerate(" +
                                       std::to_string(rate) +
                                       ")\n"
                                       "w.writeframes(bytes(" +
                                       std::to_string(frames * channels * 2) +
                                       "))\n"
                                       "w.close()\n");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return folder_.file(name);
    }

    std::shared_ptr<AudioPlayer> load(const std::string& path) {
        Error error;
        auto player = AudioPlayer::initWithContentsOfURL(path, &error);
        EXPECT_TRUE(player) << error.description();
        if (player) player->setDelegate(log_);
        return player;
    }

    std::shared_ptr<EndLog> log_ = std::make_shared<EndLog>();
};

TEST_F(AudioPlayerTest, PlaysToTheEndOnTheClock) {
    auto player = load(writeWave("one.wav", 1, 8000, 8000));
    EXPECT_DOUBLE_EQ(player->duration(), 1.0);
    ASSERT_TRUE(player->play());
    EXPECT_TRUE(player->isPlaying());
    advance(0.4);
    EXPECT_NEAR(player->currentTime(), 0.4, 1e-9);
    EXPECT_TRUE(log_->ends.empty());
    advance(0.6);
    EXPECT_EQ(log_->ends, std::vector<bool>{true});
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->currentTime(), 0);
}

TEST_F(AudioPlayerTest, PauseHoldsThePositionAndSeekingMovesTheEnd) {
    auto player = load(writeWave("stereo.wav", 2, 16000, 32000));
    EXPECT_DOUBLE_EQ(player->duration(), 2.0);
    EXPECT_EQ(player->numberOfChannels(), 2);
    ASSERT_TRUE(player->play());
    advance(0.5);
    player->pause();
    advance(5.0);
    EXPECT_NEAR(player->currentTime(), 0.5, 1e-9);
    EXPECT_TRUE(log_->ends.empty());
    ASSERT_TRUE(player->play());
    player->setCurrentTime(1.5);
    advance(0.49);
    EXPECT_TRUE(log_->ends.empty());
    advance(0.01);
    EXPECT_EQ(log_->ends.size(), 1u);
}

TEST_F(AudioPlayerTest, PlayAtTimeWaitsForTheDeviceTime) {
    auto player = load(writeWave("one.wav", 1, 8000, 8000));
    ASSERT_TRUE(player->playAtTime(player->deviceCurrentTime() + 1.0));
    EXPECT_TRUE(player->isPlaying());
    advance(1.0);
    EXPECT_EQ(player->currentTime(), 0);
    advance(0.5);
    EXPECT_NEAR(player->currentTime(), 0.5, 1e-9);
    advance(0.5);
    EXPECT_EQ(log_->ends.size(), 1u);
}

TEST_F(AudioPlayerTest, InterruptionPausesAndStopKeepsQuiet) {
    auto player = load(writeWave("one.wav", 1, 8000, 8000));
    ASSERT_TRUE(player->play());
    advance(0.25);
    session()->postInterruption(AudioSessionInterruptionType::Began);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_NEAR(player->currentTime(), 0.25, 1e-9);
    ASSERT_TRUE(player->play());
    player->stop();
    advance(2.0);
    EXPECT_TRUE(log_->ends.empty()) << "a stopped player does not report an end";
}

TEST_F(AudioPlayerTest, RefusesWhatIsNotAWav) {
    Error error;
    EXPECT_FALSE(AudioPlayer::initWithContentsOfURL(folder_.file("absent.wav"), &error));
    EXPECT_EQ(error.domain(), kPOSIXErrorDomain);
    writeFile(folder_.file("voice.amr"), "#!AMR\n");
    EXPECT_FALSE(AudioPlayer::initWithContentsOfURL(folder_.file("voice.amr"), &error));
    EXPECT_EQ(error.domain(), "NSOSStatusErrorDomain");
}

}  // namespace
}  // namespace plat::test
