/*
 * Keeps one process-wide tracking status and the answer that the next undecided request will give.
 * The static functions all work on the single State behind S(), and a frame loop reset puts it
 * back to its defaults.
 */
#include "platform/sdk/analytics/TrackingConsent.h"

#include "platform/core/FrameLoop.h"

namespace platform::sdk {

namespace {
struct State {
    TrackingAuthorizationStatus status = TrackingAuthorizationStatus::NotDetermined;
    TrackingAuthorizationStatus answer = TrackingAuthorizationStatus::Authorized;
    int requests = 0;
};
State& S() {
    // The listener calls S() again, so it may run only after this initialiser has finished.
    static State s = [] {
        FrameLoop::Main().AddResetListener([] { S() = State{}; });
        return State{};
    }();
    return s;
}
} // namespace

const char* ToString(TrackingAuthorizationStatus status) {
    switch (status) {
    case TrackingAuthorizationStatus::NotDetermined: return "NotDetermined";
    case TrackingAuthorizationStatus::Restricted: return "Restricted";
    case TrackingAuthorizationStatus::Denied: return "Denied";
    case TrackingAuthorizationStatus::Authorized: return "Authorized";
    }
    return "NotDetermined";
}

TrackingAuthorizationStatus TrackingConsent::Status() { return S().status; }
void TrackingConsent::SetAnswer(TrackingAuthorizationStatus answer) { S().answer = answer; }
void TrackingConsent::SetStatus(TrackingAuthorizationStatus status) { S().status = status; }
int TrackingConsent::RequestCount() { return S().requests; }
void TrackingConsent::Reset() { S() = State{}; }

Task<TrackingAuthorizationStatus> TrackingConsent::Request() {
    ++S().requests;
    // Only an undecided status takes the answer: after SetStatus(Denied), a request still counts
    // but returns Denied whatever the answer is.
    if (S().status == TrackingAuthorizationStatus::NotDetermined) S().status = S().answer;
    return FromResult(S().status);
}

} // namespace platform::sdk
