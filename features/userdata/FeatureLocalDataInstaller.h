// Creates the one live instance of every player record and binds it: a feature record only for
// injection into its controller, any other record for every holder. Then creates and binds every
// feature controller, running the first-run hook of those whose record has no stored entry.
// Controllers are made while this installer runs, so a contract bound later does not reach them.
#pragma once

#include <vector>

#include "platform/core/TypeRegistry.h"
#include "platform/di/Installer.h"

namespace features {

class FeatureLocalDataInstaller : public platform::di::Installer {
public:
    void InstallBindings() override;

private:
    void BindLocalData();
    void BindAllController();

    // Controllers whose first-run hook is due.
    std::vector<const platform::TypeInfo*> listDataTypes;
};

} // namespace features
