// Whether the device can reach the network. On by default; tests and the player switch it off to
// play a lost connection, and every HTTP request then fails at once.
#pragma once

namespace platform::net {

class Reachability {
public:
    static bool IsReachable();
    static void SetReachable(bool reachable);
};

} // namespace platform::net
