#pragma once

#include <string>

#include "plat/Error.h"

// Conversions between WAV and AMR files and the duration of a recording.
// Synchronous, on the caller's thread; thread safe.
class MUPAudioUtility {
public:
    MUPAudioUtility() = delete;

    static constexpr const char* kErrorDomain = "com.qj.MUPAudioUtilityErrorDomain";

    // mup_wav_to_amr_file from `wavPath` to `amrPath`. On failure (0 frames)
    // answers false; when `error` is given, the target is first removed (when
    // it exists) and the error is set to code -1 with the converter's message
    // (possibly empty) as its description. Without `error` the target stays.
    static bool convertWavFile(const std::string& wavPath, const std::string& amrPath, plat::Error* error);
    // The same with mup_amr_to_wav_file.
    static bool convertAmrFile(const std::string& amrPath, const std::string& wavPath, plat::Error* error);

    // Seconds of audio in the WAV file; 0 when it cannot be read.
    static double wavDurationWithFilePath(const std::string& path);
};
