/*
 * A single process-wide flag, atomic so that transfer threads can read it during a switch.
 */
#include "platform/net/Reachability.h"

#include <atomic>

namespace platform::net {
namespace {
std::atomic<bool> reachable{true};
}

bool Reachability::IsReachable() { return reachable.load(); }
void Reachability::SetReachable(bool value) { reachable.store(value); }

} // namespace platform::net
