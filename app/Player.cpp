#include "Player.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <stdexcept>
#include <string>

#include "foundation/RegisterTypes.h"
#include "foundation/log/LogService.h"
#include "foundation/userdata/HandleLocalUserDataServices.h"
#include "platform/engine/Application.h"
#include "platform/RegisterTypes.h"
#include "platform/core/Console.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/PlayerPrefs.h"

namespace app {
namespace {

constexpr int kFramesAfterLoad = 10;

std::string Plural(size_t n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

} // namespace

std::filesystem::path DefaultDataDir() {
    // Relative values of the variable are to be ignored, by the convention that defines it.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::filesystem::path(xdg) / "groovlin";
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".local/share/groovlin";
    return {};
}

Player::Player(PlayerOptions options) : options_(std::move(options)) {}

Player::~Player() { platform::PlayerPrefs::Close(); }

void Player::Start() {
    if (options_.dataDir.empty()) throw std::runtime_error("No data folder: set --data-dir");
    platform::Console::SetEcho(true);
    auto& registry = platform::TypeRegistry::Instance();
    platform::RegisterTypes(registry);
    foundation::RegisterTypes(registry);
    platform::Application::SetPersistentDataPath(options_.dataDir);
    platform::PlayerPrefs::SetDataFolder(options_.dataDir);
}

int Player::RunRecordsJob(std::ostream& report) {
    auto log = std::make_shared<foundation::LogService>();
    log->Init();
    foundation::HandleLocalUserDataServices store(log);

    auto types = platform::TypeRegistry::Instance().ConcreteTypesAssignableTo(typeid(foundation::ILocalData));
    size_t stored = 0;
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

    report << "Loaded " << Plural(records.size(), "record") << " (" << stored << " stored, "
           << records.size() - std::min(stored, records.size()) << " new), ran " << frames
           << " frames, saved " << Plural(records.size(), "record") << " to "
           << platform::PlayerPrefs::Path().string() << "\n";
    return 0;
}

} // namespace app
