// The press-to-talk overlay over the real shared recorder, fed by the
// platform's sample source at set loudness; the record button of an input bar
// is pressed, dragged and released through the test driver.

#include <cmath>
#include <filesystem>

#include "MUPFoundation/MUPAmrFileCodec.h"
#include "UiKitTestSupport.h"
#include "plat/AudioSession.h"
#include "plat/Bundle.h"
#include "plat/Button.h"
#include "plat/CaptureDevice.h"
#include "plat/TestDriver.h"
#include "ui-kit/AudioRecording/MUIAudioRecordingView.h"
#include "ui-kit/Categories/UIColor+MUIHexColors.h"

namespace {

using uikit_test::UiKitTest;

class RecordingViewLog : public MUIAudioRecordingViewDelegate {
public:
    void audioRecordingViewDidBeginRecord(MUIAudioRecordingView&) override { events.push_back("begin"); }
    void audioRecordingViewDidEndRecord(MUIAudioRecordingView&, const std::optional<std::string>& path) override {
        events.push_back("end");
        filePath = path;
    }
    void audioRecordingViewFailed(const plat::Error& e) override {
        events.push_back("failed " + std::to_string(e.code()));
    }
    std::vector<std::string> events;
    std::optional<std::string> filePath;
};

// The amplitude of a tone whose average power is `decibels` (full scale at most).
double amplitudeFor(double decibels) { return std::min(1.0, std::pow(10.0, decibels / 20) * std::sqrt(2.0)); }

class AudioRecordingTest : public UiKitTest {
protected:
    void SetUp() override {
        UiKitTest::SetUp();
        plat::Bundle::setMainBundlePath(std::string(APP_SOURCE_DIR) + "/bundle");
        plat::AudioSession::resetSharedInstance();
        plat::CaptureDevice::reset();
        MUPAudioRecorder::resetSharedInstance();
        setLoudness(-20);
        window_ = showWindow();
        screen_ = window_->rootViewController()->view();
        overlay_ = MUIAudioRecordingView::initWithParentView(screen_);
        overlay_->setAlarmLabelY(0);
        overlay_->setMaxDurtion(120);
        overlay_->setMinDurtion(1);
        log_ = std::make_shared<RecordingViewLog>();
        overlay_->setDelegate(log_);
        // The input bar's record button, wired as the chat screen wires it.
        button_ = std::make_shared<plat::Button>(plat::Rect(60, 500, 200, 44));
        button_->setTitle("Hold to talk");
        button_->setBackgroundColor(plat::Color::lightGray());
        screen_->addSubview(button_);
        std::weak_ptr<MUIAudioRecordingView> weak = overlay_;
        auto on = [weak](void (*action)(MUIAudioRecordingView&)) {
            return [weak, action](plat::Control&) {
                if (auto o = weak.lock()) action(*o);
            };
        };
        button_->addAction(on([](MUIAudioRecordingView& o) { o.beginRecord(); }), plat::ControlEvents::TouchDown);
        button_->addAction(on([](MUIAudioRecordingView& o) { o.showCancelView(true); }),
                           plat::ControlEvents::TouchDragExit);
        button_->addAction(on([](MUIAudioRecordingView& o) { o.showCancelView(false); }),
                           plat::ControlEvents::TouchDragEnter);
        button_->addAction(on([](MUIAudioRecordingView& o) { o.cancelRecord(); }), plat::ControlEvents::TouchUpOutside);
        button_->addAction(on([](MUIAudioRecordingView& o) { o.endRecord(); }), plat::ControlEvents::TouchUpInside);
        plat::test::runPending();
    }
    void TearDown() override {
        plat::test::runPending();
        overlay_.reset();
        MUPAudioRecorder::resetSharedInstance();
        plat::AudioSession::resetSharedInstance();
        plat::CaptureDevice::reset();
        mup_set_audio_recording(0);
        plat::Bundle::setMainBundlePath("");
        UiKitTest::TearDown();
    }
    void setLoudness(double decibels) {
        const double amplitude = amplitudeFor(decibels);
        plat::CaptureDevice::setAudioSourceFactory([amplitude](double rate) {
            return std::make_unique<plat::ToneSampleSource>(rate, plat::ToneSampleSource::kDefaultFrequency, amplitude);
        });
    }
    // Presses the record button and holds it for `seconds`.
    void pressAndHold(double seconds) {
        driver_.touchDown(plat::Point(160, 522));
        plat::test::advance(seconds);
        plat::test::runPending();
    }
    std::vector<double> barAlphas() const {
        std::vector<double> out;
        for (auto& bar : overlay_->voiceViewArray()) out.push_back(bar->alpha());
        return out;
    }
    static std::string waveSummary(const std::string& path) {
        const auto run =
            plat::test::runProgram({"python3", "-c",
                                    "import wave,sys\nw = wave.open(sys.argv[1], 'rb')\n"
                                    "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes())",
                                    path});
        EXPECT_TRUE(run.succeeded()) << run.output;
        return run.trimmedOutput();
    }

    std::shared_ptr<plat::Window> window_;
    std::shared_ptr<plat::View> screen_;
    std::shared_ptr<MUIAudioRecordingView> overlay_;
    std::shared_ptr<RecordingViewLog> log_;
    std::shared_ptr<plat::Button> button_;
    plat::TestDriver driver_;
};

TEST_F(AudioRecordingTest, LevelsToBars) {
    // The rule on its own, at the edges of its table.
    const std::pair<double, int> table[] = {{0, 3},     {-11.25, 3}, {-11.3, 2}, {-22.5, 2},   {-33.75, 1},
                                            {-33.8, 0}, {-45, 0},    {-56.2, 0}, {-56.25, -1}, {-60, -1}};
    for (auto [db, level] : table)
        EXPECT_EQ(MUIAudioRecordingView::levelForVolume(db) < 0 ? -1 : MUIAudioRecordingView::levelForVolume(db), level)
            << db;

    // Through the recorder at set loudness.
    const std::pair<double, std::vector<double>> cases[] = {
        {-45, {1, 0, 0, 0}}, {-60, {0, 0, 0, 0}}, {0, {1, 1, 1, 1}}, {-30, {1, 1, 0, 0}}};
    for (const auto& [db, bars] : cases) {
        setLoudness(db);
        pressAndHold(0.3);
        EXPECT_EQ(overlay_->recordingStatus(), 2);
        EXPECT_FALSE(overlay_->isHidden());
        EXPECT_NEAR(overlay_->recordingVolume(), std::min(db, -3.01), 0.1) << "full scale is the loudest a tone gets";
        EXPECT_EQ(barAlphas(), bars) << db << " dB";
        if (db == -30) {
            const std::string path = renderKeyWindow("voice-recording-two-bars");
            EXPECT_TRUE(driver_.findByText("Slide to cancel"));
        }
        driver_.touchMove(plat::Point(160, 300));
        driver_.touchUp();
        plat::test::runPending();
    }
}

TEST_F(AudioRecordingTest, ReleaseInsideAfterOneAndAHalfSecondsDeliversTheFile) {
    pressAndHold(0.02);
    EXPECT_TRUE(plat::Application::shared().isIdleTimerDisabled());
    EXPECT_EQ(log_->events, std::vector<std::string>{"begin"});
    plat::test::advance(1.48);
    plat::test::runPending();
    EXPECT_EQ(overlay_->durationLabel()->text(), "1/120\"");
    driver_.touchUp();
    EXPECT_TRUE(plat::test::runUntil([&] { return log_->events.size() == 2; }));
    EXPECT_EQ(log_->events.back(), "end");
    ASSERT_TRUE(log_->filePath);
    EXPECT_EQ(waveSummary(*log_->filePath), "1 2 8000 12000");
    EXPECT_TRUE(overlay_->isHidden());
    EXPECT_FALSE(plat::Application::shared().isIdleTimerDisabled());
    EXPECT_FALSE(overlay_->isUserInteractionEnabled());
}

TEST_F(AudioRecordingTest, ReleaseBeforeTheFirstTickReportsOnlyTheRecordersError) {
    pressAndHold(0.03);
    driver_.touchUp();
    plat::test::runUntil([&] { return log_->events.size() == 2; });
    EXPECT_EQ(log_->events, (std::vector<std::string>{"begin", "failed 5"}));
    EXPECT_FALSE(log_->filePath);
}

TEST_F(AudioRecordingTest, DragOutAndReleaseCancelsAndDeletesTheFile) {
    pressAndHold(1.2);
    driver_.touchMove(plat::Point(160, 300), 4, 0.2);
    EXPECT_FALSE(overlay_->cancelView()->isHidden());
    EXPECT_TRUE(overlay_->backgroundView()->isHidden());
    renderKeyWindow("voice-cancel-bubble");
    EXPECT_TRUE(driver_.findByText("Release to cancel"));
    auto recorder = MUPAudioRecorder::sharedInstance();
    const auto file = recorder->latestFilePath();
    driver_.touchUp();
    plat::test::advance(0.5);
    plat::test::runPending();
    EXPECT_EQ(log_->events, std::vector<std::string>{"begin"});
    ASSERT_TRUE(file);
    EXPECT_FALSE(std::filesystem::exists(*file));
    EXPECT_TRUE(overlay_->isHidden());
    EXPECT_FALSE(plat::Application::shared().isIdleTimerDisabled());
}

TEST_F(AudioRecordingTest, DragOutAndBackInShowsTheRecordingBubbleStillMoving) {
    setLoudness(-30);
    pressAndHold(0.5);
    driver_.touchMove(plat::Point(160, 300), 4, 0.2);
    EXPECT_TRUE(overlay_->backgroundView()->isHidden());
    setLoudness(-5);
    driver_.touchMove(plat::Point(160, 522), 4, 0.2);
    EXPECT_FALSE(overlay_->backgroundView()->isHidden());
    EXPECT_TRUE(overlay_->cancelView()->isHidden());
    const double before = overlay_->duration();
    plat::test::advance(0.2);
    plat::test::runPending();
    EXPECT_GT(overlay_->duration(), before) << "the level tick keeps running";
    EXPECT_EQ(barAlphas(), (std::vector<double>{1, 1, 0, 0}));
    driver_.touchUp();
}

TEST_F(AudioRecordingTest, CountdownBlinksAndTheMaximumDeliversTheFile) {
    overlay_->setMaxDurtion(12);
    pressAndHold(1.9);
    EXPECT_FALSE(overlay_->alarmLabel()) << "not before 10 s remain";
    plat::test::advance(0.12);  // 2.02 s: 9.98 s remain
    plat::test::runPending();
    ASSERT_TRUE(overlay_->alarmLabel());
    EXPECT_EQ(overlay_->alarmLabel()->text(), "Recording ends in 10 s");
    EXPECT_EQ(overlay_->alarmLabel()->frame(), plat::Rect(0, 0, overlay_->bounds().size.width, 40));
    // Colours by half seconds: round(2 x elapsed) odd is orange, even is red.
    std::vector<std::string> colours;
    for (double t : {2.28, 2.78, 3.28}) {
        plat::test::advance(t - overlay_->duration());
        plat::test::runPending();
        const long halves = std::lround(static_cast<float>(overlay_->duration() * 2));
        const auto bg = overlay_->alarmLabel()->backgroundColor();
        ASSERT_TRUE(bg);
        EXPECT_EQ(*bg, *mui_colorWithHexString(halves % 2 == 1 ? "fd7d00" : "fd3000"));
        colours.push_back(halves % 2 == 1 ? "orange" : "red");
    }
    EXPECT_EQ(colours, (std::vector<std::string>{"orange", "red", "orange"}));
    renderKeyWindow("voice-countdown-strip");
    plat::test::advance(9);
    plat::test::runUntil([&] { return log_->events.size() == 2; });
    EXPECT_EQ(log_->events.back(), "end");
    ASSERT_TRUE(log_->filePath);
    EXPECT_EQ(waveSummary(*log_->filePath), "1 2 8000 96000");
    EXPECT_FALSE(overlay_->alarmLabel());
    driver_.touchUp();
}

TEST_F(AudioRecordingTest, InterruptionEndingDuringARecordingHidesAndReportsNoFile) {
    pressAndHold(1.5);
    plat::AudioSession::sharedInstance()->postInterruption(plat::AudioSessionInterruptionType::Ended);
    plat::test::runPending();
    EXPECT_TRUE(overlay_->isHidden());
    EXPECT_TRUE(overlay_->recordingFailed());
    EXPECT_FALSE(plat::Application::shared().isIdleTimerDisabled());
    driver_.touchUp();
    plat::test::advance(0.5);
    plat::test::runPending();
    for (auto& e : log_->events) EXPECT_NE(e, "end");
}

TEST_F(AudioRecordingTest, EachOverlayClaimsTheSharedRecorderWhenItRecords) {
    auto other = MUIAudioRecordingView::initWithParentView(screen_);
    auto recorder = MUPAudioRecorder::sharedInstance();
    EXPECT_EQ(recorder->delegate().get(), static_cast<MUPAudioRecorderDelegate*>(other.get()));
    pressAndHold(0.1);
    EXPECT_EQ(recorder->delegate().get(), static_cast<MUPAudioRecorderDelegate*>(overlay_.get()));
    EXPECT_EQ(log_->events, std::vector<std::string>{"begin"});
    driver_.touchMove(plat::Point(160, 300));
    driver_.touchUp();
    // A delegate that is gone is skipped.
    log_.reset();
    pressAndHold(1.2);
    driver_.touchUp();
    plat::test::advance(0.5);
    plat::test::runPending();
    EXPECT_TRUE(overlay_->isHidden());
}

}  // namespace
