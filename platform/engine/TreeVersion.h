// The version of the object trees: it moves on whenever an object is added to, moved in or taken
// out of a tree, or a component is added or removed, and never goes back (engine resets included).
// What was found by walking the trees (a parent's component, a subtree's list) can be kept with the
// version it was found at and used as long as the version holds. Engine-internal.
#pragma once

#include <cstdint>

namespace platform::detail {

uint64_t TreeVersion();
void BumpTreeVersion();

// A value found by walking the trees, kept until they change. A copy starts out empty: what a
// component found about its tree says nothing about where its copy goes.
template <class T>
class TreeCache {
public:
    TreeCache() = default;
    TreeCache(const TreeCache&) {}
    TreeCache& operator=(const TreeCache&) {
        version_ = 0;
        return *this;
    }

    // Whether the value was found at the trees' current version.
    bool Fresh() const { return version_ == TreeVersion(); }
    // The value, now marked as found at the current version.
    T& Refill() {
        version_ = TreeVersion();
        return value_;
    }
    T& value() { return value_; }
    const T& value() const { return value_; }

private:
    T value_{};
    uint64_t version_ = 0;
};

} // namespace platform::detail
