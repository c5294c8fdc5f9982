#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "plat/Data.h"
#include "plat/Error.h"

namespace plat {

// The format block of a PCM WAV file.
struct WavFormat {
    std::uint16_t formatTag = 1;  // 1: integer PCM
    std::uint16_t channels = 1;
    std::uint32_t sampleRate = 8000;
    std::uint16_t bitsPerSample = 16;

    std::uint32_t blockAlign() const { return channels * (bitsPerSample / 8u); }
    std::uint32_t byteRate() const { return sampleRate * blockAlign(); }
};

// A whole PCM WAV file read into memory: RIFF/WAVE with a "fmt " chunk and a
// "data" chunk, other chunks skipped. The data is kept as it lies in the
// file; a data chunk longer than the file (a recording that was not closed)
// is cut to what is present.
struct WavAudio {
    WavFormat format;
    Data samples;

    std::uint64_t frameCount() const {
        const auto align = format.blockAlign();
        return align ? samples.size() / align : 0;
    }
    double duration() const { return format.sampleRate ? static_cast<double>(frameCount()) / format.sampleRate : 0.0; }
};

// Reads PCM WAV files. Stateless and thread safe.
class WavReader {
public:
    WavReader() = delete;
    // Fails on a missing file, a file over 512 MiB, a file that is not
    // RIFF/WAVE, a missing or unsupported format (integer PCM of 8, 16, 24 or 32 bits only) or a
    // missing data chunk.
    static Result<WavAudio> read(const std::string& path);
};

// Writes a 16-bit PCM WAV file as samples arrive: a 44-byte header whose
// sizes say 0 until finish() writes the real ones. Samples appended are on
// disk (in the kernel's cache) when append() returns, so another reader of
// the file sees them at once.
//
// Thread safety: one thread at a time.
class WavWriter {
public:
    // Creates (or truncates) the file and writes the header.
    static Result<std::unique_ptr<WavWriter>> create(const std::string& path, std::uint32_t sampleRate,
                                                     std::uint16_t channels);
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Interleaved samples (a multiple of the channel count).
    Status append(std::span<const std::int16_t> samples);
    // Writes the final sizes and closes the file; later calls do nothing.
    Status finish();

    std::uint64_t framesWritten() const { return frames_; }
    const std::string& path() const { return path_; }

private:
    WavWriter(std::string path, int fd, std::uint16_t channels);

    std::string path_;
    int fd_ = -1;
    std::uint16_t channels_;
    std::uint64_t frames_ = 0;
};

// Little-endian helpers shared by the WAV and AMR code.
inline void putLE16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void putLE32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline std::uint16_t getLE16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t getLE32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace plat
