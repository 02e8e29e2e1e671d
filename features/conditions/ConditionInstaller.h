// Binds the condition handler, then, once the design tables and the player's data are both in
// (checked once a frame), binds every condition class and hands the conditions to the handler.
#pragma once

#include "platform/di/Installer.h"

namespace features {

class ConditionInstaller : public platform::di::Installer {
public:
    void InstallBindings() override;
};

} // namespace features
