/*
 * Resets resources, scenes, application state and the main frame loop in turn; the loop's reset
 * listeners clear GUI and Input.
 */
#include "platform/engine/Engine.h"

#include "platform/engine/Application.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneSystem.h"

namespace platform {

void Engine::Reset() {
    Resources::Reset();
    detail::SceneSystem::Get().Reset();
    Application::Reset();
    FrameLoop::Main().Reset();
}

} // namespace platform
