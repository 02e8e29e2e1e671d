/*
 * Adds a beat check on top of the base table reader and hands out the rows as a list. When the
 * check finds bad levels, the table is emptied and refilled with the good ones, yet the task still
 * fails, so a failed read does not mean an empty table.
 */
#include "game/blueprints/LevelBlueprint.h"

#include <fmt/format.h>

#include <cmath>
#include <utility>

#include "blueprint/converters/ConversionErrors.h"

namespace game {

platform::Task<void> LevelBlueprint::DeserializeFromCsv(std::string_view rawCsv) {
    platform::Task<void> read = Base::DeserializeFromCsv(rawCsv);
    // The base reads synchronously; a failure of its own is the read's failure.
    if (!read.IsCompleted() || read.IsFaulted()) return read;
    // Infinity passes the comparison with zero, so isfinite is needed too; NaN fails both.
    auto good = [](const LevelRecord& record) { return std::isfinite(record.BeatTime) && record.BeatTime > 0; };
    std::string problems;
    for (const auto& [key, record] : *this) {
        if (good(record)) continue;
        if (!problems.empty()) problems += "; ";
        problems += fmt::format("level {}: BeatTime is {}, not a positive number of seconds", key, record.BeatTime);
    }
    if (problems.empty()) return read;
    std::vector<std::pair<std::string, LevelRecord>> kept;
    // Records are moved out here, so the table holds hollow rows until CleanUp empties it.
    for (auto& [key, record] : *this)
        if (good(record)) kept.emplace_back(key, std::move(record));
    CleanUp();
    for (auto& [key, record] : kept) try_emplace(key, std::move(record));
    return platform::Task<void>::FromException(
        std::make_exception_ptr(blueprint::InvalidDataError("LevelBlueprint rejects " + problems)));
}

std::vector<LevelRecord> LevelBlueprint::GetLevels() const {
    std::vector<LevelRecord> levels;
    levels.reserve(size());
    for (const auto& [key, record] : *this) levels.push_back(record);
    return levels;
}

} // namespace game
