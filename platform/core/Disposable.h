// The one disposable contract of the code base: an object that lets go of what it holds when
// disposed. Containers dispose the objects they created; subscriptions and handle groups are
// disposables too. Disposing twice must be harmless.
#pragma once

#include <boost/describe.hpp>

namespace platform {

class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};
BOOST_DESCRIBE_STRUCT(IDisposable, (), ())

} // namespace platform
