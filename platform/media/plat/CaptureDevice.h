#pragma once

#include <functional>
#include <memory>

#include "plat/AudioSampleSource.h"

namespace plat {

enum class MediaType { Audio, Video };

// The user's answer to the question whether the application may use a
// capture device; values as the phone platform numbers them.
enum class AuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

// The device's capture hardware: whether a default microphone and camera
// exist, their authorisation status, and what the microphone hears.
//
// A stand-in: a headless machine has neither, so tests say what the device
// has. By default both devices exist, the status is NotDetermined, and the
// microphone hears a 440 Hz tone at half of full scale.
//
// Thread safety: every member may be called from any thread.
class CaptureDevice {
public:
    CaptureDevice() = delete;

    // Makes the input a recorder reads, for a sample rate.
    using SourceFactory = std::function<std::unique_ptr<AudioSampleSource>(double sampleRate)>;

    static bool hasDefaultDevice(MediaType type);
    static AuthorizationStatus authorizationStatus(MediaType type);

    // The microphone's input for a new recording at `sampleRate`.
    static std::unique_ptr<AudioSampleSource> makeAudioSource(double sampleRate);

    // Stand-in controls ------------------------------------------------------
    static void setDefaultDeviceAvailable(MediaType type, bool available);
    static void setAuthorizationStatus(MediaType type, AuthorizationStatus status);
    // A null factory returns to the default tone.
    static void setAudioSourceFactory(SourceFactory factory);
    // Everything back to the defaults.
    static void reset();
};

}  // namespace plat
