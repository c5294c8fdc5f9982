#include "plat/AudioPlayer.h"

#include <algorithm>

#include "plat/AudioSession.h"
#include "plat/Clock.h"
#include "plat/RunLoop.h"
#include "plat/Timer.h"

namespace plat {

AudioPlayer::AudioPlayer(PrivateTag, std::string path, WavAudio audio)
    : path_(std::move(path)), audio_(std::move(audio)) {}

std::shared_ptr<AudioPlayer> AudioPlayer::initWithContentsOfURL(const std::string& path, Error* error) {
    auto audio = WavReader::read(path);
    if (!audio) {
        if (error) *error = audio.error();
        return nullptr;
    }
    auto player = std::make_shared<AudioPlayer>(PrivateTag{}, path, std::move(*audio));
    std::weak_ptr<AudioPlayer> weak = player;
    player->interruptionToken_ = NotificationCenter::defaultCenter().addObserver(
        kAudioSessionInterruptionNotification, nullptr, [weak](const Notification& notification) {
            if (auto self = weak.lock()) self->handleInterruption(notification);
        });
    return player;
}

AudioPlayer::~AudioPlayer() {
    NotificationCenter::defaultCenter().removeObserver(interruptionToken_);
    std::lock_guard lock(mutex_);
    if (endTimer_) endTimer_->invalidate();
}

void AudioPlayer::setDelegate(std::weak_ptr<AudioPlayerDelegate> delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

std::shared_ptr<AudioPlayerDelegate> AudioPlayer::delegate() const {
    std::lock_guard lock(mutex_);
    return delegate_.lock();
}

double AudioPlayer::deviceCurrentTime() const { return Clock::monotonic(); }

double AudioPlayer::positionLocked() const {
    if (!playing_) return offset_;
    const double elapsed = std::max(0.0, Clock::monotonic() - startedAt_);
    return std::min(offset_ + elapsed, duration());
}

bool AudioPlayer::play() { return playAtTime(Clock::monotonic()); }

bool AudioPlayer::playAtTime(double deviceTime) {
    std::lock_guard lock(mutex_);
    if (playing_) return true;
    if (offset_ >= duration()) offset_ = 0;
    startedAt_ = std::max(deviceTime, Clock::monotonic());
    playing_ = true;
    scheduleEndLocked();
    return true;
}

void AudioPlayer::scheduleEndLocked() {
    if (endTimer_) endTimer_->invalidate();
    const double remaining = (startedAt_ - Clock::monotonic()) + (duration() - offset_);
    std::weak_ptr<AudioPlayer> weak = std::static_pointer_cast<AudioPlayer>(shared_from_this());
    endTimer_ = Timer::make(std::max(0.0, remaining), false, [weak](Timer&) {
        if (auto self = weak.lock()) self->reachEnd();
    });
    RunLoop::main().addTimer(endTimer_);
}

void AudioPlayer::reachEnd() {
    std::shared_ptr<AudioPlayerDelegate> delegate;
    {
        std::lock_guard lock(mutex_);
        if (!playing_) return;
        if (positionLocked() < duration()) {  // the position moved since the timer was set
            scheduleEndLocked();
            return;
        }
        playing_ = false;
        offset_ = 0;
        endTimer_.reset();
        delegate = delegate_.lock();
    }
    if (delegate) delegate->audioPlayerDidFinishPlaying(*this, true);
}

void AudioPlayer::pause() {
    std::lock_guard lock(mutex_);
    if (!playing_) return;
    offset_ = positionLocked();
    playing_ = false;
    if (endTimer_) endTimer_->invalidate();
    endTimer_.reset();
}

void AudioPlayer::stop() { pause(); }

bool AudioPlayer::isPlaying() const {
    std::lock_guard lock(mutex_);
    return playing_;
}

double AudioPlayer::currentTime() const {
    std::lock_guard lock(mutex_);
    return positionLocked();
}

void AudioPlayer::setCurrentTime(double seconds) {
    std::lock_guard lock(mutex_);
    offset_ = std::clamp(seconds, 0.0, duration());
    if (playing_) {
        startedAt_ = Clock::monotonic();
        scheduleEndLocked();
    }
}

void AudioPlayer::handleInterruption(const Notification& notification) {
    const auto type = notification.userInfo[kAudioSessionInterruptionTypeKey];
    if (type.asInt() == static_cast<std::int64_t>(AudioSessionInterruptionType::Began)) pause();
}

}  // namespace plat
