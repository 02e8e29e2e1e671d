// The engine's web request: a GET of the bytes at an address, wherever they are. http and https
// addresses go over the network (HttpClient). "file://" addresses and plain paths are read from
// disk. "jar:file://<package>!/<entry>" reads an entry of the application package; on this engine
// the package is a folder, the content folder (Application::dataPath), and its entries under
// "assets/" are the files of its StreamingAssets/ folder. A local read completes at once.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/async/Task.h"

namespace platform::net {

struct WebRequestResult {
    std::string Error;  // empty on success
    std::string Data;   // the bytes read
    bool IsSuccess() const { return Error.empty(); }
};

class WebRequest {
public:
    static constexpr std::string_view FileScheme = "file://";
    static constexpr std::string_view PackageScheme = "jar:file://";

    static Task<WebRequestResult> Get(std::string url);

    // The file on disk that a local address names. Empty, with `error` set, for a package address
    // that does not name an entry under its "assets/" (".." may not lead out of it).
    static std::filesystem::path LocalPath(std::string_view url, std::string& error);
};

} // namespace platform::net
