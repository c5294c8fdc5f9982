#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "plat/Error.h"
#include "plat/Object.h"

namespace plat {

// Session categories, named as the phone platform names them.
inline constexpr const char* kAudioSessionCategoryAmbient = "AVAudioSessionCategoryAmbient";
inline constexpr const char* kAudioSessionCategorySoloAmbient = "AVAudioSessionCategorySoloAmbient";
inline constexpr const char* kAudioSessionCategoryPlayback = "AVAudioSessionCategoryPlayback";
inline constexpr const char* kAudioSessionCategoryRecord = "AVAudioSessionCategoryRecord";
inline constexpr const char* kAudioSessionCategoryPlayAndRecord = "AVAudioSessionCategoryPlayAndRecord";

// Port types of route descriptions.
inline constexpr const char* kAudioSessionPortHeadphones = "Headphones";
inline constexpr const char* kAudioSessionPortBuiltInSpeaker = "Speaker";
inline constexpr const char* kAudioSessionPortBuiltInReceiver = "Receiver";
inline constexpr const char* kAudioSessionPortBuiltInMic = "MicrophoneBuiltIn";
inline constexpr const char* kAudioSessionPortHeadsetMic = "MicrophoneWired";

// Posted on the default notification centre with the session as sender.
// Interruption user info: kAudioSessionInterruptionTypeKey → 1 began, 0 ended.
inline constexpr const char* kAudioSessionInterruptionNotification = "AVAudioSessionInterruptionNotification";
inline constexpr const char* kAudioSessionInterruptionTypeKey = "AVAudioSessionInterruptionTypeKey";
inline constexpr const char* kAudioSessionRouteChangeNotification = "AVAudioSessionRouteChangeNotification";

enum class AudioSessionInterruptionType : std::int64_t { Ended = 0, Began = 1 };
enum class AudioSessionPortOverride { None = 0, Speaker = 1 };
enum class RecordPermission { Undetermined, Denied, Granted };

struct AudioPortDescription {
    std::string portType;
    std::string portName;
    friend bool operator==(const AudioPortDescription&, const AudioPortDescription&) = default;
};

struct AudioRouteDescription {
    std::vector<AudioPortDescription> inputs;
    std::vector<AudioPortDescription> outputs;
};

// The process's audio session: its category, whether it is active, the
// current route, an output override and the record permission.
//
// A stand-in for the device's audio hardware. The route follows from what
// tests say is plugged in: headphones when plugged; otherwise the
// loudspeaker when overridden or when the category only plays, else the
// receiver. The record permission starts undetermined; a request then waits
// for a test to answer the prompt. Tests can make the next activation or
// category change fail and can raise interruptions.
//
// Thread safety: every member may be called from any thread. Permission
// callbacks of an answered prompt run on the main queue; a request whose
// answer is known runs its callback before it returns.
class AudioSession : public Object {
public:
    using PermissionCallback = std::function<void(bool granted)>;

    static std::shared_ptr<AudioSession> sharedInstance();
    // Tests: a fresh session with the defaults for the next sharedInstance().
    static void resetSharedInstance();

    std::string className() const override { return "AVAudioSession"; }

    std::string category() const;
    // Known categories only; a failure prepared by failNextCategoryChange()
    // is answered once.
    Status setCategory(const std::string& category);
    Status setActive(bool active);
    bool isActive() const;

    AudioRouteDescription currentRoute() const;
    // The loudspeaker override applies to the play-and-record category only.
    Status overrideOutputAudioPort(AudioSessionPortOverride portOverride);
    AudioSessionPortOverride outputOverride() const;

    RecordPermission recordPermission() const;
    void requestRecordPermission(PermissionCallback callback);

    // Stand-in controls ------------------------------------------------------
    void setRecordPermission(RecordPermission permission);
    // Answers the prompt: sets the permission and runs the waiting callbacks
    // on the main queue.
    void answerRecordPermissionPrompt(bool granted);
    std::size_t pendingRecordPermissionRequests() const;
    // Plugs headphones in or out; posts kAudioSessionRouteChangeNotification.
    void setHeadphonesPluggedIn(bool plugged);
    void failNextActivation(Error error);
    void failNextCategoryChange(Error error);
    void failNextOutputOverride(Error error);
    // Posts kAudioSessionInterruptionNotification with the type.
    void postInterruption(AudioSessionInterruptionType type);

    AudioSession();

private:
    mutable std::mutex mutex_;  // guards the fields below
    std::string category_ = kAudioSessionCategorySoloAmbient;
    bool active_ = false;
    bool headphones_ = false;
    AudioSessionPortOverride override_ = AudioSessionPortOverride::None;
    RecordPermission permission_ = RecordPermission::Undetermined;
    std::vector<PermissionCallback> pendingPermission_;
    std::optional<Error> activationFailure_;
    std::optional<Error> categoryFailure_;
    std::optional<Error> overrideFailure_;
};

}  // namespace plat
