#include "game/blueprints/LevelBlueprint.h"

namespace game {

std::vector<LevelRecord> LevelBlueprint::GetLevels() const {
    std::vector<LevelRecord> levels;
    levels.reserve(size());
    for (const auto& [key, record] : *this) levels.push_back(record);
    return levels;
}

} // namespace game
