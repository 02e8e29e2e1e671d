// Carries out a script on the engine's main frame loop, against whatever scenes are loaded: waits
// run frames, taps and drags are fingers on the screen that the UI input dispatcher reads, the back
// key is the platform's, a pause sends the application to the background, and the network switch is
// the application's reachability. A line that cannot be carried out (an object that is not there or
// is covered, a drop that lands on nothing that takes it) ends the run with a ScriptError naming the line.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "PlayScript.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Vector.h"

namespace app {

// The active objects of the loaded scenes that `path` names, in scene and tree order.
std::vector<platform::Ref<platform::GameObject>> FindObjects(const ObjectPath& path, bool includeInactive = false);
// "Parent/Child[1]/Object": the path from the object's scene root, with an index where a sibling
// has the same name.
std::string PathOf(const platform::GameObject& object);

struct ScriptOutcome {
    // The game asked to quit at this line (0: it did not); later lines were not run.
    int quitLine = 0;
    int64_t frames = 0;
};

// What takes a drop where a finger is lifted: given the topmost object under the finger (none:
// nothing there takes a touch), the object the game hands the drop to, or none. `name` says what
// such an object is in messages ("slot").
struct DropRule {
    std::string name = "drop target";
    std::function<platform::Ref<platform::GameObject>(platform::GameObject* landed)> target;
};

// The UI input dispatcher's own rule: the drop handler on the object or its nearest parent.
DropRule DropHandlerRule();

class ScriptRunner {
public:
    // Frames a drag takes to move from its object to its target.
    static constexpr int DragFrames = 10;

    // `afterFrame` runs after every frame the runner runs; it may throw to end the run.
    explicit ScriptRunner(std::function<void()> afterFrame = {}, DropRule dropRule = DropHandlerRule());

    ScriptOutcome Run(const Script& script);

    // Whether a tap on `path` would reach its object now: one active object of that name path, on a
    // canvas, its middle on the screen and not covered, the input dispatcher on.
    bool Reaches(const ObjectPath& path);
    // Runs frames (each followed by `afterFrame`) until `ready` holds, at most `maxFrames` of them;
    // whether it came to hold. `ready` is asked before every frame.
    bool RunFramesUntil(const std::function<bool()>& ready, int64_t maxFrames);

private:
    void Frame();
    void RunLine(const Script& script, const ScriptLine& line);
    platform::Ref<platform::GameObject> Require(const Script& script, const ScriptLine& line, const ObjectPath& path,
                                                const char* role);
    // The middle of the object on the screen, checked to be where a touch reaches it.
    platform::Vector2 Reachable(const Script& script, const ScriptLine& line, const platform::GameObject& object, const char* role);

    std::function<void()> afterFrame_;
    DropRule dropRule_;
    int64_t frames_ = 0;
    int nextFinger_ = 1;
};

} // namespace app
