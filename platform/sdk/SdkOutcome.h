// What a stand-in SDK decides on each try of something that may or may not happen (an ad fills,
// a display fails, a reward is granted): always, never, every n-th try, or at a rate drawn from
// the stand-in's own generator. Read from a profile as true/"always", false/"never",
// {"every": n} or {"rate": p}.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

namespace platform::sdk {

// The generator of a stand-in, seeded from the engine's random source so that a run replays.
class SdkRandom {
public:
    void Seed(uint64_t seed) { engine_.seed(seed); }
    // Uniform in [0, 1).
    double Next() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

private:
    std::mt19937_64 engine_;
};

class SdkOutcome {
public:
    enum class Kind { Always, Never, Every, Rate };

    static SdkOutcome Always() { return SdkOutcome(Kind::Always); }
    static SdkOutcome Never() { return SdkOutcome(Kind::Never); }
    static SdkOutcome Every(int n);
    static SdkOutcome Rate(double chance);
    // Throws std::invalid_argument naming `what` for anything else.
    static SdkOutcome FromJson(const nlohmann::json& value, const std::string& what);

    // One try: counts it, and draws from `random` only for a rate.
    bool Next(SdkRandom& random);
    Kind kind() const { return kind_; }

private:
    explicit SdkOutcome(Kind kind) : kind_(kind) {}
    Kind kind_;
    int every_ = 1;
    double rate_ = 1.0;
    int64_t tries_ = 0;
};

} // namespace platform::sdk
