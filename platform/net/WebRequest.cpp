/*
 * Fetches the bytes at an address by a route chosen from its prefix. For http and https it waits
 * for HttpClient's task; anything else is mapped to a disk path by LocalPath and read at once by
 * ReadFile. Failures on either route come back as text in Error, with Data left empty.
 */
#include "platform/net/WebRequest.h"

#include <fstream>
#include <system_error>

#include "platform/net/HttpClient.h"

namespace platform::net {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Compares whole path parts, so "a..b" passes, while "a/../b" is refused even though it would end
// up inside.
bool ClimbsOut(const std::filesystem::path& relative) {
    for (const auto& part : relative)
        if (part == "..") return true;
    return false;
}

WebRequestResult ReadFile(const std::filesystem::path& path) {
    WebRequestResult result;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        result.Error = "Cannot read " + path.string() + ": no such file";
        return result;
    }
    auto size = std::filesystem::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    if (!ec && in) {
        result.Data.resize(static_cast<size_t>(size));
        in.read(result.Data.data(), static_cast<std::streamsize>(size));
    }
    // A file that shrank after its size was taken gives a short count. Clearing the data means a
    // caller gets all the bytes or none.
    if (ec || !in || in.gcount() != static_cast<std::streamsize>(size)) {
        result.Data.clear();
        result.Error = "Cannot read " + path.string();
    }
    return result;
}

} // namespace

std::filesystem::path WebRequest::LocalPath(std::string_view url, std::string& error) {
    error.clear();
    if (StartsWith(url, PackageScheme)) {
        std::string_view rest = url.substr(PackageScheme.size());
        auto bang = rest.find("!/");
        if (bang == std::string_view::npos) {
            error = "A package address needs \"!/\" before its entry: " + std::string(url);
            return {};
        }
        std::filesystem::path entry(std::string(rest.substr(bang + 2)));
        std::filesystem::path inside;
        auto part = entry.begin();
        if (part != entry.end() && *part == "assets" && !ClimbsOut(entry))
            for (++part; part != entry.end(); ++part)
                if (!part->empty()) inside /= *part;
        if (inside.empty()) {
            error = "The package has no entry " + entry.string();
            return {};
        }
        return std::filesystem::path(std::string(rest.substr(0, bang))) / "StreamingAssets" / inside;
    }
    std::string_view path = StartsWith(url, FileScheme) ? url.substr(FileScheme.size()) : url;
    return std::filesystem::path(std::string(path));
}

Task<WebRequestResult> WebRequest::Get(std::string url) {
    if (StartsWith(url, "http://") || StartsWith(url, "https://")) {
        HttpResult http = co_await HttpClient::Get(url);
        WebRequestResult result;
        result.Error = std::move(http.Error);
        // The body of an error status, which HttpClient keeps, is dropped here.
        if (result.Error.empty()) result.Data = std::move(http.Body);
        co_return result;
    }
    std::string error;
    auto path = LocalPath(url, error);
    if (!error.empty()) co_return WebRequestResult{std::move(error), {}};
    co_return ReadFile(path);
}

} // namespace platform::net
