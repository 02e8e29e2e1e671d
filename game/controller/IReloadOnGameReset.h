// A participant in resetting the game: reloads its own state when the game controller resets.
#pragma once

#include <boost/describe.hpp>

namespace game {

class IReloadOnGameReset {
public:
    virtual ~IReloadOnGameReset() = default;
    virtual void Reload() = 0;
};
BOOST_DESCRIBE_STRUCT(IReloadOnGameReset, (), ())

} // namespace game
