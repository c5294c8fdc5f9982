#include "plat/AudioRecorder.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <unistd.h>
#include <vector>

#include "plat/AudioSession.h"
#include "plat/AudioSettings.h"
#include "plat/CaptureDevice.h"
#include "plat/Clock.h"
#include "plat/DispatchQueue.h"
#include "plat/MediaError.h"
#include "plat/RunLoop.h"
#include "plat/Timer.h"
#include "plat/WavFile.h"

namespace plat {
namespace {

// Remaining recording time below which the duration limit counts as reached.
constexpr double kLimitTolerance = 1e-6;

float decibels(double fractionOfFullScale) {
    if (fractionOfFullScale <= 0) return AudioRecorder::kSilenceDecibels;
    return std::max(AudioRecorder::kSilenceDecibels, static_cast<float>(20.0 * std::log10(fractionOfFullScale)));
}

bool allowsRecording(const std::string& category) {
    return category == kAudioSessionCategoryRecord || category == kAudioSessionCategoryPlayAndRecord;
}

}  // namespace

AudioRecorder::AudioRecorder(PrivateTag, std::string path, Dictionary settings, double sampleRate, int channels)
    : path_(std::move(path)), settings_(std::move(settings)), sampleRate_(sampleRate), channels_(channels) {}

std::shared_ptr<AudioRecorder> AudioRecorder::initWithURL(const std::string& path, const Dictionary& settings,
                                                          Error* error) {
    const auto fail = [&](std::string_view why) -> std::shared_ptr<AudioRecorder> {
        if (error) *error = mediaError(MediaStatus::UnsupportedFormat, why);
        return nullptr;
    };
    if (path.empty()) return fail("A recorder needs a file.");
    const Value format = settings.get(kAVFormatIDKey);
    if (!format.isNil() && format.asInt() != kAudioFormatLinearPCM) return fail("Only linear PCM can be recorded.");
    const Value rate = settings.get(kAVSampleRateKey);
    const double sampleRate = rate.isNil() ? 44100.0 : rate.asDouble();
    if (!(sampleRate >= 1 && sampleRate <= 384000) || sampleRate != std::floor(sampleRate)) {
        return fail("The sample rate must be a whole number of hertz.");
    }
    const Value channelValue = settings.get(kAVNumberOfChannelsKey);
    const std::int64_t channels = channelValue.isNil() ? 1 : channelValue.asInt();
    if (channels != 1 && channels != 2) return fail("Recordings have one or two channels.");
    const Value depth = settings.get(kAVLinearPCMBitDepthKey);
    if (!depth.isNil() && depth.asInt() != 16) return fail("Recordings are 16-bit.");

    auto recorder =
        std::make_shared<AudioRecorder>(PrivateTag{}, path, settings, sampleRate, static_cast<int>(channels));
    std::weak_ptr<AudioRecorder> weak = recorder;
    recorder->interruptionToken_ = NotificationCenter::defaultCenter().addObserver(
        kAudioSessionInterruptionNotification, nullptr, [weak](const Notification& notification) {
            if (auto self = weak.lock()) self->handleInterruption(notification);
        });
    return recorder;
}

AudioRecorder::~AudioRecorder() {
    NotificationCenter::defaultCenter().removeObserver(interruptionToken_);
    std::lock_guard lock(mutex_);
    if (timer_) timer_->invalidate();
    if (writer_) (void)writer_->finish();
}

void AudioRecorder::setDelegate(std::weak_ptr<AudioRecorderDelegate> delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

std::shared_ptr<AudioRecorderDelegate> AudioRecorder::delegate() const {
    std::lock_guard lock(mutex_);
    return delegate_.lock();
}

bool AudioRecorder::prepareToRecord() {
    std::lock_guard lock(mutex_);
    if (state_ == State::Recording || state_ == State::Paused) return false;
    return prepareLocked();
}

bool AudioRecorder::prepareLocked() {
    auto writer =
        WavWriter::create(path_, static_cast<std::uint32_t>(sampleRate_), static_cast<std::uint16_t>(channels_));
    if (!writer) return false;
    writer_ = std::move(*writer);
    state_ = State::Prepared;
    return true;
}

bool AudioRecorder::record() {
    std::lock_guard lock(mutex_);
    return startLocked(limit_);
}

bool AudioRecorder::recordForDuration(double duration) {
    if (!(duration > 0)) return false;
    std::lock_guard lock(mutex_);
    if (state_ == State::Recording || state_ == State::Paused) return false;
    return startLocked(duration);
}

bool AudioRecorder::startLocked(double limit) {
    if (state_ == State::Recording) return true;
    if (!allowsRecording(AudioSession::sharedInstance()->category())) return false;
    if (state_ != State::Paused) {
        if (state_ != State::Prepared && !prepareLocked()) return false;
        source_ = CaptureDevice::makeAudioSource(sampleRate_);
        silent_ = AudioSession::sharedInstance()->recordPermission() == RecordPermission::Denied;
        limit_ = limit;
        accumulated_ = 0;
        meterSumSquares_ = 0;
        meterCount_ = 0;
        meterPeak_ = 0;
    }
    segmentStart_ = Clock::monotonic();
    state_ = State::Recording;
    scheduleTickLocked();
    return true;
}

double AudioRecorder::recordedTimeLocked() const {
    double t = accumulated_;
    if (state_ == State::Recording) t += Clock::monotonic() - segmentStart_;
    if (limit_ > 0) t = std::min(t, limit_);
    return t;
}

bool AudioRecorder::pumpLocked(Error* failure) {
    if (!writer_ || !source_) return true;
    const auto target = static_cast<std::uint64_t>(std::floor(recordedTimeLocked() * sampleRate_ + 1e-6));
    const std::uint64_t written = writer_->framesWritten();
    if (target <= written) return true;
    std::vector<std::int16_t> mono(static_cast<std::size_t>(target - written));
    if (silent_) {
        std::fill(mono.begin(), mono.end(), 0);
    } else {
        source_->read(mono);
    }
    for (const auto s : mono) {
        meterSumSquares_ += static_cast<double>(s) * s;
        meterPeak_ = std::max(meterPeak_, std::abs(static_cast<int>(s)));
    }
    meterCount_ += mono.size();
    std::vector<std::int16_t> interleaved;
    std::span<const std::int16_t> out = mono;
    if (channels_ == 2) {
        interleaved.reserve(mono.size() * 2);
        for (const auto s : mono) interleaved.insert(interleaved.end(), {s, s});
        out = interleaved;
    }
    if (auto status = writer_->append(out); !status) {
        if (failure) *failure = status.error();
        return false;
    }
    return true;
}

void AudioRecorder::scheduleTickLocked() {
    if (timer_) timer_->invalidate();
    double interval = kTickInterval;
    if (limit_ > 0) interval = std::clamp(limit_ - recordedTimeLocked(), 0.0, kTickInterval);
    std::weak_ptr<AudioRecorder> weak = std::static_pointer_cast<AudioRecorder>(shared_from_this());
    timer_ = Timer::make(interval, false, [weak](Timer&) {
        if (auto self = weak.lock()) self->tick();
    });
    RunLoop::main().addTimer(timer_);
}

void AudioRecorder::tick() {
    std::optional<Error> failure;
    bool finished = false;
    bool successfully = true;
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Recording) return;
        if (limit_ > 0 && limit_ - recordedTimeLocked() < kLimitTolerance) {
            // Due now: count the limit exactly, whatever rounding the clock's steps left.
            accumulated_ = limit_;
            segmentStart_ = Clock::monotonic();
        }
        Error error;
        if (!pumpLocked(&error)) {
            failure = error;
            successfully = false;
            finished = true;
        } else if (limit_ > 0 && recordedTimeLocked() >= limit_) {
            finished = true;
        }
        if (finished) {
            successfully = finishLocked(successfully);
        } else {
            scheduleTickLocked();
        }
    }
    if (finished) report(successfully, std::move(failure));
}

void AudioRecorder::pause() {
    std::lock_guard lock(mutex_);
    if (state_ != State::Recording) return;
    Error ignored;
    (void)pumpLocked(&ignored);
    accumulated_ = recordedTimeLocked();
    state_ = State::Paused;
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void AudioRecorder::stop() {
    std::optional<Error> failure;
    bool successfully = true;
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Recording && state_ != State::Paused) return;
        Error error;
        if (state_ == State::Recording && !pumpLocked(&error)) {
            failure = error;
            successfully = false;
        }
        successfully = finishLocked(successfully);
    }
    report(successfully, std::move(failure));
}

bool AudioRecorder::finishLocked(bool successfully) {
    if (timer_) timer_->invalidate();
    timer_.reset();
    if (writer_) {
        if (auto status = writer_->finish(); !status) successfully = false;
    }
    writer_.reset();
    source_.reset();
    accumulated_ = 0;
    state_ = State::Stopped;
    return successfully;
}

void AudioRecorder::report(bool successfully, std::optional<Error> encodeError) {
    auto self = std::static_pointer_cast<AudioRecorder>(shared_from_this());
    DispatchQueue::main()->async([self, successfully, encodeError = std::move(encodeError)] {
        auto delegate = self->delegate();
        if (!delegate) return;
        if (encodeError) delegate->audioRecorderEncodeErrorDidOccur(*self, *encodeError);
        delegate->audioRecorderDidFinishRecording(*self, successfully);
    });
}

void AudioRecorder::handleInterruption(const Notification& notification) {
    const auto type = notification.userInfo[kAudioSessionInterruptionTypeKey];
    if (type.asInt() == static_cast<std::int64_t>(AudioSessionInterruptionType::Began)) stop();
}

bool AudioRecorder::deleteRecording() {
    std::lock_guard lock(mutex_);
    if (state_ == State::Recording || state_ == State::Paused) return false;
    writer_.reset();
    state_ = State::Idle;
    return ::unlink(path_.c_str()) == 0;
}

bool AudioRecorder::isRecording() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Recording;
}

double AudioRecorder::currentTime() const {
    std::lock_guard lock(mutex_);
    if (state_ != State::Recording && state_ != State::Paused) return 0;
    return recordedTimeLocked();
}

void AudioRecorder::setMeteringEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    metering_ = enabled;
}

bool AudioRecorder::isMeteringEnabled() const {
    std::lock_guard lock(mutex_);
    return metering_;
}

void AudioRecorder::updateMeters() {
    std::lock_guard lock(mutex_);
    if (!metering_) return;
    if (state_ == State::Recording) {
        Error ignored;
        (void)pumpLocked(&ignored);
    }
    if (meterCount_ == 0) return;
    averagePower_ = decibels(std::sqrt(meterSumSquares_ / static_cast<double>(meterCount_)) / 32768.0);
    peakPower_ = decibels(meterPeak_ / 32768.0);
    meterSumSquares_ = 0;
    meterCount_ = 0;
    meterPeak_ = 0;
}

float AudioRecorder::averagePowerForChannel(std::size_t channel) const {
    std::lock_guard lock(mutex_);
    if (!metering_ || channel >= static_cast<std::size_t>(channels_)) return kSilenceDecibels;
    return averagePower_;
}

float AudioRecorder::peakPowerForChannel(std::size_t channel) const {
    std::lock_guard lock(mutex_);
    if (!metering_ || channel >= static_cast<std::size_t>(channels_)) return kSilenceDecibels;
    return peakPower_;
}

std::uint64_t AudioRecorder::framesWritten() const {
    std::lock_guard lock(mutex_);
    return writer_ ? writer_->framesWritten() : 0;
}

}  // namespace plat
