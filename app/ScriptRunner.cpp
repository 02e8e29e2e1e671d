/*
 * Plays a parsed script against the live scene by feeding touches, keys and application events to
 * the engine and stepping the main frame loop. Run takes the lines in order through RunLine. Tap
 * and drag lines first turn a path into one active object with Require, then into a screen point
 * with Reachable, so most faults show before a finger goes down. Frames are stepped through Frame,
 * which keeps frames_ and the afterFrame_ callback in step with the loop. A line that cannot be
 * carried out leaves Run as a ScriptError.
 */
#include "ScriptRunner.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/core/FrameLoop.h"
#include "platform/core/Time.h"
#include "platform/engine/Application.h"
#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace app {

using platform::GameObject;
using platform::Ref;
using platform::Transform;
using platform::Vector2;

namespace {

// The object's place among its siblings of the same name (roots: among the roots), and how many share it.
std::pair<int, int> SameNameIndex(const Transform& t) {
    const std::string& name = t.gameObject().name();
    int index = 0, count = 0;
    auto visit = [&](const GameObject& sibling) {
        if (sibling.name() != name) return;
        // The index is the number of namesakes met before this object: among Card, Title, Card the
        // second Card gets index 1 and a count of 2.
        if (&sibling == &t.gameObject()) index = count;
        ++count;
    };
    if (const Transform* parent = t.parent()) {
        for (int i = 0; i < parent->childCount(); ++i) visit(parent->GetChild(i).gameObject());
    } else {
        for (const GameObject* root : platform::detail::LiveRoots()) visit(*root);
    }
    return {index, count};
}

// Compares from the object upward, last step first. Panel/Close thus matches a Close directly
// under a Panel, whatever lies above that Panel, unless the path starts at the root.
bool Matches(const ObjectPath& path, const GameObject& object) {
    const Transform* t = &object.transform();
    for (size_t k = path.steps.size(); k-- > 0;) {
        // The path has more names than the object has ancestors.
        if (!t) return false;
        const auto& step = path.steps[k];
        const std::string& name = t->gameObject().name();
        // "Card[2]" also names an object called so, as a list names its rows.
        bool literal = step.index && name == fmt::format("{}[{}]", step.name, *step.index);
        if (!literal) {
            if (name != step.name) return false;
            if (step.index && SameNameIndex(*t).first != *step.index) return false;
        }
        // No move up after the first step, so t ends on the object that step named; for a path
        // from the root, that one must have no parent.
        if (k > 0) t = t->parent();
    }
    return !path.fromRoot || t->parent() == nullptr;
}

// Walks depth first, parents before children. Without includeInactive an inactive object ends its
// branch, as nothing below it can be active in the hierarchy.
void Collect(const ObjectPath& path, GameObject& object, bool includeInactive, std::vector<Ref<GameObject>>& out) {
    if (!includeInactive && !object.activeInHierarchy()) return;
    if (Matches(path, object)) out.emplace_back(object);
    Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i) Collect(path, t.GetChild(i).gameObject(), includeInactive, out);
}

// An object counts as within itself.
bool Within(const GameObject& object, const GameObject& ancestor) {
    return &object == &ancestor || object.transform().IsChildOf(ancestor.transform());
}

} // namespace

std::vector<Ref<GameObject>> FindObjects(const ObjectPath& path, bool includeInactive) {
    std::vector<Ref<GameObject>> found;
    // A copy: the list is valid only until a tree changes.
    std::vector<GameObject*> roots = platform::detail::LiveRoots();
    for (GameObject* root : roots) Collect(path, *root, includeInactive, found);
    return found;
}

// Builds a path that tells the object from its siblings, adding an index only where a name is
// shared, as in Canvas/Card[1]. It starts at the root but carries no leading '/'.
std::string PathOf(const GameObject& object) {
    std::string path;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        std::string step = t->gameObject().name();
        auto [index, count] = SameNameIndex(*t);
        if (count > 1) step += fmt::format("[{}]", index);
        path = path.empty() ? step : step + "/" + path;
    }
    return path;
}

// The rule under which a drop counts where the engine finds an IDropHandler for the object it
// lands on. Landing on nothing gives an empty Ref, which RunLine reports as a miss.
DropRule DropHandlerRule() {
    DropRule rule;
    rule.target = [](GameObject* landed) {
        return landed ? platform::ui::GetEventHandler<platform::ui::IDropHandler>(Ref<GameObject>(*landed)) : Ref<GameObject>();
    };
    return rule;
}

ScriptRunner::ScriptRunner(std::function<void()> afterFrame, DropRule dropRule)
    : afterFrame_(std::move(afterFrame)), dropRule_(std::move(dropRule)) {}

// The frame is counted before the callback runs, and the callback may be empty.
void ScriptRunner::Frame() {
    platform::FrameLoop::Main().RunFrame();
    ++frames_;
    if (afterFrame_) afterFrame_();
}

// Frames are counted afresh for each run. A quit request is looked for after each line: the line
// just carried out is recorded as quitLine and the rest are skipped.
ScriptOutcome ScriptRunner::Run(const Script& script) {
    ScriptOutcome outcome;
    frames_ = 0;
    for (const auto& line : script.lines) {
        RunLine(script, line);
        if (platform::Application::isQuitRequested()) {
            outcome.quitLine = line.number;
            break;
        }
    }
    outcome.frames = frames_;
    return outcome;
}

// Asks whether a tap on the path would go through at this moment. It sends no touch and runs no
// frame, and a path that is missing, ambiguous, hidden or covered gives false.
bool ScriptRunner::Reaches(const ObjectPath& path) {
    // The same checks a tap line makes, with their message unused.
    const Script probe{"probe", {}};
    ScriptLine line;
    line.action = ScriptAction::Tap;
    line.object = path;
    try {
        auto object = Require(probe, line, path, "object");
        Reachable(probe, line, *object, "object");
        return true;
    } catch (const ScriptError&) {
        return false;
    }
}

// The condition is tested before each frame and once more after the last, so a condition met by
// the final frame still counts. With maxFrames 0 no frame runs and the answer is the present
// state.
bool ScriptRunner::RunFramesUntil(const std::function<bool()>& ready, int64_t maxFrames) {
    for (int64_t f = 0; f < maxFrames; ++f) {
        if (ready()) return true;
        Frame();
    }
    return ready();
}

// Returns the one active object the path names; none or several is an error, as a guess could act
// on the wrong one.
Ref<GameObject> ScriptRunner::Require(const Script& script, const ScriptLine& line, const ObjectPath& path, const char* role) {
    auto fail = [&](const std::string& problem) { return ScriptError(script.source, line.number, line.text + ": " + problem); };
    auto found = FindObjects(path);
    if (found.size() == 1) return found.front();
    if (found.empty()) {
        // This second search, inactive objects included, only serves the message: it tells a
        // hidden object from a misspelt name.
        auto hidden = FindObjects(path, true);
        if (!hidden.empty()) throw fail(fmt::format("the {} \"{}\" is there but not active ({})", role, path.text, PathOf(*hidden.front())));
        throw fail(fmt::format("no object in the loaded scenes is named \"{}\" (the {})", path.text, role));
    }
    std::string some;
    // At most three paths are listed; with five matches the message shows three and then ", ...".
    for (size_t i = 0; i < found.size() && i < 3; ++i) some += (i ? ", " : "") + PathOf(*found[i]);
    if (found.size() > 3) some += ", ...";
    throw fail(fmt::format("\"{}\" names {} objects ({}); add a parent's name or an index such as Name[1]", path.text, found.size(), some));
}

// Returns the point where a touch reaches the object. The checks go from the object outward: on a
// canvas, on the screen, dispatcher on, something hit, and that hit belonging to the object.
Vector2 ScriptRunner::Reachable(const Script& script, const ScriptLine& line, const GameObject& object, const char* role) {
    auto fail = [&](const std::string& problem) { return ScriptError(script.source, line.number, line.text + ": " + problem); };
    auto rect = object.GetComponent<platform::ui::RectTransform>();
    if (!rect) throw fail(fmt::format("the {} {} is not on a canvas: a touch cannot reach it", role, PathOf(object)));
    auto corners = rect->GetWorldCorners();
    // Corners 0 and 2 lie opposite each other, so their average is the middle, also for a turned
    // rectangle: (100, 40) and (300, 100) give (200, 70).
    Vector2 middle{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    if (middle.x < 0 || middle.y < 0 || middle.x > static_cast<float>(platform::Screen::width()) ||
        middle.y > static_cast<float>(platform::Screen::height()))
        throw fail(fmt::format("the middle of the {} {} is off the screen, at ({:g}, {:g})", role, PathOf(object), middle.x, middle.y));
    if (!platform::ui::EventSystem::current()) throw fail("the UI input dispatcher is off: a touch would reach nothing now");
    auto hits = platform::ui::EventSystem::RaycastAll(middle);
    if (hits.empty()) throw fail(fmt::format("nothing at the middle of the {} {} takes a touch", role, PathOf(object)));
    const GameObject& top = hits.front()->gameObject();
    // A hit on a child counts, as when a label lies on top of its button. A hit on a parent does
    // not.
    if (!Within(top, object)) throw fail(fmt::format("the {} {} is covered by {}", role, PathOf(object), PathOf(top)));
    return middle;
}

void ScriptRunner::RunLine(const Script& script, const ScriptLine& line) {
    using platform::Input;
    auto fail = [&](const std::string& problem) { return ScriptError(script.source, line.number, line.text + ": " + problem); };
    switch (line.action) {
    case ScriptAction::Wait: {
        // The wait is a number of frames, rounded to the nearest: with a step of 0.02 s, 0.5 s is
        // 25 frames and 0.005 s is none. Counting frames rather than game time lets it end at a
        // time scale of 0.
        auto frames = std::llround(line.seconds / platform::FrameLoop::Main().FixedStep());
        // A quit request cuts the wait short; Run then sees it and stops.
        for (long long f = 0; f < frames && !platform::Application::isQuitRequested(); ++f) Frame();
        break;
    }
    case ScriptAction::Tap: {
        auto object = Require(script, line, line.object, "object to tap");
        Vector2 at = Reachable(script, line, *object, "object to tap");
        // Each touch gets a fresh id, so it is not taken for a continuation of an earlier one.
        int finger = nextFinger_++;
        Input::BeginTouch(finger, at);
        // A frame between press and release lets the dispatcher see the two as separate events;
        // the frame after the release lets it act on the tap before the next line.
        Frame();
        Input::EndTouch(finger, at);
        Frame();
        break;
    }
    case ScriptAction::Drag: {
        auto object = Require(script, line, line.object, "object to drag");
        // Both paths are resolved before the finger goes down. The target only has to be active
        // here; whether the drop reaches it is judged at the end, when things may have moved.
        auto target = Require(script, line, line.target, "drop target");
        Vector2 from = Reachable(script, line, *object, "object to drag");
        if (!platform::ui::GetEventHandler<platform::ui::IDragHandler>(object))
            throw fail(fmt::format("{} cannot be dragged: nothing on it takes a drag", PathOf(*object)));
        int finger = nextFinger_++;
        Input::BeginTouch(finger, from);
        Frame();
        Vector2 to = from;
        for (int i = 1; i <= DragFrames; ++i) {
            // The target is followed where it is now: the drag itself may move things.
            if (!target) throw fail(fmt::format("the drop target \"{}\" went away during the drag", line.target.text));
            auto rect = target->GetComponent<platform::ui::RectTransform>();
            if (!rect) throw fail(fmt::format("the drop target {} is not on a canvas: a drop cannot reach it", PathOf(*target)));
            auto corners = rect->GetWorldCorners();
            to = {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
            // Each step goes the fraction i / DragFrames from the start to where the target is
            // now. With 10 frames, a start at (0, 0) and a target at (100, 0), i = 3 gives (30,
            // 0); the last step has fraction 1 and lands on the middle.
            Input::MoveTouch(finger, from + (to - from) * (static_cast<float>(i) / DragFrames));
            Frame();
        }
        // Where the drop goes: what the rule makes of the topmost object there, the dragged object
        // (which follows the finger) left out.
        Ref<GameObject> landed;
        for (auto& hit : platform::ui::EventSystem::RaycastAll(to)) {
            // The dragged object may have been destroyed on the way, so the reference is tested
            // before it is used.
            if (object && Within(hit->gameObject(), *object)) continue;
            landed = Ref<GameObject>(hit->gameObject());
            break;
        }
        Ref<GameObject> handler = dropRule_.target(landed.Get());
        // Stays empty when the drop counts. The handler may be the target, something inside it or
        // something around it: a drop onto Slot/Icon that is handled by Slot is a hit.
        std::string miss;
        if (!platform::ui::EventSystem::current()) {
            miss = "the UI input dispatcher went off during the drag, so the drop reaches nothing";
        } else if (!handler) {
            miss = fmt::format("the drop onto {} misses every {} (it lands on {})", PathOf(*target), dropRule_.name,
                               landed ? PathOf(*landed) : std::string("nothing"));
        } else if (!Within(*handler, *target) && !Within(*target, *handler)) {
            miss = fmt::format("the drop onto {} lands on another {}, {}", PathOf(*target), dropRule_.name, PathOf(*handler));
        }
        // The finger is lifted either way, as a player's would be.
        Input::EndTouch(finger, to);
        Frame();
        // The miss was worked out before the finger was lifted, since handling the drop may move
        // or remove the objects it names.
        if (!miss.empty()) throw fail(miss);
        break;
    }
    case ScriptAction::Back:
        Input::PressKey(platform::KeyCode::Escape);
        // Press and release fall in separate frames, so the key is seen as down for one frame.
        Frame();
        Input::ReleaseKey(platform::KeyCode::Escape);
        Frame();
        break;
    case ScriptAction::Pause:
        // Leaving for the background takes the focus first; coming back gives it back last. No frame
        // runs meanwhile, as on a device; only the wall clock moves on.
        platform::Application::RaiseFocus(false);
        platform::Application::RaisePause(true);
        // The skipped seconds add nothing to frames_, although they count toward the script's time
        // limit. With 0 seconds the four events are still raised.
        platform::WallClock::AdvanceSeconds(line.seconds);
        platform::Application::RaisePause(false);
        platform::Application::RaiseFocus(true);
        break;
    case ScriptAction::NetworkOff:
        // Only the reported reachability changes and no frame runs, so code that polls it per
        // frame meets the change during a later line.
        platform::Application::SetInternetReachability(platform::NetworkReachability::NotReachable);
        break;
    case ScriptAction::NetworkOn:
        platform::Application::SetInternetReachability(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
        break;
    }
}

} // namespace app
