/*
 * Loads the design tables into a project of their own and answers lookups on them, with load
 * faults passed from the project's signal bus to the terminal. The fault subscription must exist
 * before the load, and the project must be disposed however construction ends.
 */
#include "GameTables.h"

#include <mutex>
#include <set>

#include "ExitCodes.h"
#include "Terminal.h"
#include "blueprint/flow/BlueprintSignals.h"
#include "game/project/HeadlessProject.h"
#include "platform/di/SignalBus.h"

namespace app {

namespace {

// Joins the keys in the table's iteration order; an empty table gives an empty string.
template <class Table>
std::string IdsOf(const Table& table) {
    std::string ids;
    for (const auto& [id, record] : table) ids += (ids.empty() ? "" : ", ") + id;
    return ids;
}

} // namespace

platform::Subscription ReportTableFaults(platform::di::SignalBus& bus, Terminal& terminal) {
    // The handler keeps a reference to `terminal`, which must therefore outlive the returned
    // subscription.
    return bus.Subscribe<blueprint::BlueprintReadFailedSignal>([&terminal](const blueprint::BlueprintReadFailedSignal& fault) {
        // Being static, the set is shared by all subscriptions in the process. Its key is the
        // whole text, reason included, so only an identical message is dropped.
        static std::mutex mutex;
        static std::set<std::string> said;
        std::string text = "the design table " + (fault.DataPath.empty() ? fault.Blueprint : fault.DataPath + ".csv") +
                           " was not read whole: " + fault.Reason;
        {
            std::lock_guard lock(mutex);
            if (!said.insert(text).second) return;
        }
        terminal.Warning(text);
    });
}

GameTables::GameTables(Terminal& terminal) : project_(game::CreateHeadlessProject()) {
    try {
        // Lives until the end of the try block, just long enough to cover the load on the next
        // line.
        auto faults = ReportTableFaults(*project_->Resolve<platform::di::SignalBus>(), terminal);
        game::LoadDesignTables(*project_);
        levels_ = project_->Resolve<game::LevelBlueprint>();
        characters_ = project_->Resolve<game::CharacterBlueprint>();
    } catch (...) {
        // The destructor does not run when the constructor throws, so the project is disposed here
        // too.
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
