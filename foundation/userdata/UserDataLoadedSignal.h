// Raised once per run after every player record is loaded and bound to its shared instance.
#pragma once

#include <boost/describe.hpp>

namespace foundation {

struct UserDataLoadedSignal {};
BOOST_DESCRIBE_STRUCT(UserDataLoadedSignal, (), ())

} // namespace foundation
