// The engine's seedable random source and 128-bit identifiers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace platform {

class Random {
public:
    static void InitState(uint64_t seed);
    // Uniform integer in [min, max); returns min when max <= min.
    static int Range(int min, int maxExclusive);
    // Uniform float in the closed range [min, max].
    static float Range(float min, float max);
    // Uniform float in [0, 1].
    static float value();
    static uint64_t NextU64();
};

// A generator of its own, for a caller that wants a stream apart from the engine's. Seeded from
// the engine's source unless given a seed, so a run seeded through Random::InitState replays.
class RandomStream {
public:
    RandomStream();
    explicit RandomStream(uint64_t seed);
    // Uniform in [0, 1).
    double NextDouble();
    // Uniform integer in [min, max); min when max <= min.
    int Next(int min, int maxExclusive);
    // Uniform float in the closed range [min, max].
    float Range(float min, float max);

private:
    std::mt19937_64 engine_;
};

// A 128-bit identifier, rendered in the 8-4-4-4-12 hexadecimal form.
struct Guid {
    std::array<uint8_t, 16> bytes{};

    static Guid NewGuid();  // random (version 4), drawn from Random
    static std::optional<Guid> TryParse(std::string_view text);
    std::string ToString() const;  // lower-case "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx"
    bool IsEmpty() const;

    auto operator<=>(const Guid&) const = default;
};

} // namespace platform
