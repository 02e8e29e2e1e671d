// The copy of the archive that older builds packaged with the application, in both forms of
// address, onto the device.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "blueprint/flow/PreProcessBlueprintMobile.h"
#include "platform/core/Console.h"
#include "platform/engine/Application.h"

namespace {

namespace fs = std::filesystem;
using blueprint::PreProcessBlueprintMobile;
using platform::Application;

// Reads in binary mode, so the comparison with the packaged bytes is exact.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PreProcessBlueprint : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        root = fs::temp_directory_path() / ("groovlin-preprocess-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "app" / "StreamingAssets");
        // The paths are process-wide, so the old values are saved before they are replaced and put
        // back in TearDown.
        savedData = Application::dataPath();
        savedPersistent = Application::persistentDataPath();
        Application::SetDataPath(root / "app");
        Application::SetPersistentDataPath(root / "device");
    }
    void TearDown() override {
        Application::SetDataPath(savedData);
        Application::SetPersistentDataPath(savedPersistent);
        fs::remove_all(root);
    }
    void Package(const std::string& bytes) {
        std::ofstream(root / "app" / "StreamingAssets" / PreProcessBlueprintMobile::FileName, std::ios::binary) << bytes;
    }

    fs::path root;
    fs::path savedData;
    fs::path savedPersistent;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

// One row for each way of loading, so that both go through the same checks. The expected log line
// is a function because it contains a path that is known only after SetUp has set the folders; a
// plain string would be built too early.
struct Loader {
    const char* name;
    platform::Task<> (PreProcessBlueprintMobile::*load)();
    std::string (*line)();
};
const Loader Loaders[] = {
    {"package", &PreProcessBlueprintMobile::LoadStreamAsset,
     [] { return "Move Blueprint To " + PreProcessBlueprintMobile::TargetPath(); }},
    {"desktop", &PreProcessBlueprintMobile::LoadStreamAssetDesktop,
     [] { return "Load blueprint " + PreProcessBlueprintMobile::DesktopAssetPath(); }},
};

TEST_F(PreProcessBlueprint, AddressesNameTheArchiveInThePackageAndOnTheDevice) {
    auto app = (root / "app").string();
    // In a jar address the "!" separates the package file from the path inside it.
    EXPECT_EQ(PreProcessBlueprintMobile::MobileAssetUrl(), "jar:file://" + app + "!/assets/Blueprints_v1.0.zip");
    EXPECT_EQ(PreProcessBlueprintMobile::DesktopAssetPath(), app + "/StreamingAssets/Blueprints_v1.0.zip");
    EXPECT_EQ(PreProcessBlueprintMobile::TargetPath(), (root / "device").string() + "/Blueprints_v1.0.zip");
}

TEST_F(PreProcessBlueprint, BothLoadersCopyThePackagedArchiveOverTheDevicesOne) {
    // The explicit length keeps the zero byte inside the data; built from the bare literal, the
    // string would end after four bytes.
    const std::string bytes("PK\x03\x04\0\xff archive", 15);
    Package(bytes);
    for (const auto& loader : Loaders) {
        SCOPED_TRACE(loader.name);
        // Written anew for each loader, so the second one can't pass on the first one's copy.
        // Being longer than the new archive, it would leave a tail behind if the file were not cut
        // to the new length.
        std::ofstream(PreProcessBlueprintMobile::TargetPath()) << "an older archive, longer than the new one";
        platform::ConsoleCapture console;
        PreProcessBlueprintMobile copier;
        auto task = (copier.*loader.load)();
        // The test doesn't wait: the copy has to be finished when the call returns.
        ASSERT_TRUE(task.IsCompleted());
        EXPECT_FALSE(task.IsFaulted());
        EXPECT_EQ(Read(PreProcessBlueprintMobile::TargetPath()), bytes);
        EXPECT_EQ(console.Texts(platform::LogType::Info), std::vector<std::string>{loader.line()});
    }
}

// Package() is not called here, so there is nothing to copy. The failure has to arrive in the
// task, not as an exception thrown out of the call.
TEST_F(PreProcessBlueprint, AMissingArchiveFailsAndLeavesTheDevicesOneAsItWas) {
    for (const auto& loader : Loaders) {
        SCOPED_TRACE(loader.name);
        std::ofstream(PreProcessBlueprintMobile::TargetPath()) << "kept";
        PreProcessBlueprintMobile copier;
        auto task = (copier.*loader.load)();
        ASSERT_TRUE(task.IsCompleted());
        EXPECT_TRUE(task.IsFaulted());
        EXPECT_EQ(Read(PreProcessBlueprintMobile::TargetPath()), "kept");
        // A failed copy must not leave its temporary file next to the kept archive either.
        EXPECT_FALSE(fs::exists(PreProcessBlueprintMobile::TargetPath() + ".partial"));
    }
}

#pragma GCC diagnostic pop

} // namespace
