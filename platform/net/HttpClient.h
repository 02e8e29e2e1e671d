// HTTP GET of small documents and file downloads with progress. Transfers run on worker threads of
// the client; results and progress reach the main thread through the frame loop's dispatcher, so
// tasks complete and callbacks run there. Only http and https addresses are accepted.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/async/Task.h"
#include "platform/engine/ImageDecoder.h"

namespace platform::net {

struct HttpResult {
    long Status = 0;     // the HTTP status, 0 when no response came
    std::string Error;   // empty on success; set for transport failures and statuses outside 200..299
    std::string Body;    // the body of a GET, also of an error status; empty for downloads
    bool IsSuccess() const { return Error.empty(); }
};

// A picture downloaded and decoded: the texture on success, else none and the error.
struct TextureResult {
    HttpResult Http;
    std::shared_ptr<Texture2D> Texture;
    bool IsSuccess() const { return Http.IsSuccess() && Texture != nullptr; }
};

// Request headers, sent in the order given: (name, value).
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// Bytes received so far and the announced total, -1 while (or when) none is announced.
using DownloadProgress = std::function<void(int64_t received, int64_t total)>;

class HttpClient {
public:
    static constexpr long ConnectTimeoutSeconds = 10;
    static constexpr double DefaultGetTimeoutSeconds = 30;
    static constexpr double DefaultDownloadTimeoutSeconds = 300;
    static constexpr std::string_view NotReachableError = "Network is not reachable";

    // Empty when `url` is a well-formed http or https address, otherwise why it is not.
    static std::string CheckUrl(std::string_view url);

    // GET of `url` with the whole body in memory. A bad address or an unreachable network completes
    // the task at once. `timeoutSeconds` bounds the whole transfer and must be positive.
    static Task<HttpResult> Get(const std::string& url, double timeoutSeconds = DefaultGetTimeoutSeconds);
    // The same with request headers of the caller's. A header whose name is empty or not a token,
    // or whose name or value holds a line break, is refused with std::invalid_argument, so a value
    // can never start a header or a request of its own.
    static Task<HttpResult> Get(const std::string& url, const HttpHeaders& headers,
                                double timeoutSeconds = DefaultGetTimeoutSeconds);

    // Downloads `url` into `filePath` (created or replaced). The body goes to a temporary file next to
    // it that replaces the target only once the whole body is in, so a failed or cut-short transfer
    // leaves the target as it was. `onProgress` runs on the main thread, in order, before the task
    // completes.
    static Task<HttpResult> Download(const std::string& url, const std::string& filePath,
                                     DownloadProgress onProgress = {},
                                     double timeoutSeconds = DefaultDownloadTimeoutSeconds);

    // GET of a PNG or JPEG picture at `url`, decoded into a texture on the client's worker thread;
    // the task completes on the main thread. A body over MaxPictureBytes, a picture whose declared
    // size exceeds `limits`, and content that does not decode fail the request with an error.
    static constexpr int64_t MaxPictureBytes = 32 * 1024 * 1024;
    static Task<TextureResult> GetTexture(const std::string& url, ImageLimits limits = {},
                                          double timeoutSeconds = DefaultGetTimeoutSeconds);
};

} // namespace platform::net
