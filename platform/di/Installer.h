// An installer binds one subsystem's services; the container runs its InstallBindings once.
// Installers install others through Container().Install<Other>().
#pragma once

#include <stdexcept>

#include "platform/di/DiContainer.h"

namespace platform::di {

class Installer {
public:
    virtual ~Installer() = default;
    virtual void InstallBindings() = 0;

protected:
    // The container being installed into; only valid while InstallBindings runs.
    DiContainer& Container() const {
        if (!container_) throw std::logic_error("Installer::Container() is only available while installing");
        return *container_;
    }

private:
    friend class DiContainer;
    DiContainer* container_ = nullptr;
};

} // namespace platform::di
