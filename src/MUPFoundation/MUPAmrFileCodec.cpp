#include "MUPFoundation/MUPAmrFileCodec.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "plat/AmrNbCodec.h"
#include "plat/WavFile.h"

namespace {

namespace amrnb = plat::amrnb;

std::atomic<int> gRecording{0};

// The decoder's WAV header: 48 bytes with a 20-byte format block.
constexpr std::size_t kDecodedHeaderSize = 48;
constexpr std::uint32_t kBytesPerFrame = amrnb::kSamplesPerFrame * 2;
// Frames that still fit the 32-bit sizes of the WAV header.
constexpr std::uint64_t kMaxDecodedFrames = (0xFFFFFFFFull - 40) / kBytesPerFrame;
// How long the encoder waits for a growing file before it reads again.
constexpr auto kGrowthPoll = std::chrono::milliseconds(2);

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File openFile(const char* path, const char* mode) { return File(path ? std::fopen(path, mode) : nullptr); }

void setMessage(char* message, const char* text) {
    if (!message) return;
    std::strncpy(message, text, 99);
    message[99] = '\0';
}

bool readExactly(std::FILE* f, void* buffer, std::size_t size) { return std::fread(buffer, 1, size, f) == size; }

bool skip(std::FILE* f, std::uint32_t bytes) { return fseeko(f, static_cast<off_t>(bytes), SEEK_CUR) == 0; }

// Moves past the RIFF header, the chunk taken for the format block and any
// chunks before "data". Answers false when no "data" chunk turns up.
bool skipWavHeader(std::FILE* f) {
    std::uint8_t riff[12];
    std::uint8_t chunk[8];
    if (!readExactly(f, riff, sizeof riff) || !readExactly(f, chunk, sizeof chunk)) return false;
    if (!skip(f, plat::getLE32(chunk + 4) <= 16 ? 16 : 20)) return false;
    while (readExactly(f, chunk, sizeof chunk)) {
        if (std::memcmp(chunk, "data", 4) == 0) return true;
        if (!skip(f, plat::getLE32(chunk + 4))) return false;
    }
    return false;
}

void writeDecodedHeader(std::uint8_t (&header)[kDecodedHeaderSize], std::uint32_t frames) {
    const std::uint32_t dataSize = frames * kBytesPerFrame;
    std::memset(header, 0, sizeof header);
    std::memcpy(header, "RIFF", 4);
    plat::putLE32(header + 4, dataSize + 40);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    plat::putLE32(header + 16, 20);
    plat::putLE16(header + 20, 1);
    plat::putLE16(header + 22, 1);
    plat::putLE32(header + 24, 8000);
    plat::putLE32(header + 28, 16000);
    plat::putLE16(header + 32, 2);
    plat::putLE16(header + 34, 16);
    plat::putLE32(header + 36, 0);
    std::memcpy(header + 40, "data", 4);
    plat::putLE32(header + 44, dataSize);
}

bool rewriteDecodedHeader(const char* wavPath, std::uint32_t frames) {
    File wav = openFile(wavPath, "r+b");
    if (!wav) return false;
    std::uint8_t header[kDecodedHeaderSize];
    writeDecodedHeader(header, frames);
    return std::fwrite(header, 1, sizeof header, wav.get()) == sizeof header;
}

// Reads the next whole frame of samples. While the recording flag is set, a
// short read puts the position back and waits for the writer; after the flag
// was seen cleared, the file is read once more (the writer finished before
// clearing it) and a short read then ends the input.
bool readWholeFrame(std::FILE* f, std::array<std::int16_t, amrnb::kSamplesPerFrame>& samples) {
    std::uint8_t bytes[kBytesPerFrame];
    bool finalRead = false;
    for (;;) {
        const off_t start = ftello(f);
        const bool recording = gRecording.load(std::memory_order_acquire) != 0;
        const std::size_t got = std::fread(bytes, 1, sizeof bytes, f);
        if (got == sizeof bytes) break;
        if (!recording && finalRead) return false;
        finalRead = !recording;
        std::clearerr(f);
        if (fseeko(f, start, SEEK_SET) != 0) return false;
        if (recording) std::this_thread::sleep_for(kGrowthPoll);
    }
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(plat::getLE16(bytes + 2 * i));
    return true;
}

}  // namespace

int mup_set_audio_recording(int value) {
    gRecording.store(value, std::memory_order_release);
    return 0;
}

int mup_audio_recording() { return gRecording.load(std::memory_order_acquire); }

int mup_wav_to_amr_file(const char* wavPath, const char* amrPath, char* message) {
    setMessage(message, "");
    File wav = openFile(wavPath, "rb");
    if (!wav) {
        setMessage(message, "Unable to open wav file\n");
        return 0;
    }
    File amr = openFile(amrPath, "wb");
    if (!amr) {
        setMessage(message, "Unable to open amr file\n");
        return 0;
    }
    if (std::fwrite(amrnb::kFileMagic, 1, amrnb::kFileMagicLength, amr.get()) != amrnb::kFileMagicLength) return 0;
    if (!skipWavHeader(wav.get())) return 0;

    auto encoder = amrnb::Encoder::make(false);
    if (!encoder) return 0;
    int frames = 0;
    std::array<std::int16_t, amrnb::kSamplesPerFrame> samples{};
    std::array<std::uint8_t, amrnb::kMaxFrameBytes> out{};
    while (readWholeFrame(wav.get(), samples)) {
        const std::size_t n = encoder->encode(amrnb::Mode::MR122, samples, out, false);
        if (n == 0 || std::fwrite(out.data(), 1, n, amr.get()) != n) return 0;
        ++frames;
    }
    if (std::fflush(amr.get()) != 0) return 0;
    return frames;
}

int mup_amr_to_wav_file(const char* amrPath, const char* wavPath, char* message) {
    setMessage(message, "");
    File amr = openFile(amrPath, "rb");
    if (!amr) {
        setMessage(message, "Unable to open amr file \n");
        return 0;
    }
    char magic[amrnb::kFileMagicLength];
    if (!readExactly(amr.get(), magic, sizeof magic) || std::memcmp(magic, amrnb::kFileMagic, sizeof magic) != 0) {
        setMessage(message, "Bad header");
        return 0;
    }
    File wav = openFile(wavPath, "wb");
    if (!wav) {
        setMessage(message, "Unable to open wav file\n");
        return 0;
    }
    std::uint8_t header[kDecodedHeaderSize];
    writeDecodedHeader(header, 0);
    if (std::fwrite(header, 1, sizeof header, wav.get()) != sizeof header) return 0;

    auto decoder = amrnb::Decoder::make();
    if (!decoder) return 0;
    std::uint32_t frames = 0;
    bool failed = false;
    std::array<std::uint8_t, amrnb::kMaxFrameBytes> frame{};
    std::array<std::int16_t, amrnb::kSamplesPerFrame> samples{};
    std::uint8_t pcm[kBytesPerFrame];
    for (int first; (first = std::fgetc(amr.get())) != EOF;) {
        frame[0] = static_cast<std::uint8_t>(first);
        const auto size = amrnb::frameSize(amrnb::modeOfHeader(frame[0]));
        if (!size) {
            setMessage(message, "Bad frame mode");
            failed = true;
            break;
        }
        if (!readExactly(amr.get(), frame.data() + 1, *size - 1)) {
            setMessage(message, "Short frame");
            failed = true;
            break;
        }
        if (frames >= kMaxDecodedFrames) {
            setMessage(message, "Too many frames");
            failed = true;
            break;
        }
        decoder->decode(std::span<const std::uint8_t>(frame.data(), *size), samples, false);
        for (std::size_t i = 0; i < samples.size(); ++i)
            plat::putLE16(pcm + 2 * i, static_cast<std::uint16_t>(samples[i]));
        if (std::fwrite(pcm, 1, sizeof pcm, wav.get()) != sizeof pcm) {
            failed = true;
            break;
        }
        ++frames;
    }
    decoder.reset();
    amr.reset();
    const bool closed = std::fclose(wav.release()) == 0;
    if (!rewriteDecodedHeader(wavPath, frames) || !closed || failed) return 0;
    return static_cast<int>(frames);
}
