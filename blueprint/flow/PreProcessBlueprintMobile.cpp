/*
 * Fetches the table archive through a web request and puts it in the persistent data folder. Both
 * load methods only choose the source address and leave the work to CopyToTarget, which fails its
 * task by throwing.
 */
#include "blueprint/flow/PreProcessBlueprintMobile.h"

#include <fstream>
#include <stdexcept>
#include <system_error>

#include "platform/core/Console.h"
#include "platform/engine/Application.h"
#include "platform/net/WebRequest.h"

namespace blueprint {

std::string PreProcessBlueprintMobile::MobileAssetUrl() {
    return "jar:file://" + platform::Application::dataPath().string() + "!/assets/" + FileName;
}

std::string PreProcessBlueprintMobile::DesktopAssetPath() {
    return platform::Application::dataPath().string() + "/StreamingAssets/" + FileName;
}

std::string PreProcessBlueprintMobile::TargetPath() {
    return platform::Application::persistentDataPath().string() + "/" + FileName;
}

platform::Task<> PreProcessBlueprintMobile::LoadStreamAsset() { return CopyToTarget(MobileAssetUrl(), true); }

platform::Task<> PreProcessBlueprintMobile::LoadStreamAssetDesktop() {
    auto source = DesktopAssetPath();
    platform::Console::Info("Load blueprint " + source);
    return CopyToTarget(std::move(source), false);
}

// The source is taken by value because the coroutine may still need it after the caller's string
// is gone.
platform::Task<> PreProcessBlueprintMobile::CopyToTarget(std::string source, bool announceTarget) {
    auto read = co_await platform::net::WebRequest::Get(source);
    // An archive that could not be read must not replace one already on the device.
    if (!read.IsSuccess()) throw std::runtime_error(read.Error);
    auto target = TargetPath();
    if (announceTarget) platform::Console::Info("Move Blueprint To " + target);
    // Written beside the target and renamed, so a reader never sees half an archive.
    std::string partial = target + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(read.Data.data(), static_cast<std::streamsize>(read.Data.size()));
        // Closing flushes the buffered bytes, so a full disk may show only here; the stream must
        // be tested afterwards.
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            throw std::runtime_error("Cannot write " + target);
        }
    }
    std::error_code ec;
    std::filesystem::rename(partial, target, ec);
    if (ec) {
        // Reusing ec loses the rename's error code, but the throw below does not depend on it.
        std::filesystem::remove(partial, ec);
        throw std::runtime_error("Cannot write " + target);
    }
}

} // namespace blueprint
