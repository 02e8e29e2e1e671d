// The generic providers: build a class with injection, build a registered class by run-time type,
// hand out an instance, call a method, read a getter of another binding's object, ask a factory.
#pragma once

#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "platform/di/Binding.h"
#include "platform/di/InjectContext.h"

namespace platform {
class TypeInfo;
}

namespace platform::di {

template <class T>
class ConstructProvider final : public IProvider {
public:
    std::shared_ptr<void> GetInstance(const InjectContext& context) override {
        return Construct<T>(*context.container);
    }
    bool BuildsObjects() const override { return true; }
};

class TypeProvider final : public IProvider {
public:
    explicit TypeProvider(const TypeInfo& type) : type_(&type) {}
    std::shared_ptr<void> GetInstance(const InjectContext& context) override;
    bool BuildsObjects() const override { return true; }

private:
    const TypeInfo* type_;
};

class InstanceProvider final : public IProvider {
public:
    explicit InstanceProvider(std::shared_ptr<void> instance) : instance_(std::move(instance)) {}
    std::shared_ptr<void> GetInstance(const InjectContext&) override { return instance_; }

private:
    std::shared_ptr<void> instance_;
};

// A method may take the injection context, the container, or nothing.
template <class F>
auto InvokeProviderMethod(F& method, const InjectContext& context) {
    if constexpr (std::is_invocable_v<F&, const InjectContext&>) return method(context);
    else if constexpr (std::is_invocable_v<F&, DiContainer&>) return method(*context.container);
    else {
        static_assert(std::is_invocable_v<F&>, "a method takes (const InjectContext&), (DiContainer&) or nothing");
        return method();
    }
}

template <class F>
using ProviderMethodResult = decltype(InvokeProviderMethod(std::declval<F&>(), std::declval<const InjectContext&>()));

template <class F>
class MethodProvider final : public IProvider {
public:
    explicit MethodProvider(F method) : method_(std::move(method)) {}
    std::shared_ptr<void> GetInstance(const InjectContext& context) override {
        return std::static_pointer_cast<void>(InvokeProviderMethod(method_, context));
    }

private:
    F method_;
};

// Resolves Source in the binding's container and hands out what the getter reads from it.
template <class Source, class F>
class GetterProvider final : public IProvider {
public:
    explicit GetterProvider(F getter) : getter_(std::move(getter)) {}
    std::shared_ptr<void> GetInstance(const InjectContext& context) override;

private:
    F getter_;
};

// Builds TFactory once (with injection) and asks its Create() for every object.
template <class TFactory>
class FactoryProvider final : public IProvider {
public:
    std::shared_ptr<void> GetInstance(const InjectContext& context) override {
        if (!factory_) factory_ = Construct<TFactory>(*context.container);
        return std::static_pointer_cast<void>(factory_->Create());
    }
    bool BuildsObjects() const override { return true; }

private:
    std::shared_ptr<TFactory> factory_;
};

} // namespace platform::di
