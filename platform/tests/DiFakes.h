// A small installer set of fake services used by the container tests: a logger contract, a
// service with two dependencies, a tickable and disposable service, and signals.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/RegisterTypes.h"
#include "platform/di/DiContainer.h"
#include "platform/di/Injectable.h"
#include "platform/di/Installer.h"

namespace difake {

using namespace platform::di;

// Hook calls from every fake, in the order they happen.
inline std::vector<std::string>& Journal() {
    // A static inside an inline function is one object for all source files that include this
    // header. It grows until a test clears it.
    static std::vector<std::string> journal;
    return journal;
}

struct ILogService {
    virtual ~ILogService() = default;
    virtual void Log(const std::string& line) = 0;
    virtual std::string Name() const = 0;
};
BOOST_DESCRIBE_STRUCT(ILogService, (), ())

struct MemoryLog : ILogService {
    std::vector<std::string> lines;
    void Log(const std::string& line) override { lines.push_back(line); }
    std::string Name() const override { return "memory"; }
};
// C++ cannot list the bases of a class at run time by itself; the description does it. A base left
// out here would be unknown to code that reads the description.
BOOST_DESCRIBE_STRUCT(MemoryLog, (ILogService), ())

struct SilentLog : ILogService {
    void Log(const std::string&) override {}
    std::string Name() const override { return "silent"; }
};
BOOST_DESCRIBE_STRUCT(SilentLog, (ILogService), ())

struct ScoreChangedSignal {
    int score = 0;
};
struct GameStartSignal {};

// Two dependencies, stated once.
class ScoreService {
public:
    using Inject = Deps<ILogService, SignalBus>;
    // The parameters must follow the types in Inject, in the same order, each as a shared pointer.
    ScoreService(std::shared_ptr<ILogService> log, std::shared_ptr<SignalBus> bus)
        : log_(std::move(log)), bus_(std::move(bus)) {}
    // The total is updated first, so the log line and the signal both carry the new value, in that
    // order. Add(5) and then Add(3) log "score 5" and "score 8" and fire 5 and 8. Negative points
    // lower the total.
    void Add(int points) {
        score_ += points;
        log_->Log("score " + std::to_string(score_));
        bus_->Fire(ScoreChangedSignal{score_});
    }
    const std::shared_ptr<ILogService>& Log() const { return log_; }

private:
    std::shared_ptr<ILogService> log_;
    std::shared_ptr<SignalBus> bus_;
    int score_ = 0;
};

// Ticks, initialises and disposes; counts its ticks.
class Ticker : public ITickable, public IInitializable, public IDisposable {
public:
    using Inject = Deps<ILogService>;
    explicit Ticker(std::shared_ptr<ILogService> log) : log_(std::move(log)) {}
    void Initialize() override { Journal().push_back("Ticker.Initialize"); }
    // Ticks are only counted, so running frames adds nothing to the journal and leaves the order
    // of the other hooks easy to compare.
    void Tick() override { ++ticks; }
    void Dispose() override { Journal().push_back("Ticker.Dispose"); }
    int ticks = 0;

private:
    std::shared_ptr<ILogService> log_;
};
BOOST_DESCRIBE_STRUCT(Ticker, (ITickable, IInitializable, IDisposable), ())

struct IAudioService {
    virtual ~IAudioService() = default;
    virtual std::string Who() const = 0;
};
BOOST_DESCRIBE_STRUCT(IAudioService, (), ())

class AudioService : public IAudioService, public IInitializable, public IDisposable {
public:
    std::string Who() const override { return "kit"; }
    void Initialize() override { Journal().push_back("AudioService.Initialize"); }
    void Dispose() override { Journal().push_back("AudioService.Dispose"); }
};
BOOST_DESCRIBE_STRUCT(AudioService, (IAudioService, IInitializable, IDisposable), ())

class GameAudioService : public AudioService {
public:
    std::string Who() const override { return "game"; }
    // Only Initialize writes this class's own name. Dispose comes from the base and writes
    // "AudioService.Dispose".
    void Initialize() override { Journal().push_back("GameAudioService.Initialize"); }
};
// Names the direct base only; the interfaces are found through the description of AudioService.
BOOST_DESCRIBE_STRUCT(GameAudioService, (AudioService), ())

class SceneDisposable : public IDisposable, public ILateDisposable {
public:
    // The name goes in front of each entry, so several instances can be told apart. Without one,
    // the entries are "scene.Dispose" and "scene.LateDispose".
    explicit SceneDisposable(std::string name = "scene") : name_(std::move(name)) {}
    void Dispose() override { Journal().push_back(name_ + ".Dispose"); }
    void LateDispose() override { Journal().push_back(name_ + ".LateDispose"); }

private:
    std::string name_;
};

// Interfaces get a plain Register because they cannot be built, concrete classes get
// RegisterInjectable so that they can be built by run-time type. MemoryLog must stay before
// SilentLog, since a test expects the loggers in that order. ScoreService is left out: a test
// registers it plainly to show that building it by type then fails.
inline void RegisterFakes() {
    auto& r = platform::TypeRegistry::Instance();
    platform::RegisterTypes(r);
    r.Register<ILogService>();
    RegisterInjectable<MemoryLog>(r);
    RegisterInjectable<SilentLog>(r);
    r.Register<IAudioService>();
    RegisterInjectable<AudioService>(r);
    RegisterInjectable<GameAudioService>(r);
    RegisterInjectable<Ticker>(r);
}

class LogInstaller : public Installer {
public:
    // NonLazy has the logger built at Start, even when nothing has asked for it yet.
    void InstallBindings() override { Container().Bind<ILogService>().To<MemoryLog>().AsSingle().NonLazy(); }
};

// Binds the logger through a nested installer, then the rest, and declares the signals.
class ProjectInstaller : public Installer {
public:
    // The order matters to callers that ask for all objects of a contract: Ticker comes before
    // AudioService among the disposables. The nested installer binds into this same container, so
    // ScoreService and Ticker find their logger there.
    void InstallBindings() override {
        Container().Install<LogInstaller>();
        Container().DeclareSignal<ScoreChangedSignal>();
        Container().Bind<ScoreService>().AsCached();
        Container().BindInterfacesAndSelfTo<Ticker>().AsCached();
        Container().BindInterfacesAndSelfTo<AudioService>().AsCached().NonLazy();
    }
};

} // namespace difake
