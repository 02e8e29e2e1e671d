/*
 * Looks up the latest release tag over HTTP, downloads and unpacks zip archives, and reads package
 * versions from an XML dependency file. DownloadThenUnZip stores the archive under
 * TemporaryCachePath and passes it to UnZip, which asks EntryTarget for the place of each entry
 * before it writes. A failed request, unreadable JSON, a refused entry or malformed XML is logged
 * and comes back as an empty string, false or versions without a value.
 */
#include "services/ads/tooling/PackageImportHelper.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "platform/core/Console.h"
#include "platform/engine/Application.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ZipReader.h"

namespace services {

std::filesystem::path PackageImportHelper::TemporaryCachePath() {
    return platform::Application::persistentDataPath() / "TemporaryCache";
}

platform::Task<std::string> PackageImportHelper::FetchLatestVersion(std::string apiEndpoint) {
    // The release service turns away requests that carry no user agent.
    platform::net::HttpHeaders headers;
    headers.emplace_back("User-Agent", "request");
    auto result = co_await platform::net::HttpClient::Get(apiEndpoint, headers);
    // Holds the request's error at first and the parser's message if the body is not JSON or has
    // no text under "tag_name", so the one log line below serves both kinds of failure.
    std::string error = result.Error;
    if (result.IsSuccess()) {
        try {
            auto j = nlohmann::json::parse(result.Body);
            GitHubRelease release{j.at("tag_name").get<std::string>()};
            co_return release.tag_name;
        } catch (const std::exception& e) {
            error = e.what();
        }
    }
    platform::Console::Error("Failed to fetch version: " + error);
    co_return std::string();
}

namespace {
// The place of an entry under `root`, or none when its path would leave it.
std::optional<std::filesystem::path> EntryTarget(const std::filesystem::path& root, const std::string& name) {
    // A zero byte would end the name early once it reaches a C-style file call, so the path opened
    // would differ from the one checked. Refusing empty names also lets the code here and in UnZip
    // read the first and last character.
    if (name.empty() || name.find('\0') != std::string::npos) return std::nullopt;
    std::filesystem::path relative(name);
    // Joining an absolute path to the root would drop the root altogether. The leading backslash
    // is tested by hand because outside Windows it is an ordinary character to the path class.
    if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory() || name.front() == '/' ||
        name.front() == '\\')
        return std::nullopt;
    // Backslashes become slashes so that both separators split the name on every platform:
    // "a\..\b" gives "a", "..", "b" and is refused, while "a..b" is one piece and passes.
    std::string normalised = name;
    for (char& c : normalised)
        if (c == '\\') c = '/';
    std::stringstream pieces(normalised);
    for (std::string piece; std::getline(pieces, piece, '/');)
        if (piece == "..") return std::nullopt;
    return root / std::filesystem::path(normalised);
}
} // namespace

bool PackageImportHelper::UnZip(const std::filesystem::path& archive, const std::filesystem::path& target) {
    // A refused or unwritable entry only clears this flag and the rest are still unpacked, so
    // false can leave a partly filled target folder.
    bool all = true;
    try {
        platform::net::ZipReader zip(archive.string());
        std::error_code ec;
        std::filesystem::create_directories(target, ec);
        const auto& entries = zip.Entries();
        for (size_t i = 0; i < entries.size(); ++i) {
            const std::string& name = entries[i].Name;
            auto place = EntryTarget(target, name);
            if (!place) {
                platform::Console::Error("Refused archive entry outside the target folder: " + name);
                all = false;
                continue;
            }
            if (name.back() == '/') {
                std::filesystem::create_directories(*place, ec);
                continue;
            }
            // An archive may list a file without an entry for its folder. The error code is not
            // read; a folder that could not be made shows up as a failed stream below.
            std::filesystem::create_directories(place->parent_path(), ec);
            auto bytes = zip.ReadBytes(i);
            std::ofstream out(*place, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            // A failed open leaves the stream in a failed state too, so this test covers it along
            // with a failed write.
            if (!out) {
                platform::Console::Error("Cannot write " + place->string());
                all = false;
            }
        }
    } catch (const std::exception& e) {
        platform::Console::Error(std::string("Cannot unpack ") + archive.string() + ": " + e.what());
        return false;
    }
    return all;
}

// The strings are taken by value because the coroutine outlives the call expression and needs them
// after the wait. With "sdk" and "Plugins" the archive is TemporaryCache/sdk.zip and its content
// lands in Plugins under the data folder. `unzipPath` must be relative, as an absolute one would
// replace the data folder in the join.
platform::Task<bool> PackageImportHelper::DownloadThenUnZip(std::string downloadUrl, std::string fileName, std::string unzipPath) {
    std::error_code ec;
    std::filesystem::create_directories(TemporaryCachePath(), ec);
    auto archive = TemporaryCachePath() / (fileName + ".zip");
    auto result = co_await platform::net::HttpClient::Download(downloadUrl, archive.string());
    if (!result.IsSuccess()) {
        platform::Console::Error(" Failed to download zip file: " + result.Error);
        co_return false;
    }
    co_return UnZip(archive, platform::Application::persistentDataPath() / unzipPath);
}

PackageImportHelper::PackageVersions PackageImportHelper::ParseXmlFileGetPackageVersion(const std::filesystem::path& path) {
    // A missing file gives two empty strings, whereas an unreadable one gives two absent values;
    // callers that use value_or("") see no difference.
    if (!std::filesystem::exists(path)) return {std::string(), std::string()};
    pugi::xml_document doc;
    auto parsed = doc.load_file(path.c_str());
    PackageVersions versions;
    if (!parsed) {
        platform::Console::Error("Cannot read the dependency file " + path.string() + ": " + parsed.description());
        return versions;
    }
    for (auto& node : doc.select_nodes("/dependencies/androidPackages/androidPackage")) {
        auto element = node.node();
        if (!element.first_attribute()) continue;
        std::string spec = element.attribute("spec").as_string();
        std::vector<std::string> pieces;
        std::stringstream s(spec);
        for (std::string piece; std::getline(s, piece, ':');) pieces.push_back(piece);
        // A spec without a version names nothing to compare; it is skipped.
        if (pieces.size() < 3) continue;
        // The first usable spec wins: "com.example:ads:1.2.3" splits into three pieces and yields
        // "1.2.3", and later packages are ignored.
        if (!versions.first) versions.first = pieces[2];
    }
    for (auto& node : doc.select_nodes("/dependencies/iosPods/iosPod")) {
        auto element = node.node();
        if (!element.first_attribute()) continue;
        // A pod that has attributes but no version yields an empty string, which still counts as
        // found and stops later pods from being used.
        if (!versions.second) versions.second = element.attribute("version").as_string();
    }
    return versions;
}

} // namespace services
