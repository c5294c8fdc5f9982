#include "plat/AudioSession.h"

#include <array>
#include <string_view>

#include "plat/DispatchQueue.h"
#include "plat/MediaError.h"
#include "plat/NotificationCenter.h"

namespace plat {
namespace {

constexpr std::array<std::string_view, 5> kCategories = {kAudioSessionCategoryAmbient, kAudioSessionCategorySoloAmbient,
                                                         kAudioSessionCategoryPlayback, kAudioSessionCategoryRecord,
                                                         kAudioSessionCategoryPlayAndRecord};

std::mutex& sharedMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<AudioSession>& sharedSlot() {
    static std::shared_ptr<AudioSession> session;
    return session;
}

// Takes a prepared failure, if any.
std::optional<Error> take(std::optional<Error>& slot) {
    std::optional<Error> out;
    out.swap(slot);
    return out;
}

}  // namespace

AudioSession::AudioSession() = default;

std::shared_ptr<AudioSession> AudioSession::sharedInstance() {
    std::lock_guard lock(sharedMutex());
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_shared<AudioSession>();
    return slot;
}

void AudioSession::resetSharedInstance() {
    std::lock_guard lock(sharedMutex());
    sharedSlot().reset();
}

std::string AudioSession::category() const {
    std::lock_guard lock(mutex_);
    return category_;
}

Status AudioSession::setCategory(const std::string& category) {
    std::lock_guard lock(mutex_);
    if (auto failure = take(categoryFailure_)) return *failure;
    bool known = false;
    for (auto name : kCategories) known = known || name == category;
    if (!known) return mediaError(MediaStatus::InvalidCategory, "Unknown audio session category.");
    category_ = category;
    return {};
}

Status AudioSession::setActive(bool active) {
    std::lock_guard lock(mutex_);
    if (auto failure = take(activationFailure_)) return *failure;
    active_ = active;
    return {};
}

bool AudioSession::isActive() const {
    std::lock_guard lock(mutex_);
    return active_;
}

AudioRouteDescription AudioSession::currentRoute() const {
    std::lock_guard lock(mutex_);
    AudioRouteDescription route;
    if (headphones_) {
        route.inputs.push_back({kAudioSessionPortHeadsetMic, "Headset Microphone"});
        route.outputs.push_back({kAudioSessionPortHeadphones, "Headphones"});
        return route;
    }
    route.inputs.push_back({kAudioSessionPortBuiltInMic, "iPhone Microphone"});
    const bool playsOnly = category_ != kAudioSessionCategoryPlayAndRecord && category_ != kAudioSessionCategoryRecord;
    if (override_ == AudioSessionPortOverride::Speaker || playsOnly) {
        route.outputs.push_back({kAudioSessionPortBuiltInSpeaker, "Speaker"});
    } else {
        route.outputs.push_back({kAudioSessionPortBuiltInReceiver, "Receiver"});
    }
    return route;
}

Status AudioSession::overrideOutputAudioPort(AudioSessionPortOverride portOverride) {
    std::lock_guard lock(mutex_);
    if (auto failure = take(overrideFailure_)) return *failure;
    if (portOverride == AudioSessionPortOverride::Speaker && category_ != kAudioSessionCategoryPlayAndRecord) {
        return mediaError(MediaStatus::InvalidCategory, "The loudspeaker override needs the play-and-record category.");
    }
    override_ = portOverride;
    return {};
}

AudioSessionPortOverride AudioSession::outputOverride() const {
    std::lock_guard lock(mutex_);
    return override_;
}

RecordPermission AudioSession::recordPermission() const {
    std::lock_guard lock(mutex_);
    return permission_;
}

void AudioSession::requestRecordPermission(PermissionCallback callback) {
    RecordPermission known;
    {
        std::lock_guard lock(mutex_);
        known = permission_;
        if (known == RecordPermission::Undetermined) {
            if (callback) pendingPermission_.push_back(std::move(callback));
            return;
        }
    }
    if (callback) callback(known == RecordPermission::Granted);
}

void AudioSession::setRecordPermission(RecordPermission permission) {
    std::lock_guard lock(mutex_);
    permission_ = permission;
}

void AudioSession::answerRecordPermissionPrompt(bool granted) {
    std::vector<PermissionCallback> waiting;
    {
        std::lock_guard lock(mutex_);
        permission_ = granted ? RecordPermission::Granted : RecordPermission::Denied;
        waiting.swap(pendingPermission_);
    }
    for (auto& callback : waiting) {
        DispatchQueue::main()->async([callback = std::move(callback), granted] { callback(granted); });
    }
}

std::size_t AudioSession::pendingRecordPermissionRequests() const {
    std::lock_guard lock(mutex_);
    return pendingPermission_.size();
}

void AudioSession::setHeadphonesPluggedIn(bool plugged) {
    {
        std::lock_guard lock(mutex_);
        if (headphones_ == plugged) return;
        headphones_ = plugged;
    }
    NotificationCenter::defaultCenter().post(kAudioSessionRouteChangeNotification, shared_from_this());
}

void AudioSession::failNextActivation(Error error) {
    std::lock_guard lock(mutex_);
    activationFailure_ = std::move(error);
}

void AudioSession::failNextCategoryChange(Error error) {
    std::lock_guard lock(mutex_);
    categoryFailure_ = std::move(error);
}

void AudioSession::failNextOutputOverride(Error error) {
    std::lock_guard lock(mutex_);
    overrideFailure_ = std::move(error);
}

void AudioSession::postInterruption(AudioSessionInterruptionType type) {
    Dictionary info;
    info.set(kAudioSessionInterruptionTypeKey, Value(static_cast<std::int64_t>(type)));
    NotificationCenter::defaultCenter().post(kAudioSessionInterruptionNotification, shared_from_this(),
                                             Value(std::move(info)));
}

}  // namespace plat
