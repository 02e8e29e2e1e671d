// Fired by the level carousel once a level has been opened; declared by the main scene.
#pragma once

#include <boost/describe.hpp>

namespace game {

struct GameStartSignal {};
BOOST_DESCRIBE_STRUCT(GameStartSignal, (), ())

} // namespace game
