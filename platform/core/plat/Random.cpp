#include "plat/Random.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>
#include <sys/random.h>

namespace plat {
namespace {

struct State {
    std::mutex mutex;
    std::optional<std::mt19937_64> engine;  // set while seeded
};

State& state() {
    static State s;
    return s;
}

void systemFill(void* buffer, std::size_t length) {
    auto* out = static_cast<unsigned char*>(buffer);
    while (length > 0) {
        const ssize_t n = ::getrandom(out, length, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            // getrandom only fails on a kernel without it; there is no safe fallback.
            throw std::runtime_error(std::string("getrandom failed: ") + std::strerror(errno));
        }
        out += n;
        length -= static_cast<std::size_t>(n);
    }
}

// Unbiased draw in [0, range): words below 2^64 mod range are rejected so
// every residue is equally likely. A range of 0 stands for the full 2^64.
template <class Next>
std::uint64_t bounded(std::uint64_t range, Next&& next) {
    if (range == 0) return next();
    const std::uint64_t threshold = (0 - range) % range;
    for (;;) {
        const std::uint64_t r = next();
        if (r >= threshold) return r % range;
    }
}

}  // namespace

void Random::seed(std::uint64_t seed) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.engine.emplace(seed);
}

void Random::unseed() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.engine.reset();
}

bool Random::isSeeded() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.engine.has_value();
}

void Random::fill(void* buffer, std::size_t length) {
    auto& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (s.engine) {
            auto* out = static_cast<unsigned char*>(buffer);
            for (std::size_t i = 0; i < length; i += 8) {
                const std::uint64_t word = (*s.engine)();
                const std::size_t n = std::min<std::size_t>(8, length - i);
                for (std::size_t k = 0; k < n; ++k) out[i + k] = static_cast<unsigned char>(word >> (8 * k));
            }
            return;
        }
    }
    systemFill(buffer, length);
}

std::uint64_t Random::next64() {
    std::uint64_t v = 0;
    fill(&v, sizeof v);
    return v;
}

std::uint32_t Random::next32() { return static_cast<std::uint32_t>(next64() >> 32); }

std::uint32_t Random::uniform(std::uint32_t upperBound) {
    if (upperBound == 0) return 0;
    return static_cast<std::uint32_t>(bounded(upperBound, next64));
}

std::int64_t Random::inRange(std::int64_t low, std::int64_t high) {
    if (high <= low) return low;
    const std::uint64_t span = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low) + 1;  // 0 = all 2^64
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(low) + bounded(span, next64));
}

double Random::nextDouble() { return static_cast<double>(next64() >> 11) * 0x1.0p-53; }

std::vector<std::uint8_t> Random::bytes(std::size_t length) {
    std::vector<std::uint8_t> out(length);
    fill(out.data(), out.size());
    return out;
}

}  // namespace plat
