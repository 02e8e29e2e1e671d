// Fluent configuration of a binding: what it hands out (To, FromInstance, FromMethod,
// FromResolveGetter, FromFactory, FromProvider), its scope (AsCached, AsSingle, AsTransient),
// NonLazy (created at start), WhenInjectedInto and OnInstantiated. The binding is registered
// when Bind is called; each step edits it in place, so binding order is the order of Bind calls.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/core/TypeRegistry.h"
#include "platform/di/DiContainer.h"
#include "platform/di/Providers.h"

namespace platform::di {

template <class... Cs, class T>
class Binder<ContractList<Cs...>, T> {
public:
    Binder(DiContainer& container, std::shared_ptr<Binding> binding)
        : container_(&container), binding_(std::move(binding)) {}

    // ---- what the binding hands out ----
    template <class U>
    Binder<ContractList<Cs...>, U> To() {
        static_assert(ContainerConstructible<U>,
                      "the container cannot build this class: it needs a public constructor taking its "
                      "`Inject` dependencies (or a parameterless one)");
        return Provide<U>(std::make_unique<ConstructProvider<U>>());
    }
    Binder<ContractList<Cs...>, void> To(const TypeInfo& type) {
        return ProvideRuntime(std::make_unique<TypeProvider>(type), type);
    }

    template <class U>
    Binder<ContractList<Cs...>, U> FromInstance(std::shared_ptr<U> instance) {
        if (!instance) throw std::invalid_argument("FromInstance needs an object; got an empty pointer");
        return Provide<U>(std::make_unique<InstanceProvider>(std::move(instance)));
    }
    // `instance` points to an object of exactly `type`.
    Binder<ContractList<Cs...>, void> FromInstance(std::shared_ptr<void> instance, const TypeInfo& type) {
        if (!instance) throw std::invalid_argument("FromInstance needs an object; got an empty pointer");
        return ProvideRuntime(std::make_unique<InstanceProvider>(std::move(instance)), type);
    }
    // For a run-time binding: `instance` points to an object of exactly the bound type.
    Binder<ContractList<Cs...>, void> FromInstance(std::shared_ptr<void> instance) {
        if (!binding_->defaultType)
            throw std::invalid_argument("FromInstance without a type needs a binding made from a TypeInfo");
        return FromInstance(std::move(instance), *binding_->defaultType);
    }

    // The method returns std::shared_ptr<U>; it may take (const InjectContext&), (DiContainer&) or nothing.
    template <class F>
    auto FromMethod(F method) {
        using U = typename ProviderMethodResult<F>::element_type;
        static_assert(!std::is_void_v<U>, "a method returning std::shared_ptr<void> needs FromMethod(method, type)");
        return Provide<U>(std::make_unique<MethodProvider<F>>(std::move(method)));
    }
    template <class F>
    Binder<ContractList<Cs...>, void> FromMethod(F method, const TypeInfo& type) {
        return ProvideRuntime(std::make_unique<MethodProvider<F>>(std::move(method)), type);
    }

    // Resolves Source and hands out getter(Source&), a std::shared_ptr to a member object of it.
    template <class Source, class F>
    auto FromResolveGetter(F getter) {
        using U = typename std::invoke_result_t<F&, Source&>::element_type;
        return Provide<U>(std::make_unique<GetterProvider<Source, F>>(std::move(getter)));
    }

    // TFactory is built with injection once; each object comes from its Create().
    template <class TFactory>
    auto FromFactory() {
        using U = typename decltype(std::declval<TFactory&>().Create())::element_type;
        return Provide<U>(std::make_unique<FactoryProvider<TFactory>>());
    }

    // Any other kind of source: a provider handing out objects of U (or of a run-time type).
    template <class U>
    Binder<ContractList<Cs...>, U> FromProvider(std::unique_ptr<IProvider> provider) {
        return Provide<U>(std::move(provider));
    }
    Binder<ContractList<Cs...>, void> FromProvider(std::unique_ptr<IProvider> provider, const TypeInfo& type) {
        return ProvideRuntime(std::move(provider), type);
    }

    // ---- scope and conditions ----
    Binder& AsCached() { return SetScope(Scope::Cached); }
    Binder& AsSingle() { return SetScope(Scope::Single); }
    Binder& AsTransient() { return SetScope(Scope::Transient); }
    // Created when the container starts instead of on first request.
    Binder& NonLazy() {
        binding_->nonLazy = true;
        return *this;
    }
    Binder& Lazy() {
        binding_->nonLazy = false;
        return *this;
    }
    // Only handed to the given classes (or classes derived from them, when registered).
    template <class... Us>
    Binder& WhenInjectedInto() {
        (binding_->AddInjectedInto(typeid(Us)), ...);
        return *this;
    }
    Binder& WhenInjectedInto(std::type_index type) {
        binding_->AddInjectedInto(type);
        return *this;
    }
    // Runs once the object is made and injected (and cached), with the context that asked for it.
    // The callback takes (const InjectContext&, std::shared_ptr<T>) or (std::shared_ptr<T>).
    template <class F>
    Binder& OnInstantiated(F callback) {
        Binding* b = binding_.get();
        binding_->OnInstantiated([b, callback = std::move(callback)](const InjectContext& context,
                                                                      const std::shared_ptr<void>& instance) mutable {
            auto typed = Typed(*b, instance);
            if constexpr (std::is_invocable_v<F&, const InjectContext&, decltype(typed)>) callback(context, typed);
            else callback(typed);
        });
        return *this;
    }

    Binding& GetBinding() const { return *binding_; }
    DiContainer& Container() const { return *container_; }

private:
    static auto Typed(const Binding& b, const std::shared_ptr<void>& instance) {
        if constexpr (std::is_void_v<T>) {
            (void)b;
            return instance;
        } else {
            return std::static_pointer_cast<T>(b.CastTo(typeid(T), instance));
        }
    }

    Binder& SetScope(Scope scope) {
        binding_->scope = scope;
        return *this;
    }

    template <class C, class U>
    void AddStaticCast() {
        static_assert(std::is_base_of_v<C, U> || std::is_same_v<C, U>, "the bound class must derive from every contract");
        binding_->AddCast(typeid(C), &StaticCaster<U, C>);
    }

    template <class U>
    Binder<ContractList<Cs...>, U> Provide(std::unique_ptr<IProvider> provider) {
        binding_->SetProvider(std::move(provider), typeid(U), QualifiedTypeName<U>(),
                              TypeRegistry::Instance().Find(typeid(U)));
        (AddStaticCast<Cs, U>(), ...);
        binding_->CheckContracts();
        return Binder<ContractList<Cs...>, U>(*container_, binding_);
    }

    Binder<ContractList<Cs...>, void> ProvideRuntime(std::unique_ptr<IProvider> provider, const TypeInfo& type) {
        binding_->SetProvider(std::move(provider), type.id, type.fullName, &type);
        binding_->CheckContracts();
        return Binder<ContractList<Cs...>, void>(*container_, binding_);
    }

    DiContainer* container_;
    std::shared_ptr<Binding> binding_;
};

template <class Source, class F>
std::shared_ptr<void> GetterProvider<Source, F>::GetInstance(const InjectContext& context) {
    auto source = context.container->Resolve<Source>();
    return std::static_pointer_cast<void>(getter_(*source));
}

const TypeInfo& RequireRegistered(std::type_index type, std::string_view name);

template <class C, class... Cs>
auto DiContainer::Bind() {
    CheckUsable();
    static_assert(!(HasInject<C> && std::is_class_v<C> && !std::is_abstract_v<C>) || ContainerConstructible<C>,
                  "the class's constructor does not take the dependencies its `Inject` list names");
    Binder<ContractList<C, Cs...>, C> binder(*this, NewBinding({typeid(C), typeid(Cs)...}));
    // Bound to itself unless a later step says otherwise.
    if constexpr (ContainerConstructible<C> && (std::is_base_of_v<Cs, C> && ...)) binder.template To<C>();
    return binder;
}

template <class C, class... Cs>
auto DiContainer::Rebind() {
    Unbind<C>();
    (Unbind<Cs>(), ...);
    return Bind<C, Cs...>();
}

template <class T>
auto DiContainer::BindInterfacesTo() {
    CheckUsable();
    const TypeInfo& info = RequireRegistered(typeid(T), QualifiedTypeName<T>());
    std::vector<std::type_index> contracts;
    for (auto* i : info.interfaces) contracts.push_back(i->id);
    Binder<ContractList<>, T> binder(*this, NewBinding(std::move(contracts)));
    binder.GetBinding().defaultType = &info;
    if constexpr (ContainerConstructible<T>) binder.template To<T>();
    return binder;
}

template <class T>
auto DiContainer::BindInterfacesAndSelfTo() {
    CheckUsable();
    const TypeInfo& info = RequireRegistered(typeid(T), QualifiedTypeName<T>());
    std::vector<std::type_index> contracts;
    for (auto* i : info.interfaces) contracts.push_back(i->id);
    contracts.push_back(typeid(T));
    Binder<ContractList<>, T> binder(*this, NewBinding(std::move(contracts)));
    binder.GetBinding().defaultType = &info;
    if constexpr (ContainerConstructible<T>) binder.template To<T>();
    return binder;
}

template <class T, class... Args>
auto DiContainer::BindFactory() {
    return Bind<Factory<T, Args...>>();
}

template <class TInstaller, class... Args>
void DiContainer::Install(Args&&... args) {
    TInstaller installer(std::forward<Args>(args)...);
    Install(static_cast<Installer&>(installer));
}

} // namespace platform::di

#include "platform/di/Factory.h"
#include "platform/di/Installer.h"
#include "platform/di/MemoryPool.h"
