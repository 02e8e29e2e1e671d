// One binding of the container: the contracts it answers, the provider that makes its object,
// its scope and conditions. Providers are small strategy objects, so new kinds of source (a
// resource, a component on a new scene object) plug in without touching the container.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/di/InjectContext.h"

namespace platform {
class TypeInfo;
}

namespace platform::di {

enum class Scope {
    Transient,  // a new object for every request
    Cached,     // one object for this binding, shared by all its contracts
    Single,     // one object per concrete class in the container, shared by all its bindings
};

class IProvider {
public:
    virtual ~IProvider() = default;
    // An object of the binding's instance type (as a pointer to exactly that type), or null.
    virtual std::shared_ptr<void> GetInstance(const InjectContext& context) = 0;
    // True when every call builds a new object; the single scope then shares one per class.
    virtual bool BuildsObjects() const { return false; }
};

// Converts a pointer to the instance type into a pointer to one contract.
using Caster = std::shared_ptr<void> (*)(const std::shared_ptr<void>&);

template <class From, class To>
std::shared_ptr<void> StaticCaster(const std::shared_ptr<void>& p) {
    return std::static_pointer_cast<To>(std::static_pointer_cast<From>(p));
}

class Binding {
public:
    explicit Binding(DiContainer& owner) : owner_(&owner) {}

    DiContainer& Owner() const { return *owner_; }

    void SetProvider(std::unique_ptr<IProvider> provider, std::type_index instanceType, std::string_view instanceName,
                     const TypeInfo* instanceInfo);
    bool HasProvider() const { return provider_ != nullptr; }
    void AddCast(std::type_index contract, Caster caster) { casts_[contract] = caster; }
    // Throws std::invalid_argument when some contract cannot be reached from the instance type.
    void CheckContracts() const;

    std::type_index InstanceType() const { return instanceType_; }
    const std::string& InstanceName() const { return instanceName_; }
    const TypeInfo* InstanceInfo() const { return instanceInfo_; }

    const std::vector<std::type_index>& Contracts() const { return contracts_; }
    void AddContract(std::type_index contract) { contracts_.push_back(contract); }
    bool RemoveContract(std::type_index contract);
    // True once Unbind took away its last contract.
    bool WasUnbound() const { return unbound_; }
    std::string ContractNames() const;

    bool HasCondition() const { return !injectedInto_.empty(); }
    void AddInjectedInto(std::type_index type) { injectedInto_.push_back(type); }
    bool Matches(const InjectContext& context) const;

    // The object as a pointer to the instance type, made or reused according to the scope.
    std::shared_ptr<void> GetInstance(const InjectContext& context);
    std::shared_ptr<void> CastTo(std::type_index contract, const std::shared_ptr<void>& instance) const;

    void OnInstantiated(std::function<void(const InjectContext&, const std::shared_ptr<void>&)> callback) {
        onInstantiated_.push_back(std::move(callback));
    }

    Scope scope = Scope::Transient;
    bool nonLazy = false;
    // The type a runtime binding stands for when given an instance without naming its type.
    const TypeInfo* defaultType = nullptr;

    // Drops the cached object and the callbacks (they may hold the container).
    void Release();

private:
    DiContainer* owner_;
    std::unique_ptr<IProvider> provider_;
    std::type_index instanceType_ = typeid(void);
    std::string instanceName_;
    const TypeInfo* instanceInfo_ = nullptr;
    std::unordered_map<std::type_index, Caster> casts_;
    std::vector<std::type_index> contracts_;
    std::vector<std::type_index> injectedInto_;
    std::vector<std::function<void(const InjectContext&, const std::shared_ptr<void>&)>> onInstantiated_;
    std::shared_ptr<void> cached_;
    bool unbound_ = false;
};

// Readable name of a type id: the registered full name, else the compiler's.
std::string NameOfType(std::type_index type);

} // namespace platform::di
