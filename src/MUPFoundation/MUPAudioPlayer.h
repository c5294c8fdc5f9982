#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "plat/AudioPlayer.h"
#include "plat/Error.h"
#include "plat/NotificationCenter.h"
#include "plat/Object.h"

class MUPAudioPlayer;

// Told about the shared player; every operation is optional. Calls arrive on
// the main thread.
class MUPAudioPlayerDelegate {
public:
    virtual ~MUPAudioPlayerDelegate() = default;
    virtual void audioPlayerDidFinishPlaying(MUPAudioPlayer& player, bool success) {}
    virtual void audioPlayerDidBeginInterruption(MUPAudioPlayer& player) {}
    virtual void audioPlayerDidEndInterruption(MUPAudioPlayer& player) {}
};

// The voice player: plays one WAV file at a time through the audio session
// in the play-and-record category, on the loudspeaker unless headphones are
// plugged in.
//
// Thread safety: meant for the main thread; the fields are guarded.
class MUPAudioPlayer : public plat::Object, public plat::AudioPlayerDelegate {
public:
    static std::shared_ptr<MUPAudioPlayer> sharedInstance();
    static void resetSharedInstance();
    // The plain initialiser is refused.
    static std::shared_ptr<MUPAudioPlayer> init() { return nullptr; }
    ~MUPAudioPlayer() override;

    std::string className() const override { return "MUPAudioPlayer"; }

    // Play-and-record, then the loudspeaker for any non-zero type, no
    // override for 0; answers whether both steps succeeded.
    bool switchToOutputType(std::int64_t type, plat::Error* error);
    // Loads the file (stopping what plays); answers whether a player exists.
    bool setURL(const std::string& path, plat::Error* error);
    bool play();
    bool playAudioWithURL(const std::string& path, plat::Error* error);
    bool playAtTime(double deviceTime);
    void pause();
    bool isPlaying() const;
    void stop();
    double currentTime() const;
    void setCurrentTime(double seconds);

    std::shared_ptr<plat::AudioPlayer> player() const;
    void setDelegate(std::weak_ptr<MUPAudioPlayerDelegate> delegate);
    std::shared_ptr<MUPAudioPlayerDelegate> delegate() const;

    void audioPlayerDidFinishPlaying(plat::AudioPlayer& player, bool successfully) override;

private:
    struct PrivateTag {};

public:
    explicit MUPAudioPlayer(PrivateTag) {}

private:
    static std::shared_ptr<MUPAudioPlayer> initSingleton();
    void handleInterruption(const plat::Notification& notification);

    plat::NotificationCenter::Token interruptionToken_;
    mutable std::mutex mutex_;  // guards the fields below
    std::weak_ptr<MUPAudioPlayerDelegate> delegate_;
    std::shared_ptr<plat::AudioPlayer> player_;
};
