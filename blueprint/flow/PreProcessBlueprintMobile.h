// Copies the table archive that older builds packaged with the application to the persistent
// data folder, where the remote mode looks for it. Still bound at start; nothing calls it.
#pragma once

#include <filesystem>
#include <string>

#include "platform/async/Task.h"

namespace blueprint {

class PreProcessBlueprintMobile {
public:
    static constexpr const char* FileName = "Blueprints_v1.0.zip";

    // Reads the archive from the application package, in the package's own form of address
    // (MobileAssetUrl), and writes it to TargetPath. A failed read fails the task and leaves
    // the target as it was.
    [[deprecated("The tables no longer ship inside the application")]] platform::Task<> LoadStreamAsset();
    // The same from the application's folder of files shipped as they are (DesktopAssetPath).
    [[deprecated("The tables no longer ship inside the application")]] platform::Task<> LoadStreamAssetDesktop();

    // "jar:file://" + the application's data path + "!/assets/" + FileName.
    static std::string MobileAssetUrl();
    // The application's data path + "/StreamingAssets/" + FileName.
    static std::string DesktopAssetPath();
    // The persistent data folder + "/" + FileName.
    static std::string TargetPath();

private:
    static platform::Task<> CopyToTarget(std::string source, bool announceTarget);
};

} // namespace blueprint
