// How the scene runtime calls into game code: a throwing hook is logged and the engine goes on,
// as the player does. Engine-internal.
#pragma once

#include <exception>

#include "platform/core/Console.h"

namespace platform::detail {

template <class F>
void Guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Console::Exception(e);
    } catch (...) {
        Console::Exception(std::current_exception());
    }
}

} // namespace platform::detail
