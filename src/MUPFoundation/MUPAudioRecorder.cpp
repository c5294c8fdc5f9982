#include "MUPFoundation/MUPAudioRecorder.h"

#include <algorithm>
#include <filesystem>

#include "MUPFoundation/MUPAmrFileCodec.h"
#include "MUPFoundation/MUPAudioUtility.h"
#include "MUPFoundation/NSObject+MUPNotificationController.h"
#include "MUPFoundation/UIDevice+MUPHelper.h"
#include "plat/AudioSession.h"
#include "plat/AudioSettings.h"
#include "plat/CaptureDevice.h"
#include "plat/Clock.h"
#include "plat/DispatchQueue.h"
#include "plat/Format.h"
#include "plat/Sandbox.h"

namespace {

std::mutex& sharedMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<MUPAudioRecorder>& sharedSlot() {
    static std::shared_ptr<MUPAudioRecorder> recorder;
    return recorder;
}

}  // namespace

std::shared_ptr<MUPAudioRecorder> MUPAudioRecorder::sharedInstance() {
    std::lock_guard lock(sharedMutex());
    auto& slot = sharedSlot();
    if (!slot) slot = initSingleton();
    return slot;
}

void MUPAudioRecorder::resetSharedInstance() {
    std::shared_ptr<MUPAudioRecorder> dropped;
    std::lock_guard lock(sharedMutex());
    dropped.swap(sharedSlot());
}

std::shared_ptr<MUPAudioRecorder> MUPAudioRecorder::initSingleton() {
    auto recorder = std::make_shared<MUPAudioRecorder>(PrivateTag{});
    recorder->minimumDuration_ = kDefaultMinimumDuration;
    recorder->maximumDuration_ = kDefaultMaximumDuration;
    std::weak_ptr<MUPAudioRecorder> weak = recorder;
    notificationController(*recorder)->observeNotification(plat::kAudioSessionInterruptionNotification, nullptr,
                                                           [weak](const plat::Notification& notification) {
                                                               if (auto self = weak.lock())
                                                                   self->handleInterruption(notification);
                                                           });
    return recorder;
}

bool MUPAudioRecorder::fail(plat::Error* error, ErrorCode code, const char* description) {
    if (error) *error = plat::Error::make(kErrorDomain, code, description);
    return false;
}

bool MUPAudioRecorder::recordWithError(plat::Error* error) {
    isCanceled_ = false;
    return recordWithError(error, nullptr);
}

bool MUPAudioRecorder::recordWithError(plat::Error* error, ConversionCompleteBlock conversionCompleteBlock) {
    isCanceled_ = false;
    if (isRecording()) return fail(error, MicrophoneBusy, "Microphone is already working.");
    if (!plat::CaptureDevice::hasDefaultDevice(plat::MediaType::Audio)) {
        return fail(error, MicrophoneNotFound, "Microphone not found.");
    }
    if (!mup_canRecord()) return fail(error, MicrophoneNotAccessible, "Can't access microphone.");

    auto session = plat::AudioSession::sharedInstance();
    plat::Status status = session->setActive(true);
    if (status) status = session->setCategory(plat::kAudioSessionCategoryPlayAndRecord);
    if (!status) {
        if (error) *error = status.error();
        return false;
    }

    const std::string target = uniqueFilePathWithExtension("wav");
    plat::Error platformError;
    auto recorder = plat::AudioRecorder::initWithURL(target, recordSetting(), &platformError);
    {
        std::lock_guard lock(mutex_);
        recorder_ = recorder;
    }
    if (!recorder) {
        if (error) *error = platformError;
        return false;
    }
    if (!recorder->prepareToRecord()) {
        return fail(error, CannotCreateFile, "Creates an audio file at the location specified by the url fail.");
    }
    if (isConverting_) return fail(error, StillConverting, "Audio recorder is converting file and fail to record");

    recorder->setDelegate(std::static_pointer_cast<MUPAudioRecorder>(shared_from_this()));
    recorder->setMeteringEnabled(true);
    double maximum;
    {
        std::lock_guard lock(mutex_);
        latestFilePath_ = target;
        maximum = maximumDuration_;
    }
    recorder->recordForDuration(maximum);
    if (auto d = delegate()) d->audioRecorderDidBeginRecord(*this);

    if (conversionCompleteBlock) {
        isConverting_ = true;
        mup_set_audio_recording(1);
        auto self = std::static_pointer_cast<MUPAudioRecorder>(shared_from_this());
        plat::globalQueue()->async([self, target, block = std::move(conversionCompleteBlock)]() mutable {
            const std::string amrPath = self->uniqueFilePathWithExtension("amr");
            plat::Error conversionError;
            const bool converted = MUPAudioUtility::convertWavFile(target, amrPath, &conversionError);
            plat::mainQueue()->async([self, block = std::move(block), converted, amrPath, conversionError] {
                block(converted ? std::optional<std::string>(amrPath) : std::nullopt,
                      converted ? std::nullopt : std::optional<plat::Error>(conversionError));
                self->isConverting_ = false;
            });
        });
    }
    return true;
}

bool MUPAudioRecorder::isRecording() const {
    auto r = recorder();
    return r && r->isRecording();
}

void MUPAudioRecorder::pause() {
    if (auto r = recorder()) r->pause();
}

void MUPAudioRecorder::resume() {
    if (auto r = recorder()) r->record();
}

void MUPAudioRecorder::stop() {
    if (auto r = recorder()) r->stop();
    mup_set_audio_recording(0);
}

void MUPAudioRecorder::cancel() {
    auto r = recorder();
    if (r) r->stop();
    isCanceled_ = true;
    if (r) r->deleteRecording();
}

float MUPAudioRecorder::averagePower() { return averagePowerWithChannel(0); }

float MUPAudioRecorder::averagePowerWithChannel(std::size_t channel) {
    auto r = recorder();
    if (!r) return plat::AudioRecorder::kSilenceDecibels;
    r->updateMeters();
    return r->averagePowerForChannel(channel);
}

double MUPAudioRecorder::minimumDuration() const {
    std::lock_guard lock(mutex_);
    return minimumDuration_;
}

void MUPAudioRecorder::setMinimumDuration(double seconds) {
    if (seconds < 1) return;
    std::lock_guard lock(mutex_);
    minimumDuration_ = seconds;
}

double MUPAudioRecorder::maximumDuration() const {
    std::lock_guard lock(mutex_);
    return maximumDuration_;
}

void MUPAudioRecorder::setMaximumDuration(double seconds) {
    std::lock_guard lock(mutex_);
    if (seconds < minimumDuration_) return;
    maximumDuration_ = seconds;
}

double MUPAudioRecorder::currentTime() const {
    auto r = recorder();
    return r ? r->currentTime() : 0.0;
}

std::string MUPAudioRecorder::audioDirectory() {
    std::lock_guard lock(mutex_);
    if (audioDirectory_) return *audioDirectory_;
    const std::string path =
        (std::filesystem::path(plat::Sandbox::documentsDirectory()) / kAudioDirectoryName).string();
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return path;
}

void MUPAudioRecorder::setAudioDirectory(std::string path) {
    std::lock_guard lock(mutex_);
    audioDirectory_ = std::move(path);
}

plat::Dictionary MUPAudioRecorder::recordSetting() {
    std::lock_guard lock(mutex_);
    if (!recordSetting_) {
        recordSetting_ = plat::Dictionary{
            {plat::kAVFormatIDKey, plat::Value(plat::kAudioFormatLinearPCM)},
            {plat::kAVSampleRateKey, plat::Value(8000.0)},
            {plat::kAVNumberOfChannelsKey, plat::Value(std::int64_t{1})},
            {plat::kAVEncoderAudioQualityKey, plat::Value(static_cast<std::int64_t>(plat::AudioQuality::Medium))},
            {plat::kAVLinearPCMBitDepthKey, plat::Value(std::int64_t{16})},
        };
    }
    return *recordSetting_;
}

std::string MUPAudioRecorder::uniqueFilePathWithExtension(const std::string& extension) {
    std::string name = plat::format("%f", plat::Clock::now());
    std::replace(name.begin(), name.end(), '.', '_');
    return (std::filesystem::path(audioDirectory()) / (name + "." + extension)).string();
}

std::optional<std::string> MUPAudioRecorder::latestFilePath() const {
    std::lock_guard lock(mutex_);
    return latestFilePath_;
}

std::shared_ptr<plat::AudioRecorder> MUPAudioRecorder::recorder() const {
    std::lock_guard lock(mutex_);
    return recorder_;
}

void MUPAudioRecorder::setDelegate(std::weak_ptr<MUPAudioRecorderDelegate> delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

std::shared_ptr<MUPAudioRecorderDelegate> MUPAudioRecorder::delegate() const {
    std::lock_guard lock(mutex_);
    return delegate_.lock();
}

void MUPAudioRecorder::audioRecorderDidFinishRecording(plat::AudioRecorder& recorder, bool successfully) {
    // The end of an earlier recording may arrive after a new one started; only
    // the current recording's end may tell a live conversion that input ended.
    if (this->recorder().get() == &recorder) mup_set_audio_recording(0);
    if (isCanceled_) return;
    std::optional<plat::Error> error;
    if (MUPAudioUtility::wavDurationWithFilePath(recorder.url()) <= minimumDuration()) {
        error = plat::Error::make(kErrorDomain, DurationTooShort, "Audio duration is too short.");
    }
    if (auto d = delegate()) {
        d->audioRecorderDidFinishRecording(
            *this, successfully ? std::optional<std::string>(recorder.url()) : std::nullopt, error);
    }
}

void MUPAudioRecorder::handleInterruption(const plat::Notification& notification) {
    if (!recorder()) return;
    const plat::Value type = notification.userInfo[plat::kAudioSessionInterruptionTypeKey];
    if (!type.isInteger()) return;
    auto d = delegate();
    if (!d) return;
    if (type.asInt() == 1) {
        d->audioRecorderDidBeginInterruption(*this);
    } else if (type.asInt() == 0) {
        d->audioRecorderDidEndInterruption(*this);
    }
}
