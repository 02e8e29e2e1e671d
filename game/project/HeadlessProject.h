// The project container of a headless run of the game: what the blueprint flow needs (log
// service, the player-record store over the preference store, the kit configuration from its
// resource), the flow itself, the asset library and pools, the audio services with the game's
// service as IAudioService, and the design tables read through the flow.
#pragma once

#include <memory>

#include "platform/di/DiContainer.h"

namespace game {

// Builds and starts the project container, after making the generated clips loadable by key. The
// preference store must be open: the player-record store keeps its records there.
std::shared_ptr<platform::di::DiContainer> CreateHeadlessProject();
// The same bindings (and clips) in a container someone else starts, such as the project context's.
void InstallHeadlessProject(platform::di::DiContainer& project);

// Reads every design table through the blueprint flow, running frames while its table tasks wait
// for the main thread. Throws std::runtime_error when the load does not end within the remote
// steps' limits (BlueprintConfig) plus `readingSeconds` of real time, or naming the table that
// came out empty (the flow itself only warns about a missing table).
void LoadDesignTables(platform::di::DiContainer& project, double readingSeconds = 120);

} // namespace game
