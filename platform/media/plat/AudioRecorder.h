#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "plat/AudioSampleSource.h"
#include "plat/Error.h"
#include "plat/NotificationCenter.h"
#include "plat/Object.h"
#include "plat/Value.h"

namespace plat {

class AudioRecorder;
class Timer;
class WavWriter;

// Told about a recorder's end. Calls arrive on the main thread.
class AudioRecorderDelegate {
public:
    virtual ~AudioRecorderDelegate() = default;
    // The recording ended (stop(), the duration limit, or an interruption);
    // `successfully` is false when the file could not be written.
    virtual void audioRecorderDidFinishRecording(AudioRecorder& recorder, bool successfully) {}
    virtual void audioRecorderEncodeErrorDidOccur(AudioRecorder& recorder, const Error& error) {}
};

// Records the microphone (CaptureDevice's sample source) into a 16-bit PCM
// WAV file, with metering, pause and resume and an optional duration limit.
//
// Recording advances with plat::Clock: a timer of the main run loop writes
// the samples of the time that has passed, every 20 ms of clock time, so a
// test on the virtual clock decides exactly how much is recorded. Samples
// are in the file as soon as they are written (a reader may follow the
// growing file); the header's sizes are written when the recording ends.
//
// Settings (kAV... keys of AudioSettings.h): the format id must be linear PCM,
// the bit depth 16, one or two channels, a positive sample rate (defaults:
// linear PCM, 44100 Hz, 1 channel, 16 bits).
//
// The session's category must allow recording (record or play-and-record);
// with the record permission denied the recorder writes silence.
// An interruption of the audio session ends a running recording.
//
// Thread safety: every member may be called from any thread; the delegate is
// told on the main queue, after the call that ended the recording returned.
class AudioRecorder : public Object {
public:
    static constexpr double kTickInterval = 0.02;
    static constexpr float kSilenceDecibels = -160.0f;

    static std::shared_ptr<AudioRecorder> initWithURL(const std::string& path, const Dictionary& settings,
                                                      Error* error);
    ~AudioRecorder() override;

    std::string className() const override { return "AVAudioRecorder"; }

    const std::string& url() const { return path_; }
    const Dictionary& settings() const { return settings_; }
    double sampleRate() const { return sampleRate_; }
    int numberOfChannels() const { return channels_; }

    void setDelegate(std::weak_ptr<AudioRecorderDelegate> delegate);
    std::shared_ptr<AudioRecorderDelegate> delegate() const;

    // Creates the file (replacing one that is there) and writes its header.
    bool prepareToRecord();
    // Starts or resumes recording (preparing first when needed).
    bool record();
    // record() that ends by itself after `duration` seconds of recording.
    bool recordForDuration(double duration);
    void pause();
    // Ends the recording and writes the file's sizes.
    void stop();
    // Removes the file; refused while recording.
    bool deleteRecording();

    bool isRecording() const;
    // Seconds recorded so far (pauses not counted); 0 when not recording.
    double currentTime() const;

    void setMeteringEnabled(bool enabled);
    bool isMeteringEnabled() const;
    // Measures the samples written since the previous call.
    void updateMeters();
    // Decibels of full scale, kSilenceDecibels for silence or while metering is off.
    float averagePowerForChannel(std::size_t channel) const;
    float peakPowerForChannel(std::size_t channel) const;

    // Frames in the file so far.
    std::uint64_t framesWritten() const;

private:
    enum class State { Idle, Prepared, Recording, Paused, Stopped };
    struct PrivateTag {};

public:
    AudioRecorder(PrivateTag, std::string path, Dictionary settings, double sampleRate, int channels);

private:
    bool prepareLocked();
    bool startLocked(double limit);
    double recordedTimeLocked() const;
    // Writes the samples due by now; answers false when writing failed.
    bool pumpLocked(Error* failure);
    void scheduleTickLocked();
    void tick();
    void handleInterruption(const Notification& notification);
    // Ends the recording under the lock and answers whether it succeeded;
    // the caller then calls report().
    bool finishLocked(bool successfully);
    void report(bool successfully, std::optional<Error> encodeError);

    const std::string path_;
    const Dictionary settings_;
    const double sampleRate_;
    const int channels_;
    NotificationCenter::Token interruptionToken_;

    mutable std::mutex mutex_;  // guards the fields below
    std::weak_ptr<AudioRecorderDelegate> delegate_;
    State state_ = State::Idle;
    std::unique_ptr<WavWriter> writer_;
    std::unique_ptr<AudioSampleSource> source_;
    bool silent_ = false;
    std::shared_ptr<Timer> timer_;
    double limit_ = 0;         // seconds of recording; 0: none
    double accumulated_ = 0;   // seconds recorded in earlier segments
    double segmentStart_ = 0;  // Clock::monotonic() when the running segment began
    bool metering_ = false;
    double meterSumSquares_ = 0;
    std::uint64_t meterCount_ = 0;
    int meterPeak_ = 0;
    float averagePower_ = kSilenceDecibels;
    float peakPower_ = kSilenceDecibels;
};

}  // namespace plat
