/*
 * Keeps a tree of containers and answers requests from the bindings in them. A request climbs from
 * the asked container through its parents until one has a matching binding, which makes or reuses
 * the object. byContract_ serves these lookups, while bindings_ keeps creation order for Start.
 * The expected order is bind, Start, Dispose: Start builds the non-lazy objects, gathers the hook
 * objects and initializes them, and Dispose runs the closing hooks, children first, then drops
 * what the container holds. Once disposed, a container throws on new bindings and requests.
 */
#include "platform/di/DiContainer.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Console.h"
#include "platform/core/TypeRegistry.h"
#include "platform/di/Injectable.h"
#include "platform/di/Installer.h"

namespace platform::di {

namespace {

std::string Wanted(const InjectContext& context) {
    std::string text(context.contractName.empty() ? NameOfType(context.contract) : std::string(context.contractName));
    if (context.injectee != typeid(void)) text += " (wanted by " + std::string(context.injecteeName) + ")";
    return text;
}

// Walks backwards, so objects listed later go first, and reports an exception instead of passing
// it on, so one failing hook does not keep the rest from running.
template <class List, class Call>
void DisposeAll(List& list, Call call) {
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        try {
            call(**it);
        } catch (...) {
            Console::Exception(std::current_exception());
        }
    }
}

} // namespace

std::shared_ptr<void> TypeProvider::GetInstance(const InjectContext& context) {
    return context.container->Instantiate(*type_);
}

const TypeInfo& RequireRegistered(std::type_index type, std::string_view name) {
    if (auto* info = TypeRegistry::Instance().Find(type)) return *info;
    throw std::invalid_argument(std::string(name) +
                                " is not registered with the type registry, so its interfaces are unknown");
}

std::shared_ptr<DiContainer> DiContainer::Create() {
    auto container = std::make_shared<DiContainer>(Key{}, nullptr);
    container->BindBuiltIns();
    return container;
}

std::shared_ptr<DiContainer> DiContainer::CreateSubContainer() {
    CheckUsable();
    // The child owns its parent while the parent keeps a weak pointer back, so the two form no
    // ring of owners.
    auto child = std::make_shared<DiContainer>(Key{}, shared_from_this());
    std::erase_if(children_, [](const std::weak_ptr<DiContainer>& c) { return c.expired(); });
    children_.push_back(child);
    child->BindBuiltIns();
    return child;
}

// The bus reads the member parent_, since the parameter has been moved from by then. The raw
// pointer to the parent's bus stays valid because the child owns the parent.
DiContainer::DiContainer(Key, std::shared_ptr<DiContainer> parent)
    : parent_(std::move(parent)),
      bus_(std::make_shared<SignalBus>(parent_ ? parent_->bus_.get() : nullptr)),
      tickables_(std::make_shared<TickableManager>()) {}

DiContainer::~DiContainer() { Dispose(); }

void DiContainer::BindBuiltIns() {
    // The container hands out itself without owning itself.
    Bind<DiContainer>().FromMethod([](DiContainer& c) { return c.shared_from_this(); });
    // A child binds its own bus and tick manager too, so a lookup there stops before the parent's.
    Bind<SignalBus>().FromInstance(bus_);
    Bind<TickableManager>().FromInstance(tickables_);
}

void DiContainer::TrackCreated(const std::shared_ptr<IDisposable>& object) {
    // Short-lived objects built on demand would otherwise pile up here.
    if (created_.size() >= pruneCreatedAt_) {
        std::erase_if(created_, [](const std::weak_ptr<IDisposable>& w) { return w.expired(); });
        // The next sweep waits until the list doubles, which keeps the average cost low: 50
        // survivors give a limit of 100, 10 survivors give the floor of 64.
        pruneCreatedAt_ = std::max<size_t>(64, created_.size() * 2);
    }
    created_.push_back(object);
}

void DiContainer::CheckUsable() const {
    if (disposed_) throw std::logic_error("The container has been disposed");
}

// The same Binding goes under each contract, so they share its scope and cached object. The list
// must not repeat a contract: the binding would be listed twice there and ResolveOne would call it
// ambiguous.
std::shared_ptr<Binding> DiContainer::NewBinding(std::vector<std::type_index> contracts) {
    auto binding = std::make_shared<Binding>(*this);
    for (auto c : contracts) {
        binding->AddContract(c);
        byContract_[c].push_back(binding);
    }
    bindings_.push_back(binding);
    return binding;
}

// Affects this container only. A binding with other contracts goes on answering those; one left
// with none stays in bindings_, where Start skips it.
bool DiContainer::Unbind(std::type_index contract) {
    auto it = byContract_.find(contract);
    if (it == byContract_.end()) return false;
    for (auto& b : it->second) b->RemoveContract(contract);
    byContract_.erase(it);
    return true;
}

bool DiContainer::HasBinding(std::type_index contract, bool includeParents) const {
    for (const DiContainer* c = this; c; c = includeParents ? c->parent_.get() : nullptr) {
        auto it = c->byContract_.find(contract);
        if (it != c->byContract_.end() && !it->second.empty()) return true;
    }
    return false;
}

std::shared_ptr<void> DiContainer::FindSingle(std::type_index type) const {
    auto it = singles_.find(type);
    return it == singles_.end() ? nullptr : it->second;
}

int DiContainer::ExecutionOrderOf(std::type_index type) const {
    for (const DiContainer* c = this; c; c = c->parent_.get()) {
        auto it = c->executionOrder_.find(type);
        if (it != c->executionOrder_.end()) return it->second;
    }
    return 0;
}

void DiContainer::Install(Installer& installer) {
    CheckUsable();
    // Put back on both ways out, so a nested Install of the same installer gives the outer one its
    // container back.
    DiContainer* previous = installer.container_;
    installer.container_ = this;
    try {
        installer.InstallBindings();
    } catch (...) {
        installer.container_ = previous;
        throw;
    }
    installer.container_ = previous;
}

std::shared_ptr<void> DiContainer::ResolveOne(const InjectContext& context) {
    CheckUsable();
    for (DiContainer* c = this; c; c = c->parent_.get()) {
        auto it = c->byContract_.find(context.contract);
        if (it == c->byContract_.end()) continue;
        std::vector<Binding*> matches;
        for (auto& b : it->second)
            if (b->Matches(context)) matches.push_back(b.get());
        // Bindings that all exclude the asking class do not hide the parent's.
        if (matches.empty()) continue;
        if (matches.size() > 1) {
            // A binding limited to the asking class wins over general ones.
            std::erase_if(matches, [](Binding* b) { return !b->HasCondition(); });
            // One general and one limited binding leave one; two general ones leave none and two
            // limited ones leave two, so both of those cases are ambiguous.
            if (matches.size() != 1)
                throw ResolveError("Found several bindings for " + Wanted(context) +
                                   "; use ResolveAll, Rebind or WhenInjectedInto");
        }
        // A null from the chosen source is returned as it is; the parents are not tried.
        Binding* binding = matches.front();
        return binding->CastTo(context.contract, binding->GetInstance(context));
    }
    return nullptr;
}

std::shared_ptr<void> DiContainer::ResolveRequired(const InjectContext& context) {
    auto instance = ResolveOne(context);
    if (!instance) {
        if (!HasBinding(context.contract)) throw ResolveError("Unable to resolve " + Wanted(context) + ": nothing is bound");
        throw ResolveError("Unable to resolve " + Wanted(context) + ": no binding matches or its source gave nothing");
    }
    return instance;
}

std::vector<std::shared_ptr<void>> DiContainer::ResolveMany(const InjectContext& context, bool localOnly) {
    CheckUsable();
    std::vector<std::shared_ptr<void>> out;
    for (DiContainer* c = this; c; c = localOnly ? nullptr : c->parent_.get()) {
        auto it = c->byContract_.find(context.contract);
        if (it == c->byContract_.end()) continue;
        auto bindings = it->second;  // building objects may add bindings
        for (auto& b : bindings) {
            if (!b->Matches(context)) continue;
            if (auto instance = b->GetInstance(context)) out.push_back(b->CastTo(context.contract, instance));
        }
    }
    return out;
}

namespace {
InjectContext RuntimeContext(DiContainer* c, std::type_index contract, bool optional) {
    InjectContext context;
    context.container = c;
    context.contract = contract;
    context.optional = optional;
    return context;
}
} // namespace

std::shared_ptr<void> DiContainer::Resolve(std::type_index contract) {
    return ResolveRequired(RuntimeContext(this, contract, false));
}

// Null covers a missing binding or an empty source; ambiguity, a cycle or a disposed container
// still throws.
std::shared_ptr<void> DiContainer::TryResolve(std::type_index contract) {
    return ResolveOne(RuntimeContext(this, contract, true));
}

std::vector<std::shared_ptr<void>> DiContainer::ResolveAll(std::type_index contract) {
    return ResolveMany(RuntimeContext(this, contract, true), false);
}

std::shared_ptr<void> DiContainer::Instantiate(const TypeInfo& type) {
    CheckUsable();
    if (auto* injectable = type.GetAttribute<Injectable>(); injectable && injectable->create)
        return injectable->create(*this);
    if (type.factory) {
        auto object = type.factory();
        // The void pointer is to the exact type, so UpCast must find the IDisposable part before
        // the static cast gives it a type.
        if (object && type.IsAssignableTo(typeid(IDisposable)))
            TrackCreated(std::static_pointer_cast<IDisposable>(type.UpCast(object, typeid(IDisposable))));
        return object;
    }
    throw ResolveError("Cannot build " + type.fullName +
                       ": it is abstract, or has no parameterless constructor and was not registered as injectable");
}

void DiContainer::Inject(void* object, const TypeInfo& type) {
    CheckUsable();
    if (auto* injectable = type.GetAttribute<Injectable>(); injectable && injectable->inject)
        injectable->inject(*this, object);
}

Binder<ContractList<>, void> DiContainer::Bind(const TypeInfo& type) {
    CheckUsable();
    Binder<ContractList<>, void> binder(*this, NewBinding({type.id}));
    binder.GetBinding().defaultType = &type;
    // An abstract type is left without a provider, and requests throw until a later step names a
    // source. To edits the shared Binding, so its returned Binder can be dropped.
    if (!type.isAbstract) binder.To(type);
    return binder;
}

// The class itself is not a contract here. A class with no interfaces gives a binding no lookup
// can reach, though NonLazy still has Start build it.
Binder<ContractList<>, void> DiContainer::BindInterfacesTo(const TypeInfo& type) {
    CheckUsable();
    std::vector<std::type_index> contracts;
    for (auto* i : type.interfaces) contracts.push_back(i->id);
    Binder<ContractList<>, void> binder(*this, NewBinding(std::move(contracts)));
    binder.GetBinding().defaultType = &type;
    if (!type.isAbstract) binder.To(type);
    return binder;
}

Binder<ContractList<>, void> DiContainer::BindInterfacesAndSelfTo(const TypeInfo& type) {
    CheckUsable();
    std::vector<std::type_index> contracts;
    for (auto* i : type.interfaces) contracts.push_back(i->id);
    contracts.push_back(type.id);
    Binder<ContractList<>, void> binder(*this, NewBinding(std::move(contracts)));
    binder.GetBinding().defaultType = &type;
    if (!type.isAbstract) binder.To(type);
    return binder;
}

void DiContainer::Start() {
    CheckUsable();
    if (started_) throw std::logic_error("The container has already started");
    started_ = true;
    auto bindings = bindings_;  // building objects may add bindings
    for (auto& b : bindings) {
        // A binding that lost its contracts through Unbind is skipped; one that had none from the
        // beginning is still built.
        if (!b->nonLazy || (b->Contracts().empty() && b->WasUnbound())) continue;
        InjectContext context;
        context.container = this;
        context.contract = b->InstanceType();
        context.contractName = b->InstanceName();
        // Called directly, so WhenInjectedInto conditions are not tested. The result is not kept
        // here: a transient object lasts only if something else holds it.
        b->GetInstance(context);
    }
    // The hook lists are complete before any Initialize runs, so if one throws, Dispose still
    // reaches the disposables.
    disposables_ = CollectHooks<IDisposable>();
    lateDisposables_ = CollectHooks<ILateDisposable>();
    for (auto& t : CollectHooks<ITickable>())
        if (!tickables_->IsRegistered(t.get())) tickRegistrations_.push_back(tickables_->Add(t));
    for (auto& t : CollectHooks<ILateTickable>())
        if (!tickables_->IsLateRegistered(t.get())) tickRegistrations_.push_back(tickables_->AddLate(t));
    initializables_ = CollectHooks<IInitializable>();
    for (auto& i : initializables_) i->Initialize();
}

void DiContainer::Dispose() {
    // Dispose hooks may still resolve, so the container counts as disposed only after them.
    if (disposing_) return;
    // Set before any hook runs, so a Dispose call from a hook, or later from the destructor,
    // returns at once.
    disposing_ = true;
    for (auto it = children_.rbegin(); it != children_.rend(); ++it)
        if (auto child = it->lock()) child->Dispose();
    children_.clear();
    tickRegistrations_.clear();
    tickables_->Stop();
    DisposeAll(disposables_, [](IDisposable& d) { d.Dispose(); });
    // Every other disposable it built and still alive, newest first; the hooks above are done.
    std::vector<std::shared_ptr<IDisposable>> created;
    // created_ can also hold objects that were collected as hooks, or hold one twice; the searches
    // keep Dispose from running twice on them.
    for (auto& weak : created_)
        if (auto object = weak.lock())
            if (std::find(disposables_.begin(), disposables_.end(), object) == disposables_.end() &&
                std::find(created.begin(), created.end(), object) == created.end())
                created.push_back(std::move(object));
    created_.clear();
    DisposeAll(created, [](IDisposable& d) { d.Dispose(); });
    created.clear();
    DisposeAll(lateDisposables_, [](ILateDisposable& d) { d.LateDispose(); });
    bus_->UnsubscribeAll();
    disposed_ = true;
    // Objects may hold the container; dropping them here breaks those cycles.
    initializables_.clear();
    disposables_.clear();
    lateDisposables_.clear();
    // Moved to a local first, so destructors run by the clears and by Release find bindings_
    // empty. Release is needed because a Binder may still share a Binding and keep its objects
    // alive.
    auto bindings = std::move(bindings_);
    byContract_.clear();
    singles_.clear();
    for (auto& b : bindings) b->Release();
}

} // namespace platform::di
