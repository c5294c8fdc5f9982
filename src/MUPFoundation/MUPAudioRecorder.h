#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "plat/AudioRecorder.h"
#include "plat/Error.h"
#include "plat/Object.h"
#include "plat/Value.h"

class MUPAudioRecorder;

// Told about the shared recorder's recordings; every operation is optional.
// Calls arrive on the main thread.
class MUPAudioRecorderDelegate {
public:
    virtual ~MUPAudioRecorderDelegate() = default;
    virtual void audioRecorderDidBeginRecord(MUPAudioRecorder& recorder) {}
    // `filePath` is the WAV file when the recording was written successfully;
    // `error` is code 5 when the recording was not longer than the minimum.
    virtual void audioRecorderDidFinishRecording(MUPAudioRecorder& recorder, const std::optional<std::string>& filePath,
                                                 const std::optional<plat::Error>& error) {}
    virtual void audioRecorderDidBeginInterruption(MUPAudioRecorder& recorder) {}
    virtual void audioRecorderDidEndInterruption(MUPAudioRecorder& recorder) {}
};

// The voice recorder: 8 kHz mono 16-bit WAV files in `audioDirectory`,
// optionally converted to AMR while they are recorded.
//
// Thread safety: meant for the main thread (recording starts and ends there);
// the fields are guarded so that queries from other threads are safe. The
// live conversion runs on the default global queue and reports on the main
// queue.
class MUPAudioRecorder : public plat::Object, public plat::AudioRecorderDelegate {
public:
    static constexpr const char* kErrorDomain = "com.qj.MUPAudioRecorderErrorDomain";
    enum ErrorCode : std::int64_t {
        MicrophoneNotFound = 0,
        MicrophoneNotAccessible = 1,
        MicrophoneBusy = 2,
        CannotCreateFile = 3,
        StillConverting = 4,
        DurationTooShort = 5,
    };
    static constexpr const char* kAudioDirectoryName = "AudioTmp";
    static constexpr double kDefaultMinimumDuration = 1;
    static constexpr double kDefaultMaximumDuration = 120;

    // Receives the AMR file (none when the conversion failed) and the
    // conversion's error, on the main queue.
    using ConversionCompleteBlock =
        std::function<void(const std::optional<std::string>& amrPath, const std::optional<plat::Error>& error)>;

    static std::shared_ptr<MUPAudioRecorder> sharedInstance();
    static void resetSharedInstance();
    // The plain initialiser is refused.
    static std::shared_ptr<MUPAudioRecorder> init() { return nullptr; }

    std::string className() const override { return "MUPAudioRecorder"; }

    bool recordWithError(plat::Error* error);
    bool recordWithError(plat::Error* error, ConversionCompleteBlock conversionCompleteBlock);

    bool isRecording() const;
    void pause();
    void resume();
    void stop();
    void cancel();

    float averagePower();
    float averagePowerWithChannel(std::size_t channel);

    double minimumDuration() const;
    // Ignored below 1.
    void setMinimumDuration(double seconds);
    double maximumDuration() const;
    // Ignored below the minimum duration.
    void setMaximumDuration(double seconds);
    double currentTime() const;

    // While unset: "AudioTmp" in the documents directory, created when missing.
    std::string audioDirectory();
    void setAudioDirectory(std::string path);
    // Linear PCM, 8000 Hz, one channel, medium quality, 16 bits.
    plat::Dictionary recordSetting();
    // "<seconds since 1970 as %f with '.' as '_'>.<extension>" in audioDirectory().
    std::string uniqueFilePathWithExtension(const std::string& extension);

    std::optional<std::string> latestFilePath() const;
    bool isConverting() const { return isConverting_.load(); }
    bool isCanceled() const { return isCanceled_.load(); }
    std::shared_ptr<plat::AudioRecorder> recorder() const;

    void setDelegate(std::weak_ptr<MUPAudioRecorderDelegate> delegate);
    std::shared_ptr<MUPAudioRecorderDelegate> delegate() const;

    // The platform recorder's report of the end of a recording.
    void audioRecorderDidFinishRecording(plat::AudioRecorder& recorder, bool successfully) override;

private:
    struct PrivateTag {};

public:
    explicit MUPAudioRecorder(PrivateTag) {}

private:
    static std::shared_ptr<MUPAudioRecorder> initSingleton();
    void handleInterruption(const plat::Notification& notification);
    bool fail(plat::Error* error, ErrorCode code, const char* description);

    std::atomic<bool> isConverting_{false};
    std::atomic<bool> isCanceled_{false};

    mutable std::mutex mutex_;  // guards the fields below
    std::weak_ptr<MUPAudioRecorderDelegate> delegate_;
    std::shared_ptr<plat::AudioRecorder> recorder_;
    std::optional<std::string> latestFilePath_;
    std::optional<std::string> audioDirectory_;
    std::optional<plat::Dictionary> recordSetting_;
    double minimumDuration_ = 0;
    double maximumDuration_ = 0;
};
