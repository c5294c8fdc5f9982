#include "plat/CaptureDevice.h"

#include <mutex>

namespace plat {
namespace {

struct CaptureState {
    std::mutex mutex;
    bool audioAvailable = true;
    bool videoAvailable = true;
    AuthorizationStatus audioStatus = AuthorizationStatus::NotDetermined;
    AuthorizationStatus videoStatus = AuthorizationStatus::NotDetermined;
    CaptureDevice::SourceFactory factory;
};

CaptureState& state() {
    static CaptureState instance;
    return instance;
}

}  // namespace

bool CaptureDevice::hasDefaultDevice(MediaType type) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return type == MediaType::Audio ? s.audioAvailable : s.videoAvailable;
}

AuthorizationStatus CaptureDevice::authorizationStatus(MediaType type) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return type == MediaType::Audio ? s.audioStatus : s.videoStatus;
}

std::unique_ptr<AudioSampleSource> CaptureDevice::makeAudioSource(double sampleRate) {
    SourceFactory factory;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        factory = s.factory;
    }
    if (factory) {
        if (auto source = factory(sampleRate)) return source;
    }
    return std::make_unique<ToneSampleSource>(sampleRate);
}

void CaptureDevice::setDefaultDeviceAvailable(MediaType type, bool available) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    (type == MediaType::Audio ? s.audioAvailable : s.videoAvailable) = available;
}

void CaptureDevice::setAuthorizationStatus(MediaType type, AuthorizationStatus status) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    (type == MediaType::Audio ? s.audioStatus : s.videoStatus) = status;
}

void CaptureDevice::setAudioSourceFactory(SourceFactory factory) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.factory = std::move(factory);
}

void CaptureDevice::reset() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.audioAvailable = s.videoAvailable = true;
    s.audioStatus = s.videoStatus = AuthorizationStatus::NotDetermined;
    s.factory = nullptr;
}

}  // namespace plat
