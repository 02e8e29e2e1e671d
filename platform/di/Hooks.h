// Life-cycle hooks the container calls on the objects bound to them: initialise once every
// binding stands, tick every frame, late tick after the engine's late update, dispose when the
// container goes away. The dispose hook is the code base's one disposable contract.
#pragma once

#include <boost/describe.hpp>

#include "platform/core/Disposable.h"

namespace platform::di {

class IInitializable {
public:
    virtual ~IInitializable() = default;
    virtual void Initialize() = 0;
};

class ITickable {
public:
    virtual ~ITickable() = default;
    virtual void Tick() = 0;
};

class ILateTickable {
public:
    virtual ~ILateTickable() = default;
    virtual void LateTick() = 0;
};

using IDisposable = platform::IDisposable;

class ILateDisposable {
public:
    virtual ~ILateDisposable() = default;
    virtual void LateDispose() = 0;
};

BOOST_DESCRIBE_STRUCT(IInitializable, (), ())
BOOST_DESCRIBE_STRUCT(ITickable, (), ())
BOOST_DESCRIBE_STRUCT(ILateTickable, (), ())
BOOST_DESCRIBE_STRUCT(ILateDisposable, (), ())

} // namespace platform::di
