// Tiny predicates and the identity, to pass as function values.
#pragma once

#include <type_traits>

#include "platform/engine/Object.h"

namespace foundation {

class Item {
public:
    static bool IsTrue(bool item) { return item; }
    static bool IsFalse(bool item) { return !item; }

    // Plain reference tests: a handle to a destroyed engine object is still set.
    template <class P>
    static bool IsNull(const P& item) {
        if constexpr (IsEngineRef<P>::value) return item.Identity() == nullptr;
        else return item == nullptr;
    }
    template <class P>
    static bool IsNotNull(const P& item) {
        return !IsNull(item);
    }

    template <class T>
    static T S(T item) {
        return item;
    }

private:
    template <class P>
    struct IsEngineRef : std::false_type {};
    template <class U>
    struct IsEngineRef<platform::Ref<U>> : std::true_type {};
};

} // namespace foundation
