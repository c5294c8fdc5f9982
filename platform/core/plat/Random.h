#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

/// The process-wide random source.
///
/// Unseeded (the normal state) every draw comes from the kernel's
/// cryptographic generator (getrandom). A test calls `seed(n)` to switch the
/// whole process to a deterministic generator (64-bit Mersenne Twister with a
/// fixed, portable derivation of every result), so UUIDs, codes and shuffles
/// repeat from run to run; `unseed()` goes back to the cryptographic source.
///
/// Thread safety: every function may be called from any thread. The seeded
/// generator is guarded by a mutex, so draws are deterministic for a
/// deterministic order of calls.
class Random {
public:
    Random() = delete;

    /// Makes every following draw deterministic, starting from `seed`.
    static void seed(std::uint64_t seed);
    /// Returns to the cryptographic source.
    static void unseed();
    static bool isSeeded();

    static std::uint64_t next64();
    static std::uint32_t next32();
    /// Uniform in [0, upperBound) without modulo bias; 0 when upperBound is 0.
    static std::uint32_t uniform(std::uint32_t upperBound);
    /// Uniform in [low, high] (both included); `low` when high < low.
    static std::int64_t inRange(std::int64_t low, std::int64_t high);
    /// Uniform in [0, 1) with 53 random bits.
    static double nextDouble();
    static void fill(void* buffer, std::size_t length);
    static std::vector<std::uint8_t> bytes(std::size_t length);
};

}  // namespace plat
