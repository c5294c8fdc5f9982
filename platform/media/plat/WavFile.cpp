#include "plat/WavFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "plat/MediaError.h"

namespace plat {
namespace {

constexpr std::size_t kHeaderSize = 44;
// The largest file read into memory (over an hour of 16-bit stereo at 48 kHz).
constexpr std::uint64_t kMaxFileSize = 512ull << 20;

bool writeAll(int fd, const std::uint8_t* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool writeAllAt(int fd, const std::uint8_t* bytes, std::size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, bytes, size, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

Error invalid(const std::string& path, std::string_view what) {
    return mediaError(MediaStatus::InvalidFile, std::string(what) + ": " + path);
}

}  // namespace

Result<WavAudio> WavReader::read(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return Error::posix(ENOENT, "open", path);
    if (static_cast<std::uint64_t>(in.tellg()) > kMaxFileSize) return invalid(path, "WAV file too large");
    in.seekg(0);
    const Data file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "WAVE", 4) != 0) {
        return invalid(path, "Not a WAV file");
    }
    WavAudio audio;
    bool haveFormat = false;
    std::size_t pos = 12;
    while (pos + 8 <= file.size()) {
        const std::uint8_t* chunk = file.data() + pos;
        const std::uint32_t length = getLE32(chunk + 4);
        const std::size_t body = pos + 8;
        const std::size_t present = file.size() - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16 || present < 16) return invalid(path, "Short format chunk");
            const std::uint8_t* f = file.data() + body;
            audio.format.formatTag = getLE16(f);
            audio.format.channels = getLE16(f + 2);
            audio.format.sampleRate = getLE32(f + 4);
            audio.format.bitsPerSample = getLE16(f + 14);
            const auto bits = audio.format.bitsPerSample;
            if ((audio.format.formatTag != 1 && audio.format.formatTag != 0xFFFE) || audio.format.channels == 0 ||
                audio.format.sampleRate == 0 || (bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
                return invalid(path, "Unsupported WAV format");
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return invalid(path, "Data before format");
            const std::size_t take = std::min<std::size_t>(length, present);
            audio.samples.assign(file.begin() + static_cast<std::ptrdiff_t>(body),
                                 file.begin() + static_cast<std::ptrdiff_t>(body + take));
            return audio;
        }
        if (length > present) break;
        pos = body + length + (length & 1u);
    }
    return invalid(path, "No audio data");
}

WavWriter::WavWriter(std::string path, int fd, std::uint16_t channels)
    : path_(std::move(path)), fd_(fd), channels_(channels) {}

WavWriter::~WavWriter() { (void)finish(); }

Result<std::unique_ptr<WavWriter>> WavWriter::create(const std::string& path, std::uint32_t sampleRate,
                                                     std::uint16_t channels) {
    if (channels == 0 || sampleRate == 0) {
        return mediaError(MediaStatus::UnsupportedFormat, "A WAV file needs channels and a sample rate.");
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Error::posix(errno, "open", path);
    WavFormat format;
    format.channels = channels;
    format.sampleRate = sampleRate;
    std::uint8_t header[kHeaderSize] = {};
    std::memcpy(header, "RIFF", 4);
    putLE32(header + 4, 36);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    putLE32(header + 16, 16);
    putLE16(header + 20, format.formatTag);
    putLE16(header + 22, format.channels);
    putLE32(header + 24, format.sampleRate);
    putLE32(header + 28, format.byteRate());
    putLE16(header + 32, static_cast<std::uint16_t>(format.blockAlign()));
    putLE16(header + 34, format.bitsPerSample);
    std::memcpy(header + 36, "data", 4);
    putLE32(header + 40, 0);
    if (!writeAll(fd, header, sizeof header)) {
        const int saved = errno;
        ::close(fd);
        return Error::posix(saved, "write", path);
    }
    return std::unique_ptr<WavWriter>(new WavWriter(path, fd, channels));
}

Status WavWriter::append(std::span<const std::int16_t> samples) {
    if (fd_ < 0) return mediaError(MediaStatus::InvalidFile, "The WAV file is closed.");
    Data bytes(samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        putLE16(bytes.data() + 2 * i, static_cast<std::uint16_t>(samples[i]));
    if (!writeAll(fd_, bytes.data(), bytes.size())) return Error::posix(errno, "write", path_);
    frames_ += samples.size() / channels_;
    return {};
}

Status WavWriter::finish() {
    if (fd_ < 0) return {};
    const std::uint64_t dataBytes = frames_ * channels_ * 2;
    const auto clamp32 = [](std::uint64_t v) {
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(v, 0xFFFFFFFFu));
    };
    std::uint8_t riffSize[4];
    std::uint8_t dataSize[4];
    putLE32(riffSize, clamp32(dataBytes + 36));
    putLE32(dataSize, clamp32(dataBytes));
    Status status;
    if (!writeAllAt(fd_, riffSize, 4, 4) || !writeAllAt(fd_, dataSize, 4, 40))
        status = Error::posix(errno, "write", path_);
    if (::close(fd_) != 0 && status.ok()) status = Error::posix(errno, "close", path_);
    fd_ = -1;
    return status;
}

}  // namespace plat
