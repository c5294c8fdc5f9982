#include "ui-kit/AudioRecording/MUIAudioRecordingView.h"

#include <cmath>
#include <cstdio>
#include <regex>

#include "MUPFoundation/MUPI18nManager.h"
#include "ui-kit/Resources/MUIWidgetBundle.h"
#include "MUPFoundation/UIView+Frame.h"
#include "plat/Application.h"
#include "plat/Image.h"
#include "ui-kit/Categories/UIColor+MUIHexColors.h"

namespace {

constexpr double kBubbleCap = 9;
constexpr double kHintFontSize = 11;
constexpr double kHintBottomGap = 12;
constexpr double kBarLeft = 64;
constexpr double kBarHeight = 3;
constexpr double kFirstBarBottomGap = 35;
constexpr double kBarGap = 7;
constexpr double kBarWidths[4] = {11, 20, 30, 35};
constexpr const char* kBarImages[4] = {"MUI_audio_sound_line_one.png", "MUI_audio_sound_line_two.png",
                                       "MUI_audio_sound_line_three.png", "MUI_audio_sound_line_four.png"};
constexpr double kAlarmHeight = 40;
constexpr double kAlarmFontSize = 14;
constexpr double kDefaultMaximum = 120;
constexpr double kDefaultMinimum = 1;

std::shared_ptr<plat::Image> stretched(const std::string& file, double left, double top) {
    auto image = MUIAudioRecordingViewLogic::imageNamed(file);
    return image ? image->stretchableImageWithLeftCapWidth(left, top) : nullptr;
}

/// A white 11-point hint, made 100 x 20 and sized to its text, 12 above the bubble's bottom, centred.
std::shared_ptr<plat::Label> makeHint(const std::string& key, const plat::View& bubble) {
    auto hint = std::make_shared<plat::Label>(plat::Rect(0, 0, 100, 20));
    hint->setFont(plat::Font::systemFontOfSize(kHintFontSize));
    hint->setTextColor(plat::Color::white());
    hint->setBackgroundColor(plat::Color::clear());
    hint->setText(MUIAudioRecordingViewLogic::localizedStringForKey(key));
    // Sized to its text on one line (the 100-point width does not wrap it).
    hint->setFrame(plat::Rect(hint->frame().origin, hint->sizeThatFits(plat::Size())));
    const plat::Rect b = bubble.bounds();
    hint->setCenter(plat::Point(b.size.width / 2, b.size.height - kHintBottomGap - hint->frame().size.height / 2));
    return hint;
}

/// The bundle's countdown text with its one floating-point conversion ("%f", "%.1f"...) filled in; the
/// text is used as a template, never as a printf format, so no other conversion in it is interpreted.
std::string formatRemainingSeconds(const std::string& format, double seconds) {
    static const std::regex conversion("%(\\.[0-9]{1,2})?f");
    std::smatch m;
    if (!std::regex_search(format, m, conversion)) return format;
    char number[64];
    const std::string spec = "%" + m[1].str() + "f";
    std::snprintf(number, sizeof number, spec.c_str(), seconds);
    return m.prefix().str() + number + m.suffix().str();
}

}  // namespace

// MUIAudioRecordingViewLogic -----------------------------------------------------------------------

std::shared_ptr<plat::Bundle> MUIAudioRecordingViewLogic::resourceBundle() {
    return mui_widgetResourceBundle("MUIAudioRecordingViewBundle");
}

std::string MUIAudioRecordingViewLogic::localizedStringForKey(std::string_view key) {
    return MUPI18nManager::localizedStringWithKey(key, resourceBundle());
}

std::shared_ptr<plat::Image> MUIAudioRecordingViewLogic::imageNamed(const std::string& file) {
    return plat::Image::imageNamed(std::string(kBundleFolder) + "/" + file);
}

// MUIAudioRecordingCancelView ----------------------------------------------------------------------

MUIAudioRecordingCancelView::MUIAudioRecordingCancelView(const plat::Rect& frame) : plat::View(frame) {}

std::shared_ptr<MUIAudioRecordingCancelView> MUIAudioRecordingCancelView::initWithFrame(const plat::Rect& frame) {
    auto view = std::make_shared<MUIAudioRecordingCancelView>(frame);
    view->build();
    return view;
}

void MUIAudioRecordingCancelView::build() {
    auto bubble = std::make_shared<plat::ImageView>(plat::Rect(0, 0, 109, 109));
    bubble->setImage(stretched("MUI_audio_pop_up_box.png", kBubbleCap, kBubbleCap));
    addSubview(bubble);
    auto icon = std::make_shared<plat::ImageView>(plat::Rect(0, 14, 42, 58));
    icon->setImage(MUIAudioRecordingViewLogic::imageNamed("MUI_audio_playing_cancel.png"));
    ::setCenterX(*icon, ::width(*bubble) / 2);
    bubble->addSubview(icon);
    auto hint = makeHint("MUIAudioRecordingView_touchUpCancleSend", *bubble);
    bubble->addSubview(hint);
    backgroundView_ = bubble;
    recordImgView_ = icon;
    warnLable_ = hint;
}

// MUIAudioPlayingAnimationImageView -----------------------------------------------------------------

MUIAudioPlayingAnimationImageView::MUIAudioPlayingAnimationImageView(const plat::Rect& frame, long alignment)
    : plat::ImageView(frame), alignment_(alignment) {
    const bool right = alignment_ == 1;
    setImage(MUIAudioRecordingViewLogic::imageNamed(right ? "MUI_audio_playing_right_three@2x.png"
                                                          : "MUI_audio_playing_left_three@2x.png"));
    const std::string side = right ? "right" : "left";
    setAnimationImages({MUIAudioRecordingViewLogic::imageNamed("MUI_audio_playing_voice_none.png"),
                        MUIAudioRecordingViewLogic::imageNamed("MUI_audio_playing_" + side + "_one.png"),
                        MUIAudioRecordingViewLogic::imageNamed("MUI_audio_playing_" + side + "_two.png"),
                        MUIAudioRecordingViewLogic::imageNamed("MUI_audio_playing_" + side + "_three.png")});
    setAnimationDuration(1);
    setAnimationRepeatCount(0);
}

// MUIAudioRecordingView ------------------------------------------------------------------------------

MUIAudioRecordingView::MUIAudioRecordingView(const plat::Rect& frame) : plat::View(frame) {}

std::shared_ptr<MUIAudioRecordingView> MUIAudioRecordingView::initWithFrame(const plat::Rect& frame) {
    auto view = std::make_shared<MUIAudioRecordingView>(frame);
    view->build();
    return view;
}

std::shared_ptr<MUIAudioRecordingView> MUIAudioRecordingView::initWithParentView(
    const std::shared_ptr<plat::View>& parent) {
    auto view = initWithFrame(plat::Rect());
    if (view && parent) parent->addSubview(view);
    return view;
}

void MUIAudioRecordingView::build() {
    backgroundView_ = std::make_shared<plat::ImageView>(plat::Rect(0, 0, kBubbleWidth, kBubbleHeight));
    backgroundView_->setImage(stretched("MUI_audio_pop_up_box.png", kBubbleCap, kBubbleCap));
    addSubview(backgroundView_);

    recordImgView_ = std::make_shared<plat::ImageView>(plat::Rect(28, 17, 30, 57));
    recordImgView_->setImage(MUIAudioRecordingViewLogic::imageNamed("MUI_audio_record_icon@2x.png"));
    backgroundView_->addSubview(recordImgView_);

    double bottom = kBubbleHeight - kFirstBarBottomGap;
    for (int i = 0; i < 4; ++i) {
        auto bar =
            std::make_shared<plat::ImageView>(plat::Rect(kBarLeft, bottom - kBarHeight, kBarWidths[i], kBarHeight));
        bar->setImage(stretched(kBarImages[i], 1, 3));
        bar->setAlpha(0);
        backgroundView_->addSubview(bar);
        voiceViewArray_.push_back(bar);
        bottom = bar->frame().origin.y - kBarGap;
    }

    warnLable_ = makeHint("MUIAudioRecordingView_slipCancleSend", *backgroundView_);
    backgroundView_->addSubview(warnLable_);

    durationLabel_ = std::make_shared<plat::Label>(plat::Rect(0, 0, 109, 17));
    durationLabel_->setBackgroundColor(plat::Color::clear());
    durationLabel_->setTextColor(plat::Color::white());
    durationLabel_->setTextAlignment(plat::TextAlignment::Right);
    durationLabel_->setFont(plat::Font::systemFontOfSize(kHintFontSize));
    backgroundView_->addSubview(durationLabel_);

    cancelView_ = MUIAudioRecordingCancelView::initWithFrame(backgroundView_->frame());
    cancelView_->setHidden(true);
    addSubview(cancelView_);

    recordingStatus_ = 0;
    duration_ = 0;
    recordingVolume_ = 0;
    auto shared = MUPAudioRecorder::sharedInstance();
    recorder_ = shared;
    claimRecorder(shared);
    shared->setMaximumDuration(kDefaultMaximum);
    shared->setMinimumDuration(kDefaultMinimum);
}

void MUIAudioRecordingView::claimRecorder(const std::shared_ptr<MUPAudioRecorder>& recorder) {
    if (!recorder) return;
    std::shared_ptr<MUPAudioRecorderDelegate> self =
        std::static_pointer_cast<MUIAudioRecordingView>(shared_from_this());
    recorder->setDelegate(self);
}

std::shared_ptr<MUPAudioRecorder> MUIAudioRecordingView::recorder() {
    if (auto r = recorder_.lock()) return r;
    auto shared = MUPAudioRecorder::sharedInstance();
    recorder_ = shared;
    claimRecorder(shared);
    return shared;
}

void MUIAudioRecordingView::setMinDurtion(double seconds) {
    minDurtion_ = seconds;
    recorder()->setMinimumDuration(seconds);
}

void MUIAudioRecordingView::setMaxDurtion(double seconds) {
    maxDurtion_ = seconds;
    recorder()->setMaximumDuration(seconds);
}

bool MUIAudioRecordingView::bRecording() { return recorder()->isRecording(); }

int MUIAudioRecordingView::levelForVolume(double decibels) {
    const int level = static_cast<int>(4 * (decibels / 45 + 1));
    return level > 3 ? 3 : level;
}

// Recording ------------------------------------------------------------------------------------------

void MUIAudioRecordingView::beginRecord() {
    auto keep = shared_from_this();
    recordingFailed_ = true;
    auto rec = recorder();
    if (rec->delegate().get() != static_cast<MUPAudioRecorderDelegate*>(this)) claimRecorder(rec);
    if (backgroundView_->isHidden()) {
        cancelView_->setHidden(true);
        backgroundView_->setHidden(false);
    }
    plat::Error error;
    if (!rec->recordWithError(&error)) handleAudioRecorderError(error);
}

void MUIAudioRecordingView::endRecord() { recorder()->stop(); }

void MUIAudioRecordingView::cancelRecord() {
    auto keep = shared_from_this();
    recordingFailed_ = true;
    recorder()->cancel();
    stopLevelTimer();
    duration_ = 0;
    recordingVolume_ = 0;
    removeAlarmLabel();
    recordingStatus_ = 1;
    setNeedsLayout();
    setUserInteractionEnabled(false);
    plat::Application::shared().setIdleTimerDisabled(false);
}

void MUIAudioRecordingView::showCancelView(bool show) {
    if (show) {
        if (!cancelView_->isHidden()) return;
        cancelView_->setHidden(false);
        backgroundView_->setHidden(true);
    } else {
        if (!backgroundView_->isHidden()) return;
        backgroundView_->setHidden(false);
        cancelView_->setHidden(true);
    }
}

void MUIAudioRecordingView::audioRecorderDidBeginRecord(MUPAudioRecorder&) {
    plat::Application::shared().setIdleTimerDisabled(true);
    if (auto d = delegate()) d->audioRecordingViewDidBeginRecord(*this);
    std::weak_ptr<plat::Object> weak = weak_from_this();
    stopLevelTimer();
    levelTimer_ = plat::Timer::scheduled(kLevelInterval, true, [weak](plat::Timer& timer) {
        if (auto self = std::static_pointer_cast<MUIAudioRecordingView>(weak.lock()))
            self->levelTick();
        else
            timer.invalidate();
    });
    if (auto parent = superview()) parent->bringSubviewToFront(this);
}

void MUIAudioRecordingView::levelTick() {
    auto rec = recorder();
    recordingFailed_ = false;
    recordingVolume_ = rec->averagePower();
    recordingStatus_ = 2;
    duration_ = rec->currentTime();
    const double maximum = rec->maximumDuration();
    char text[64];
    std::snprintf(text, sizeof text, "%1.0f/%1.0f\"", static_cast<double>(std::trunc(static_cast<float>(duration_))),
                  maximum);
    durationLabel_->setText(text);
    const double remaining = maximum - duration_;
    if (remaining <= kCountdownSeconds && duration_ <= maximum) {
        if (!alarmLabel_) {
            alarmLabel_ = std::make_shared<plat::Label>(plat::Rect(0, alarmLabelY_, bounds().size.width, kAlarmHeight));
            alarmLabel_->setTextColor(plat::Color::white());
            alarmLabel_->setTextAlignment(plat::TextAlignment::Center);
            alarmLabel_->setFont(plat::Font::systemFontOfSize(kAlarmFontSize));
            addSubview(alarmLabel_);
        }
        const std::string format =
            MUIAudioRecordingViewLogic::localizedStringForKey("MUIAudioRecordingView_recordRemainTime");
        const std::string shown = formatRemainingSeconds(format, remaining);
        alarmLabel_->setText(shown);
        const long halfSeconds = std::lround(static_cast<float>(duration_ * 2));
        alarmLabel_->setBackgroundColor(mui_colorWithHexString(halfSeconds % 2 == 1 ? "fd7d00" : "fd3000"));
    }
    setNeedsLayout();
}

void MUIAudioRecordingView::stopLevelTimer() {
    if (levelTimer_) levelTimer_->invalidate();
    levelTimer_.reset();
}

void MUIAudioRecordingView::removeAlarmLabel() {
    if (alarmLabel_) alarmLabel_->removeFromSuperview();
    alarmLabel_.reset();
}

void MUIAudioRecordingView::audioRecorderDidFinishRecording(MUPAudioRecorder&,
                                                            const std::optional<std::string>& filePath,
                                                            const std::optional<plat::Error>& error) {
    auto keep = shared_from_this();
    stopLevelTimer();
    duration_ = 0;
    removeAlarmLabel();
    recordingStatus_ = 1;
    recordingVolume_ = 0;
    setNeedsLayout();
    layoutIfNeeded();
    plat::Application::shared().setIdleTimerDisabled(false);
    setUserInteractionEnabled(false);
    if (error) {
        handleAudioRecorderError(*error);
    } else if (!recordingFailed_) {
        if (auto d = delegate()) d->audioRecordingViewDidEndRecord(*this, filePath);
    }
    backgroundView_->setHidden(true);
}

void MUIAudioRecordingView::audioRecorderDidEndInterruption(MUPAudioRecorder&) {
    plat::Application::shared().setIdleTimerDisabled(false);
    recordingFailed_ = true;
    stopLevelTimer();
    recordingStatus_ = 1;
    recordingVolume_ = 0;
    duration_ = 0;
    removeAlarmLabel();
    backgroundView_->setHidden(true);
    setNeedsLayout();
}

void MUIAudioRecordingView::handleAudioRecorderError(const plat::Error& error) {
    plat::Application::shared().setIdleTimerDisabled(false);
    if (auto d = delegate()) d->audioRecordingViewFailed(error);
}

// Layout -----------------------------------------------------------------------------------------------

void MUIAudioRecordingView::layoutSubviews() {
    plat::View::layoutSubviews();
    auto parent = superview();
    const plat::Rect f = parent ? parent->bounds() : plat::Rect();
    if (frame() != f) setFrame(f);
    if (f == plat::Rect()) return;
    backgroundView_->setCenter(bounds().center());
    cancelView_->setCenter(backgroundView_->center());
    if (recordingStatus_ == 2) {
        setHidden(false);
        updateBars();
    } else {
        setHidden(true);
    }
}

void MUIAudioRecordingView::updateBars() {
    const int level = levelForVolume(recordingVolume_);
    auto bars = voiceViewArray_;
    plat::View::animateWithDuration(kBarAnimationDuration, [&] {
        for (int i = 0; i < static_cast<int>(bars.size()); ++i)
            bars[static_cast<size_t>(i)]->setAlpha(i <= level ? 1 : 0);
    });
}
