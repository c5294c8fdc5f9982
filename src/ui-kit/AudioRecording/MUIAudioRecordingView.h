#pragma once
// The press-to-talk overlay of voice input. While the record button is held it
// shows a bubble with a microphone, four level bars following the loudness,
// the elapsed and maximum seconds and a slide-to-cancel hint; with the finger
// outside the button a cancel bubble instead; in the last ten seconds a
// blinking countdown strip. It drives the application's one shared recorder
// (claiming its delegate at each start) and reports to its own delegate.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MUPFoundation/MUPAudioRecorder.h"
#include "plat/Bundle.h"
#include "plat/Error.h"
#include "plat/ImageView.h"
#include "plat/Label.h"
#include "plat/Timer.h"
#include "plat/View.h"

class MUIAudioRecordingView;

/// Every method is optional.
class MUIAudioRecordingViewDelegate {
public:
    virtual ~MUIAudioRecordingViewDelegate() = default;
    virtual void audioRecordingViewDidBeginRecord(MUIAudioRecordingView& view) {}
    /// A recording ended without error and was not marked failed; the path is absent when the recorder gave no file.
    virtual void audioRecordingViewDidEndRecord(MUIAudioRecordingView& view,
                                                const std::optional<std::string>& audioFilePath) {}
    /// The recorder could not start, or reported an error at the end (for example too short).
    virtual void audioRecordingViewFailed(const plat::Error& error) {}
};

/// The widget's bundle, texts and images.
class MUIAudioRecordingViewLogic {
public:
    static constexpr const char* kBundleFolder = "MUIAudioRecordingViewBundle.bundle";
    static std::shared_ptr<plat::Bundle> resourceBundle();
    static std::string localizedStringForKey(std::string_view key);
    /// "MUIAudioRecordingViewBundle.bundle/<file>" of the application.
    static std::shared_ptr<plat::Image> imageNamed(const std::string& file);
};

/// The bubble shown while the finger is outside the record button.
class MUIAudioRecordingCancelView : public plat::View {
public:
    explicit MUIAudioRecordingCancelView(const plat::Rect& frame);
    static std::shared_ptr<MUIAudioRecordingCancelView> initWithFrame(const plat::Rect& frame);
    std::string className() const override { return "MUIAudioRecordingCancelView"; }
    std::shared_ptr<plat::ImageView> backgroundView() const { return backgroundView_.lock(); }
    std::shared_ptr<plat::ImageView> recordImgView() const { return recordImgView_.lock(); }
    std::shared_ptr<plat::Label> warnLable() const { return warnLable_.lock(); }

private:
    void build();
    std::weak_ptr<plat::ImageView> backgroundView_;
    std::weak_ptr<plat::ImageView> recordImgView_;
    std::weak_ptr<plat::Label> warnLable_;
};

/// A small sound-wave image for a voice message being played (started and stopped by its cell).
class MUIAudioPlayingAnimationImageView : public plat::ImageView {
public:
    MUIAudioPlayingAnimationImageView(const plat::Rect& frame, long alignment);
    std::string className() const override { return "MUIAudioPlayingAnimationImageView"; }
    long alignment() const { return alignment_; }

private:
    long alignment_;
};

class MUIAudioRecordingView : public plat::View, public MUPAudioRecorderDelegate {
public:
    static constexpr double kLevelInterval = 0.04;
    static constexpr double kBarAnimationDuration = 0.2;
    static constexpr double kCountdownSeconds = 10.000001;
    static constexpr double kBubbleWidth = 111;
    static constexpr double kBubbleHeight = 109;

    explicit MUIAudioRecordingView(const plat::Rect& frame);
    /// The overlay with a zero frame, added to `parent` (how screens make it).
    static std::shared_ptr<MUIAudioRecordingView> initWithParentView(const std::shared_ptr<plat::View>& parent);
    static std::shared_ptr<MUIAudioRecordingView> initWithFrame(const plat::Rect& frame);
    std::string className() const override { return "MUIAudioRecordingView"; }

    void beginRecord();
    void endRecord();
    void cancelRecord();
    void showCancelView(bool show);

    std::shared_ptr<MUIAudioRecordingViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<MUIAudioRecordingViewDelegate>& d) { delegate_ = d; }
    /// The shared recorder; fetched again (and claimed) when the reference has gone.
    std::shared_ptr<MUPAudioRecorder> recorder();
    double minDurtion() const { return minDurtion_; }
    void setMinDurtion(double seconds);
    double maxDurtion() const { return maxDurtion_; }
    void setMaxDurtion(double seconds);
    double alarmLabelY() const { return alarmLabelY_; }
    void setAlarmLabelY(double y) { alarmLabelY_ = y; }
    int recordingStatus() const { return recordingStatus_; }
    double recordingVolume() const { return recordingVolume_; }
    double duration() const { return duration_; }
    bool recordingFailed() const { return recordingFailed_; }
    bool bRecording();

    std::shared_ptr<plat::Timer> levelTimer() const { return levelTimer_; }
    std::shared_ptr<plat::ImageView> backgroundView() const { return backgroundView_; }
    std::shared_ptr<plat::ImageView> recordImgView() const { return recordImgView_; }
    const std::vector<std::shared_ptr<plat::ImageView>>& voiceViewArray() const { return voiceViewArray_; }
    std::shared_ptr<plat::Label> durationLabel() const { return durationLabel_; }
    std::shared_ptr<plat::Label> warnLable() const { return warnLable_; }
    std::shared_ptr<plat::Label> alarmLabel() const { return alarmLabel_; }
    std::shared_ptr<MUIAudioRecordingCancelView> cancelView() const { return cancelView_; }

    /// The number of the highest bar shown for a loudness (negative: none).
    static int levelForVolume(double decibels);

    void layoutSubviews() override;

    // The shared recorder's reports.
    void audioRecorderDidBeginRecord(MUPAudioRecorder& recorder) override;
    void audioRecorderDidFinishRecording(MUPAudioRecorder& recorder, const std::optional<std::string>& filePath,
                                         const std::optional<plat::Error>& error) override;
    void audioRecorderDidEndInterruption(MUPAudioRecorder& recorder) override;

private:
    void build();
    void claimRecorder(const std::shared_ptr<MUPAudioRecorder>& recorder);
    void levelTick();
    void stopLevelTimer();
    void removeAlarmLabel();
    void handleAudioRecorderError(const plat::Error& error);
    void updateBars();

    std::weak_ptr<MUIAudioRecordingViewDelegate> delegate_;
    std::weak_ptr<MUPAudioRecorder> recorder_;
    double minDurtion_ = 0;
    double maxDurtion_ = 0;
    double alarmLabelY_ = 0;
    int recordingStatus_ = 0;
    double recordingVolume_ = 0;
    double duration_ = 0;
    bool recordingFailed_ = false;
    std::shared_ptr<plat::Timer> levelTimer_;
    std::shared_ptr<plat::ImageView> backgroundView_;
    std::shared_ptr<plat::ImageView> recordImgView_;
    std::vector<std::shared_ptr<plat::ImageView>> voiceViewArray_;
    std::shared_ptr<plat::Label> durationLabel_;
    std::shared_ptr<plat::Label> warnLable_;
    std::shared_ptr<plat::Label> alarmLabel_;
    std::shared_ptr<MUIAudioRecordingCancelView> cancelView_;
};
