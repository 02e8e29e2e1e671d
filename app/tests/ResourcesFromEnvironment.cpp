// Linked into a copy of the player for the command-line tests that need tables or configuration of
// their own: the packaged resource folder is replaced, before main runs, by the folder that
// GROOVLIN_TEST_RESOURCES names. The player itself has no such way in.
#include <cstdlib>

#include "platform/engine/Resources.h"

namespace {

const bool kResourcesReplaced = [] {
    const char* root = std::getenv("GROOVLIN_TEST_RESOURCES");
    if (!root || !*root) return false;
    platform::Resources::SetRoot(root);
    return true;
}();

} // namespace
