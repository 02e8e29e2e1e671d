// The dependency-injection container: a project-wide container and child containers (one per
// scene) whose lookups fall back to their parent. Installers bind services into it; Start creates
// the objects bound as created-at-start and runs the initialise hooks; Dispose runs the dispose
// hooks, children first. Objects are held as std::shared_ptr; a container whose objects hold
// the container itself (factories, the user-data manager) is released by Dispose, not by
// dropping the last pointer.
//
//   class ScoreInstaller : public Installer {
//       void InstallBindings() override {
//           Container().Bind<ILogService>().To<LogService>().AsSingle().NonLazy();
//           Container().BindInterfacesAndSelfTo<ScoreService>().AsCached();
//           Container().DeclareSignal<ScoreChangedSignal>();
//       }
//   };
//   auto project = DiContainer::Create();
//   project->Install<ScoreInstaller>();
//   project->Start();
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/TypeName.h"
#include "platform/di/Binding.h"
#include "platform/di/Deps.h"
#include "platform/di/Hooks.h"
#include "platform/di/InjectContext.h"
#include "platform/di/SignalBus.h"
#include "platform/di/TickableManager.h"

namespace platform {
class TypeInfo;
}

namespace platform::di {

template <class... Cs>
struct ContractList {};

// Fluent configuration of one binding; Contracts lists the contracts known at compile time and T
// is the type of the object handed out (void when it is only known at run time).
template <class Contracts, class T>
class Binder;

class Installer;

class DiContainer : public std::enable_shared_from_this<DiContainer> {
    struct Key {};

public:
    // The project-wide container.
    static std::shared_ptr<DiContainer> Create();
    // A child container (a scene's); resolving in it falls back to this one.
    std::shared_ptr<DiContainer> CreateSubContainer();

    explicit DiContainer(Key, std::shared_ptr<DiContainer> parent);
    ~DiContainer();
    DiContainer(const DiContainer&) = delete;
    DiContainer& operator=(const DiContainer&) = delete;

    DiContainer* Parent() const { return parent_.get(); }
    SignalBus& Signals() { return *bus_; }
    TickableManager& Tickables() { return *tickables_; }

    // ---- bindings ----
    template <class C, class... Cs>
    auto Bind();
    // Removes the contracts' bindings in this container first, so the new binding replaces them.
    template <class C, class... Cs>
    auto Rebind();
    template <class T>
    auto BindInterfacesTo();
    template <class T>
    auto BindInterfacesAndSelfTo();
    // Run-time forms for convention binding over the type registry.
    Binder<ContractList<>, void> Bind(const TypeInfo& type);
    Binder<ContractList<>, void> BindInterfacesTo(const TypeInfo& type);
    Binder<ContractList<>, void> BindInterfacesAndSelfTo(const TypeInfo& type);
    // A factory of T taking Args when asked to create (bound transient: a new factory per taker).
    template <class T, class... Args>
    auto BindFactory();
    template <class T, class TPool = MemoryPool<T>>
    auto BindMemoryPool();

    // Removes every binding of the contract in this container (other contracts of those bindings stay).
    template <class C>
    bool Unbind() { return Unbind(typeid(C)); }
    bool Unbind(std::type_index contract);
    template <class C>
    bool HasBinding() const { return HasBinding(typeid(C)); }
    bool HasBinding(std::type_index contract, bool includeParents = true) const;
    // Every binding made in this container, in the order made (those unbound since included), for
    // checks of what an installer bound.
    const std::vector<std::shared_ptr<Binding>>& Bindings() const { return bindings_; }

    // Orders the initialise, tick and dispose hooks of objects of class T (default 0, lower first;
    // equal orders keep binding order).
    template <class T>
    void BindExecutionOrder(int order) { BindExecutionOrder(typeid(T), order); }
    void BindExecutionOrder(std::type_index type, int order) { executionOrder_[type] = order; }

    template <class T>
    void DeclareSignal() { bus_->DeclareSignal<T>(); }

    template <class TInstaller, class... Args>
    void Install(Args&&... args);
    void Install(Installer& installer);

    // ---- resolving ----
    template <class C>
    std::shared_ptr<C> Resolve() { return std::static_pointer_cast<C>(ResolveRequired(ContextFor<C>(false))); }
    template <class C>
    std::shared_ptr<C> TryResolve() { return std::static_pointer_cast<C>(ResolveOne(ContextFor<C>(true))); }
    template <class C>
    std::vector<std::shared_ptr<C>> ResolveAll() { return Typed<C>(ResolveMany(ContextFor<C>(true), false)); }
    // By run-time type: a pointer to an object of `contract`.
    std::shared_ptr<void> Resolve(std::type_index contract);
    std::shared_ptr<void> TryResolve(std::type_index contract);
    std::vector<std::shared_ptr<void>> ResolveAll(std::type_index contract);

    // Builds a T that is not bound, with its dependencies from this container and extra
    // constructor arguments after them.
    template <class T, class... Extra>
    std::shared_ptr<T> Instantiate(Extra&&... extra);
    // Builds a registered class by run-time type (with injection when it was registered through
    // RegisterInjectable, else through its parameterless constructor); a pointer to exactly that type.
    std::shared_ptr<void> Instantiate(const TypeInfo& type);
    // Calls the object's injection method (`InjectMethod` / `Construct`) with its dependencies.
    template <class T>
    void Inject(T& object);
    void Inject(void* object, const TypeInfo& type);

    // ---- life cycle ----
    // Creates the created-at-start objects in binding order, registers tickables and runs the
    // initialise hooks (by execution order, then binding order).
    void Start();
    bool IsStarted() const { return started_; }
    // Disposes child containers, then runs this container's dispose hooks (in reverse of initialise
    // order), then disposes every other disposable object it built and that is still alive (in
    // reverse order of creation), runs the late-dispose hooks, drops its signal subscriptions and
    // its objects. Each object is disposed once.
    void Dispose();
    bool IsDisposed() const { return disposed_; }

    // ---- used by providers and dependency lists ----
    std::shared_ptr<void> ResolveRequired(const InjectContext& context);
    std::shared_ptr<void> ResolveOne(const InjectContext& context);
    std::vector<std::shared_ptr<void>> ResolveMany(const InjectContext& context, bool localOnly);
    template <class C>
    InjectContext ContextFor(bool optional, std::type_index injectee = typeid(void), std::string_view injecteeName = {}) {
        return InjectContext{this, typeid(C), QualifiedTypeName<C>(), injectee, injecteeName, optional};
    }
    std::shared_ptr<Binding> NewBinding(std::vector<std::type_index> contracts);
    std::shared_ptr<void> FindSingle(std::type_index type) const;
    void StoreSingle(std::type_index type, std::shared_ptr<void> instance) { singles_[type] = std::move(instance); }
    // Remembers an object this container built, so its Dispose disposes it too.
    void TrackCreated(const std::shared_ptr<IDisposable>& object);

private:
    template <class C>
    static std::vector<std::shared_ptr<C>> Typed(const std::vector<std::shared_ptr<void>>& list) {
        std::vector<std::shared_ptr<C>> out;
        out.reserve(list.size());
        for (auto& p : list) out.push_back(std::static_pointer_cast<C>(p));
        return out;
    }
    template <class H>
    std::vector<std::shared_ptr<H>> CollectHooks();
    int ExecutionOrderOf(std::type_index type) const;
    void CheckUsable() const;
    void BindBuiltIns();

    std::shared_ptr<DiContainer> parent_;
    std::vector<std::weak_ptr<DiContainer>> children_;
    std::vector<std::shared_ptr<Binding>> bindings_;
    std::unordered_map<std::type_index, std::vector<std::shared_ptr<Binding>>> byContract_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> singles_;
    std::unordered_map<std::type_index, int> executionOrder_;
    std::shared_ptr<SignalBus> bus_;
    std::shared_ptr<TickableManager> tickables_;
    std::vector<std::shared_ptr<IInitializable>> initializables_;
    std::vector<std::shared_ptr<IDisposable>> disposables_;
    std::vector<std::shared_ptr<ILateDisposable>> lateDisposables_;
    // Disposable objects built by this container, in creation order; not kept alive by it.
    std::vector<std::weak_ptr<IDisposable>> created_;
    size_t pruneCreatedAt_ = 64;
    std::vector<Subscription> tickRegistrations_;
    bool started_ = false;
    bool disposing_ = false;
    bool disposed_ = false;
};

// ---- construction with injection ----

namespace detail {

template <class M>
struct DepResolver {
    static std::shared_ptr<M> Get(DiContainer& c, std::type_index injectee, std::string_view injecteeName) {
        return std::static_pointer_cast<M>(c.ResolveRequired(c.ContextFor<M>(false, injectee, injecteeName)));
    }
};
template <class M>
struct DepResolver<Optional<M>> {
    static std::shared_ptr<M> Get(DiContainer& c, std::type_index injectee, std::string_view injecteeName) {
        return std::static_pointer_cast<M>(c.ResolveOne(c.ContextFor<M>(true, injectee, injecteeName)));
    }
};
template <class M>
struct DepResolver<ByRef<M>> {
    static M& Get(DiContainer& c, std::type_index injectee, std::string_view injecteeName) {
        return *std::static_pointer_cast<M>(c.ResolveRequired(c.ContextFor<M>(false, injectee, injecteeName)));
    }
};
template <class M>
struct DepResolver<All<M>> {
    static std::vector<std::shared_ptr<M>> Get(DiContainer& c, std::type_index injectee, std::string_view injecteeName) {
        auto list = c.ResolveMany(c.ContextFor<M>(true, injectee, injecteeName), false);
        std::vector<std::shared_ptr<M>> out;
        for (auto& p : list) out.push_back(std::static_pointer_cast<M>(p));
        return out;
    }
};

// Resolves a dependency list left to right (braced initialisation fixes the order) into a tuple.
template <class T, class... Ts>
auto ResolveDeps(DiContainer& c, Deps<Ts...>*) {
    return std::tuple<typename DepArg<Ts>::type...>{
        DepResolver<Ts>::Get(c, typeid(T), QualifiedTypeName<T>())...};
}

} // namespace detail

template <class T>
void InjectMembers(DiContainer& c, T& object) {
    if constexpr (HasInjectMethod<T>) {
        auto args = detail::ResolveDeps<T>(c, static_cast<typename T::InjectMethod*>(nullptr));
        std::apply([&](auto&&... a) { object.Construct(std::forward<decltype(a)>(a)...); }, std::move(args));
    } else {
        (void)c;
        (void)object;
    }
}

// Builds T: constructor dependencies first, then extra arguments; then its injection method.
template <class T, class... Extra>
std::shared_ptr<T> Construct(DiContainer& c, Extra&&... extra) {
    static_assert(!std::is_abstract_v<T>, "an abstract class cannot be built; bind it To a concrete class");
    std::shared_ptr<T> object;
    if constexpr (HasInject<T>) {
        auto args = detail::ResolveDeps<T>(c, static_cast<typename T::Inject*>(nullptr));
        object = std::apply(
            [&](auto&&... a) {
                return std::make_shared<T>(std::forward<decltype(a)>(a)..., std::forward<Extra>(extra)...);
            },
            std::move(args));
    } else {
        object = std::make_shared<T>(std::forward<Extra>(extra)...);
    }
    if constexpr (std::is_convertible_v<T*, IDisposable*>) c.TrackCreated(object);
    InjectMembers(c, *object);
    return object;
}

template <class T, class... Extra>
std::shared_ptr<T> DiContainer::Instantiate(Extra&&... extra) {
    CheckUsable();
    return Construct<T>(*this, std::forward<Extra>(extra)...);
}

template <class T>
void DiContainer::Inject(T& object) {
    CheckUsable();
    InjectMembers(*this, object);
}

template <class H>
std::vector<std::shared_ptr<H>> DiContainer::CollectHooks() {
    struct Entry {
        int order;
        std::shared_ptr<H> hook;
    };
    std::vector<Entry> entries;
    auto it = byContract_.find(typeid(H));
    if (it == byContract_.end()) return {};
    auto bindings = it->second;  // creating objects may add bindings
    InjectContext context = ContextFor<H>(true);
    for (auto& b : bindings) {
        if (!b->Matches(context)) continue;
        auto instance = b->GetInstance(context);
        if (!instance) continue;
        auto hook = std::static_pointer_cast<H>(b->CastTo(typeid(H), instance));
        bool seen = std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.hook == hook; });
        if (!seen) entries.push_back(Entry{ExecutionOrderOf(b->InstanceType()), std::move(hook)});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
    std::vector<std::shared_ptr<H>> out;
    for (auto& e : entries) out.push_back(std::move(e.hook));
    return out;
}

} // namespace platform::di

#include "platform/di/Binder.h"
