// Forward declarations of the dependency-injection container's types.
#pragma once

namespace platform {
// Declared in the outer namespace because platform::di only aliases it; a separate class of that
// name there would clash with the alias.
class IDisposable;
class Subscription;
} // namespace platform

namespace platform::di {

class DiContainer;
class Binding;
class IProvider;
struct InjectContext;
class Installer;
class SignalBus;
struct SubscriptionToken;
class TickableManager;
class IInitializable;
class ITickable;
class ILateTickable;
using IDisposable = platform::IDisposable;
class ILateDisposable;
class IMemoryPool;
template <class... Ts>
struct Deps;
template <class T>
struct Optional;
template <class T>
struct All;
template <class T>
struct ByRef;
template <class T, class... Args>
class Factory;
template <class T, class... Args>
class MemoryPool;

} // namespace platform::di
