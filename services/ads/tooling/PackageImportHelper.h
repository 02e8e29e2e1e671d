// The package tool of the configuration editor: the latest release version of an SDK from its
// public repository, downloading and unpacking an archive, and the versions an SDK dependency file
// lists. Nothing in the running game calls it. Archive entries whose path would leave the target
// folder (an absolute path or a ".." piece) are refused and nothing is written for them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "platform/async/Task.h"

namespace services {

class PackageImportHelper {
public:
    struct GitHubRelease {
        std::string tag_name;
    };
    // The Android and iOS versions of a dependency file; none where it lists none.
    using PackageVersions = std::pair<std::optional<std::string>, std::optional<std::string>>;

    static platform::Task<std::string> FetchLatestVersion(std::string apiEndpoint);
    // Downloads into the temporary cache folder, then unpacks under the data folder joined with
    // `unzipPath`. Completes when done; true when every entry was written.
    static platform::Task<bool> DownloadThenUnZip(std::string downloadUrl, std::string fileName, std::string unzipPath);
    // Unpacks `archive` under `target`; false when an entry was refused or could not be written.
    static bool UnZip(const std::filesystem::path& archive, const std::filesystem::path& target);
    static PackageVersions ParseXmlFileGetPackageVersion(const std::filesystem::path& path);

    // The editor's file steps; they do nothing in the running game.
    static platform::Task<> DownloadThenImportPackage(const std::string&, const std::string&) { return platform::CompletedTask(); }
    static bool DeleteFolderIfExists(const std::string&) { return false; }
    static bool DeleteFileIfExists(const std::string&) { return false; }
    static void CreateFileWithContent(const std::string&, const std::string&) {}
    static void CopyFile(const std::string&, const std::string&) {}

    static std::filesystem::path TemporaryCachePath();
};

} // namespace services
