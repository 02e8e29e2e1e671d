// The platform's request for permission to track for advertising. The headless engine asks no
// one: the status is not determined until a request, which then answers with the status a test or
// the player set (authorised unless told otherwise). Completes on the main thread at once.
#pragma once

#include "platform/async/Task.h"

namespace platform::sdk {

enum class TrackingAuthorizationStatus { NotDetermined, Restricted, Denied, Authorized };
const char* ToString(TrackingAuthorizationStatus status);

class TrackingConsent {
public:
    static TrackingAuthorizationStatus Status();
    // What a request answers (the player's flag or a test).
    static void SetAnswer(TrackingAuthorizationStatus answer);
    // Sets the status directly, as when the user decided in an earlier run.
    static void SetStatus(TrackingAuthorizationStatus status);
    // Asks when the status is not determined; answers the status.
    static Task<TrackingAuthorizationStatus> Request();
    static int RequestCount();
    static void Reset();
};

} // namespace platform::sdk
