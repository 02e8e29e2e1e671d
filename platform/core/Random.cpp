/*
 * Draws pseudo-random numbers and identifiers from one process-wide 64-bit Mersenne Twister behind
 * a mutex, and from separate streams that each own an engine. Shared draws go through NextU64, so
 * a seed fixes the numbers, the default seeds of streams and the new identifiers alike, as long as
 * the calls come in the same order. A stream locks nothing when it draws, so threads that share
 * one must synchronise themselves.
 */
#include "platform/core/Random.h"

#include <cctype>
#include <mutex>
#include <random>

namespace platform {
namespace {

struct RandomState {
    std::mutex mutex;
    // The fixed seed makes each run start with the same sequence until InitState replaces it.
    std::mt19937_64 engine{0x9E3779B97F4A7C15ull};
};

RandomState& R() {
    static RandomState state;
    return state;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

// Streams that already exist keep their own engines and are unaffected by a new seed.
void Random::InitState(uint64_t seed) {
    std::lock_guard lock(R().mutex);
    R().engine.seed(seed);
}

uint64_t Random::NextU64() {
    std::lock_guard lock(R().mutex);
    return R().engine();
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widened before subtracting because the span may not fit an int: from -2147483648 to
    // 2147483647 it is 4294967295.
    auto span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<int64_t>(NextU64() % span));
}

float Random::value() {
    // 24 random bits over [0, 2^24], so both ends can be drawn.
    auto bits = NextU64() % ((1ull << 24) + 1);
    // Both operands are exact in double; a draw of 8388608 gives 8388608 / 16777216 = 0.5.
    return static_cast<float>(static_cast<double>(bits) / static_cast<double>(1ull << 24));
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

RandomStream::RandomStream() : engine_(Random::NextU64()) {}
RandomStream::RandomStream(uint64_t seed) : engine_(seed) {}

double RandomStream::NextDouble() {
    // 53 random bits: every double of the form k / 2^53, never 1.
    return static_cast<double>(engine_() >> 11) / static_cast<double>(1ull << 53);
}

int RandomStream::Next(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    auto span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<int64_t>(engine_() % span));
}

float RandomStream::Range(float min, float max) {
    auto bits = engine_() % ((1ull << 24) + 1);
    return min + (max - min) * static_cast<float>(static_cast<double>(bits) / static_cast<double>(1ull << 24));
}

Guid Guid::NewGuid() {
    Guid g;
    uint64_t a = Random::NextU64(), b = Random::NextU64();
    for (int i = 0; i < 8; ++i) {
        g.bytes[i] = static_cast<uint8_t>(a >> (8 * i));
        g.bytes[8 + i] = static_cast<uint8_t>(b >> (8 * i));
    }
    // The high half of byte 6 carries the version: 0x3C becomes 0x0C, then 0x4C.
    g.bytes[6] = static_cast<uint8_t>((g.bytes[6] & 0x0F) | 0x40);
    // The top two bits of byte 8 carry the variant: 0xFF becomes 0x3F, then 0xBF.
    g.bytes[8] = static_cast<uint8_t>((g.bytes[8] & 0x3F) | 0x80);
    return g;
}

std::optional<Guid> Guid::TryParse(std::string_view text) {
    // Braces are accepted only around the dashed form, since 38 characters less two leaves 36.
    if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
    std::string hex;
    if (text.size() == 36) {
        for (size_t i = 0; i < text.size(); ++i) {
            bool dash = i == 8 || i == 13 || i == 18 || i == 23;
            // Rejects both a missing dash and one in the wrong place, so exactly 32 characters
            // reach hex.
            if (dash != (text[i] == '-')) return std::nullopt;
            if (!dash) hex.push_back(text[i]);
        }
    } else if (text.size() == 32) {
        hex = std::string(text);
    } else {
        return std::nullopt;
    }
    Guid g;
    for (size_t i = 0; i < 16; ++i) {
        int hi = HexValue(hex[2 * i]), lo = HexValue(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        g.bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return g;
}

std::string Guid::ToString() const {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < 16; ++i) {
        // The index counts bytes, not characters: dashes after 4, 6, 8 and 10 bytes give the
        // 8-4-4-4-12 grouping.
        if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 0xF]);
    }
    return out;
}

bool Guid::IsEmpty() const {
    for (auto b : bytes)
        if (b) return false;
    return true;
}

} // namespace platform
