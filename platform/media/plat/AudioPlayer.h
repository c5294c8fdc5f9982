#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "plat/Error.h"
#include "plat/NotificationCenter.h"
#include "plat/Object.h"
#include "plat/WavFile.h"

namespace plat {

class AudioPlayer;
class Timer;

// Told when a player reaches the end. Calls arrive on the main thread.
class AudioPlayerDelegate {
public:
    virtual ~AudioPlayerDelegate() = default;
    virtual void audioPlayerDidFinishPlaying(AudioPlayer& player, bool successfully) {}
};

// Plays a PCM WAV file: a stand-in for the loudspeaker that keeps the
// position and ends on time. Playback advances with plat::Clock (under the
// virtual clock, only when a test advances it); reaching the end stops the
// player, rewinds it and tells the delegate from a timer of the main run
// loop. An interruption of the audio session pauses a playing player.
//
// Thread safety: every member may be called from any thread.
class AudioPlayer : public Object {
public:
    // Reads the whole file; null (and the error) when it is not a readable WAV.
    static std::shared_ptr<AudioPlayer> initWithContentsOfURL(const std::string& path, Error* error);
    ~AudioPlayer() override;

    std::string className() const override { return "AVAudioPlayer"; }

    const std::string& url() const { return path_; }
    double duration() const { return audio_.duration(); }
    int numberOfChannels() const { return audio_.format.channels; }
    const WavAudio& audio() const { return audio_; }

    void setDelegate(std::weak_ptr<AudioPlayerDelegate> delegate);
    std::shared_ptr<AudioPlayerDelegate> delegate() const;

    bool prepareToPlay() { return true; }
    // Starts or resumes at the current position.
    bool play();
    // Starts at `deviceTime` (a reading of deviceCurrentTime() in the future).
    bool playAtTime(double deviceTime);
    void pause();
    // Stops; the position stays where it was.
    void stop();
    bool isPlaying() const;

    // The position in seconds.
    double currentTime() const;
    void setCurrentTime(double seconds);
    // The device's clock for playAtTime().
    double deviceCurrentTime() const;

private:
    struct PrivateTag {};

public:
    AudioPlayer(PrivateTag, std::string path, WavAudio audio);

private:
    double positionLocked() const;
    void scheduleEndLocked();
    void reachEnd();
    void handleInterruption(const Notification& notification);

    const std::string path_;
    const WavAudio audio_;
    NotificationCenter::Token interruptionToken_;

    mutable std::mutex mutex_;  // guards the fields below
    std::weak_ptr<AudioPlayerDelegate> delegate_;
    bool playing_ = false;
    double offset_ = 0;     // position when playback (re)started
    double startedAt_ = 0;  // Clock::monotonic() from which the position advances
    std::shared_ptr<Timer> endTimer_;
};

}  // namespace plat
