// Opens the level carousel when its container starts. No installer of the game binds it: the main
// scene stands the carousel in the scene and initialises it itself.
#pragma once

#include <memory>

#include "platform/di/Deps.h"
#include "platform/di/Hooks.h"
#include "ui/screenflow/ScreenManager.h"

namespace game {

class MainScreenHandler : public platform::di::IInitializable {
public:
    using Inject = platform::di::Deps<ui::ScreenManager>;
    explicit MainScreenHandler(std::shared_ptr<ui::ScreenManager> screenManager) : screenManager(std::move(screenManager)) {}

    // Starts opening the carousel and returns at once.
    void Initialize() override;

private:
    std::shared_ptr<ui::ScreenManager> screenManager;
};

} // namespace game
