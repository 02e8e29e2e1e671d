/*
 * Turns a request into an object: the binding is tested against the asking class, its provider is
 * run or an earlier object reused according to the scope, and the pointer is converted to the
 * wanted contract. Objects travel as std::shared_ptr<void> pointing to exactly instanceType_, so a
 * pointer to a contract has to come out of CastTo. SetProvider comes before AddCast and
 * CheckContracts, because it discards the casts of the previous source.
 */
#include "platform/di/Binding.h"

#include <algorithm>

#include "platform/core/TypeRegistry.h"
#include "platform/di/DiContainer.h"

namespace platform::di {

namespace {

// Bindings being built on this thread, outermost first; a binding met again while it is being
// built is a dependency cycle.
thread_local std::vector<const Binding*> building;

class CycleGuard {
public:
    // If A needs B and B needs A, `building` holds A, B when A is met again, and the message reads
    // A -> B -> A; outer bindings before the first A are left out. The throw comes before the
    // push, and no destructor runs for a half-built guard, so the stack stays balanced.
    explicit CycleGuard(const Binding& binding) {
        auto it = std::find(building.begin(), building.end(), &binding);
        if (it != building.end()) {
            std::string path;
            for (; it != building.end(); ++it) path += (*it)->InstanceName() + " -> ";
            path += binding.InstanceName();
            throw CircularDependencyError("Circular dependency: " + path);
        }
        building.push_back(&binding);
    }
    ~CycleGuard() { building.pop_back(); }
    CycleGuard(const CycleGuard&) = delete;
    CycleGuard& operator=(const CycleGuard&) = delete;
};

} // namespace

std::string NameOfType(std::type_index type) {
    if (auto* info = TypeRegistry::Instance().Find(type)) return info->fullName;
    return type.name();
}

void Binding::SetProvider(std::unique_ptr<IProvider> provider, std::type_index instanceType,
                          std::string_view instanceName, const TypeInfo* instanceInfo) {
    provider_ = std::move(provider);
    instanceType_ = instanceType;
    instanceName_ = std::string(instanceName);
    instanceInfo_ = instanceInfo;
    // Both belong to the old instance type; kept, they would treat the new source's objects as the
    // wrong class.
    casts_.clear();
    cached_.reset();
}

void Binding::CheckContracts() const {
    for (auto contract : contracts_) {
        if (contract == instanceType_ || casts_.count(contract)) continue;
        if (instanceInfo_ && instanceInfo_->IsAssignableTo(contract)) continue;
        throw std::invalid_argument(instanceName_ + " cannot be bound to " + NameOfType(contract) +
                                    ": it does not derive from it (as far as the type registry knows)");
    }
}

bool Binding::RemoveContract(std::type_index contract) {
    auto before = contracts_.size();
    std::erase(contracts_, contract);
    if (contracts_.empty() && before != 0) unbound_ = true;
    return contracts_.size() != before;
}

std::string Binding::ContractNames() const {
    std::string names;
    for (auto c : contracts_) {
        if (!names.empty()) names += ", ";
        names += NameOfType(c);
    }
    return names;
}

bool Binding::Matches(const InjectContext& context) const {
    if (injectedInto_.empty()) return true;
    const TypeInfo* injectee = TypeRegistry::Instance().Find(context.injectee);
    for (auto target : injectedInto_) {
        if (context.injectee == target) return true;
        if (injectee && injectee->IsAssignableTo(target)) return true;
    }
    return false;
}

std::shared_ptr<void> Binding::CastTo(std::type_index contract, const std::shared_ptr<void>& instance) const {
    if (!instance || contract == instanceType_) return instance;
    // Multiple inheritance can put the contract's part at another address, so the pointer has to
    // be adjusted, not just relabelled.
    if (auto it = casts_.find(contract); it != casts_.end()) return it->second(instance);
    if (instanceInfo_ && instanceInfo_->IsAssignableTo(contract)) return instanceInfo_->UpCast(instance, contract);
    throw ResolveError(instanceName_ + " cannot be handed out as " + NameOfType(contract));
}

std::shared_ptr<void> Binding::GetInstance(const InjectContext& context) {
    if (!provider_)
        throw ResolveError("The binding of " + ContractNames() +
                           " has nothing to hand out: bind it To a concrete class or From a source");
    // The single scope shares objects per class only among bindings that build them.
    const bool perClass = scope == Scope::Single && provider_->BuildsObjects();
    if (perClass) {
        if (auto shared = owner_->FindSingle(instanceType_)) return shared;
    } else if (scope != Scope::Transient && cached_) {
        return cached_;
    }
    std::shared_ptr<void> instance;
    {
        CycleGuard guard(*this);
        // Dependencies come from the owning container even when a child asked; a cached object of
        // the parent would otherwise hold objects of one child.
        InjectContext own = context;
        own.container = owner_;
        instance = provider_->GetInstance(own);
    }
    // A null result is not kept, so the next request asks the provider again.
    if (!instance) return instance;
    // Stored before the callbacks and after the guard has gone, so a callback that requests this
    // cached binding gets the object instead of a cycle error.
    if (perClass) owner_->StoreSingle(instanceType_, instance);
    else if (scope != Scope::Transient) cached_ = instance;
    for (auto& callback : onInstantiated_) callback(context, instance);
    return instance;
}

void Binding::Release() {
    cached_.reset();
    onInstantiated_.clear();
    provider_.reset();
}

} // namespace platform::di
