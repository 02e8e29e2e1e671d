#include "GameTables.h"

#include "ExitCodes.h"
#include "game/project/HeadlessProject.h"

namespace app {

namespace {

template <class Table>
std::string IdsOf(const Table& table) {
    std::string ids;
    for (const auto& [id, record] : table) ids += (ids.empty() ? "" : ", ") + id;
    return ids;
}

} // namespace

GameTables::GameTables() : project_(game::CreateHeadlessProject()) {
    try {
        game::LoadDesignTables(*project_);
        levels_ = project_->Resolve<game::LevelBlueprint>();
        characters_ = project_->Resolve<game::CharacterBlueprint>();
    } catch (...) {
        project_->Dispose();
        throw;
    }
}

GameTables::~GameTables() { project_->Dispose(); }

const game::LevelRecord& GameTables::RequireLevel(const std::string& id) const {
    auto it = levels_->find(id);
    if (it == levels_->end()) throw UsageError("Unknown level \"" + id + "\"; the levels are " + LevelIds());
    return it->second;
}

const game::CharacterRecord& GameTables::RequireCharacter(const std::string& id) const {
    auto it = characters_->find(id);
    if (it == characters_->end()) throw UsageError("Unknown character \"" + id + "\"; the characters are " + CharacterIds());
    return it->second;
}

std::string GameTables::LevelIds() const { return IdsOf(*levels_); }
std::string GameTables::CharacterIds() const { return IdsOf(*characters_); }

} // namespace app
