/*
 * Takes the user data store through one load and one save on the main frame loop and reports the
 * counts. It expects the record types to be registered and PlayerPrefs to be open, which
 * Player::Start does. The stored keys are counted first, then the load is posted to the loop, and
 * saving waits until the load and some further frames are done.
 */
#include "RecordsJob.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "ExitCodes.h"
#include "Terminal.h"
#include "foundation/log/LogService.h"
#include "foundation/userdata/HandleLocalUserDataServices.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/PlayerPrefs.h"

namespace app {

namespace {

constexpr int kFramesAfterLoad = 10;

std::string Plural(size_t n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

} // namespace

int RunRecordsJob(Terminal& terminal) {
    auto log = std::make_shared<foundation::LogService>();
    log->Init();
    foundation::HandleLocalUserDataServices store(log);

    auto types = platform::TypeRegistry::Instance().ConcreteTypesAssignableTo(typeid(foundation::ILocalData));
    size_t stored = 0;
    // Counted before the load and the save, so the report tells what earlier runs had left.
    for (auto* type : types)
        if (platform::PlayerPrefs::HasKey(foundation::BaseHandleUserDataServices::KeyOf(type))) ++stored;

    auto& loop = platform::FrameLoop::Main();
    int frames = 0;
    int counter = loop.Add(platform::FramePhase::Update, [&] { ++frames; });
    platform::Task<std::vector<std::shared_ptr<foundation::ILocalData>>> load;
    loop.Post([&] { load = store.Load(types); });
    if (!loop.RunUntil([&] { return load.IsCompleted(); }, 600)) throw std::runtime_error("Loading the records did not finish");
    auto records = load.Result();
    loop.RunFrames(kFramesAfterLoad);
    loop.Remove(counter);
    store.SaveAll().Result();

    // The minimum keeps the unsigned subtraction from wrapping when fewer records load than were
    // stored: 5 loaded with 3 stored gives 2 new, 3 loaded with 5 stored gives 0.
    terminal.Report("Loaded " + Plural(records.size(), "record") + " (" + std::to_string(stored) + " stored, " +
                    std::to_string(records.size() - std::min(stored, records.size())) + " new), ran " + std::to_string(frames) +
                    " frames, saved " + Plural(records.size(), "record") + " to " + platform::PlayerPrefs::Path().string());
    return ExitOk;
}

} // namespace app
