/*
 * Keeps a list of drawing passes and the labels they record. The first AddPass hooks RunPass into
 * the main frame loop's PostLateUpdate phase, and from then on the hook replaces the records with
 * what the live passes draw. All of it works on the one state behind S().
 */
#include "platform/engine/GUI.h"

#include <algorithm>

#include "platform/core/FrameLoop.h"

namespace platform {

namespace {

struct Pass {
    int token;
    std::function<void()> draw;
};

struct State {
    std::vector<Pass> passes;
    std::vector<GUILabelRecord> labels;
    int nextToken = 1;
    bool hookInstalled = false;
    bool resetListenerAdded = false;
};

State& S() {
    static State state;
    return state;
}

void RunPass() {
    auto& st = S();
    st.labels.clear();
    // A pass may add or remove passes; additions wait for the next frame, removals apply at once.
    auto snapshot = st.passes;
    // The copy keeps a pass's function alive while it runs, even if it removes itself; the token
    // check skips a pass that an earlier one removed.
    for (auto& p : snapshot) {
        bool live = std::any_of(st.passes.begin(), st.passes.end(), [&](const Pass& q) { return q.token == p.token; });
        if (live) p.draw();
    }
}

void EnsureHook() {
    auto& st = S();
    auto& loop = FrameLoop::Main();
    if (!st.resetListenerAdded) {
        st.resetListenerAdded = true;
        loop.AddResetListener([] { GUI::Reset(); });
    }
    if (!st.hookInstalled) {
        loop.AddPersistent(FramePhase::PostLateUpdate, [] { RunPass(); });
        st.hookInstalled = true;
    }
}

} // namespace

void GUI::Label(const Rect& position, const std::string& text, const GUIStyle& style) {
    S().labels.push_back(GUILabelRecord{position, text, style.fontSize, style.textColor, style.alignment});
}

int GUI::AddPass(std::function<void()> pass) {
    EnsureHook();
    auto& st = S();
    int token = st.nextToken++;
    st.passes.push_back(Pass{token, std::move(pass)});
    return token;
}

void GUI::RemovePass(int token) {
    std::erase_if(S().passes, [&](const Pass& p) { return p.token == token; });
}

const std::vector<GUILabelRecord>& GUI::Labels() { return S().labels; }

// Leaves nextToken alone, so a token from before the reset cannot remove a pass added after it,
// and leaves the hook flags, so nothing is registered twice.
void GUI::Reset() {
    auto& st = S();
    st.passes.clear();
    st.labels.clear();
}

} // namespace platform
