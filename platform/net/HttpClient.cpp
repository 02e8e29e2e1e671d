/*
 * Runs blocking libcurl transfers on a small thread pool and hands their outcome to the main
 * thread. The public calls check arguments, address and network on the caller's thread, and refuse
 * by exception or with an already completed task. Otherwise a job goes to the pool and fills a
 * Transfer on the worker's stack, through which libcurl's callbacks store the body, report
 * progress and notice shutdown or a lost network. Results and progress return through FrameLoop's
 * Post, and the task completes there.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/core/Console.h"
#include "platform/engine/Application.h"
#include "platform/core/FrameLoop.h"

namespace platform::net {
namespace {

// A few threads of our own run the blocking transfers. They are joined at exit; transfers still
// running then are aborted through the progress callback.
class Workers {
public:
    static Workers& Instance() {
        static Workers workers;
        return workers;
    }

    // The transfer is tracked by the frame loop from the call on: in lockstep the next frame waits
    // for its result (each transfer is bounded by its timeout).
    void Run(std::function<void()> job) {
        auto tracked = FrameLoop::Main().TrackJob(std::move(job));
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(tracked));
            // A thread is added only when queued jobs, the new one included, outnumber the waiting
            // workers. With one waiter and two jobs queued, 2 > 1 starts another; once ThreadCount
            // is reached, further jobs wait in the queue.
            if (threads_.size() < ThreadCount && jobs_.size() > idle_) threads_.emplace_back([this] { Loop(); });
        }
        wake_.notify_one();
    }

    bool Stopping() const { return stopping_.load(); }

    ~Workers() {
        stopping_.store(true);
        wake_.notify_all();
        for (auto& t : threads_) t.join();
        // Only after the joins, since libcurl's global cleanup must not run while another thread
        // still uses the library.
        curl_global_cleanup();
    }

private:
    static constexpr size_t ThreadCount = 4;

    Workers() {
        // Done before any worker exists, so that no two threads set up libcurl's global state by
        // creating their first handles at once.
        curl_global_init(CURL_GLOBAL_DEFAULT);
        // Built before us, so still there while the workers finish at exit.
        FrameLoop::Main();
    }

    void Loop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            // Changed only with the mutex held, as Run compares it with the queue length under the
            // same mutex.
            ++idle_;
            wake_.wait(lock, [this] { return stopping_.load() || !jobs_.empty(); });
            --idle_;
            // Asked before a job is taken, so jobs still queued at shutdown are dropped without
            // being run.
            if (stopping_.load()) return;
            auto job = std::move(jobs_.front());
            jobs_.pop_front();
            // A transfer can block for its whole timeout, so the lock is let go meanwhile for Run
            // and the other workers. It is taken again before the queue and idle_ are touched.
            lock.unlock();
            job();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    size_t idle_ = 0;
    // Atomic because OnTransferInfo reads it during a transfer without holding the mutex.
    std::atomic<bool> stopping_{false};
};

bool NetworkReachable() { return Application::internetReachability() != NetworkReachability::NotReachable; }

// Closes the file when DownloadTo is left early. On the normal path the handle is released first,
// so that the result of fclose can be checked.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The newest progress of a transfer not yet reported on the main thread: reports are merged, so
// the main thread sees the progress as it stands when it looks, however the bytes arrived.
struct ProgressReport {
    explicit ProgressReport(DownloadProgress callback) : callback(std::move(callback)) {}
    DownloadProgress callback;
    // Guards the three fields below, which the worker writes and the main thread reads.
    std::mutex mutex;
    int64_t received = 0;
    int64_t total = -1;
    // True from the posting of a report until the main thread picks up its numbers.
    bool pending = false;
};

// State of one transfer, given to the libcurl callbacks as their user pointer, so it must outlive
// curl_easy_perform. Only the worker running the transfer touches it, hence no lock; the
// ProgressReport is the one part shared with the main thread.
struct Transfer {
    CURL* easy = nullptr;
    std::string body;
    std::FILE* file = nullptr;
    std::shared_ptr<ProgressReport> progress;
    // Neither start value can occur in a real report, so even the first one, 0 bytes of an unknown
    // total (0, -1), counts as a change.
    int64_t lastReceived = -1;
    int64_t lastTotal = -2;
    // Free-running, losing the network ends a transfer in flight. In lockstep the main thread cannot
    // switch the network while a transfer started in an earlier frame runs, so the check is left out:
    // when it would land would depend on the threads' speed.
    bool watchNetwork = true;
    bool unreachable = false;
    // The most a body may hold; 0 for no limit.
    int64_t maxBody = 0;
    bool tooLarge = false;
    HttpHeaders headers;
};

// Returning less than was offered makes libcurl end the transfer with a write error, and tooLarge
// tells Perform why. The check comes before the append, so the body never grows past the limit:
// with maxBody 100 and 90 bytes held, a chunk of 10 fits and one of 20 is refused whole.
size_t WriteToBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    if (t->maxBody > 0 && static_cast<int64_t>(t->body.size() + size * count) > t->maxBody) {
        t->tooLarge = true;
        return 0;
    }
    t->body.append(data, size * count);
    return size * count;
}

// fwrite counts items, so the product gives bytes again; a short write then returns less than
// offered and fails the transfer.
size_t WriteToFile(char* data, size_t size, size_t count, void* user) {
    return std::fwrite(data, size, count, static_cast<Transfer*>(user)->file) * size;
}

// libcurl calls this on the worker thread throughout the transfer, also while no data arrives, and
// a nonzero return aborts it. Shutdown and network are therefore checked before the early returns
// that concern progress only.
int OnTransferInfo(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    if (Workers::Instance().Stopping()) return 1;
    if (t->watchNetwork && !NetworkReachable()) {
        t->unreachable = true;
        return 1;
    }
    if (!t->progress) return 0;
    // Only the body of a successful response counts; redirects and error pages are not the file.
    long status = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status >= 300) return 0;
    curl_off_t total = -1;
    curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
    if (total < 0) total = -1;
    // Calls come at intervals even when nothing moved; repeats are not worth a report.
    if (received == t->lastReceived && total == t->lastTotal) return 0;
    t->lastReceived = received;
    t->lastTotal = total;
    auto& report = *t->progress;
    {
        std::lock_guard lock(report.mutex);
        report.received = received;
        report.total = total;
        // The report already posted will read the numbers just stored, so at most one per transfer
        // is waiting. If 10, 20 and 30 bytes arrive before the main thread looks, the callback
        // runs once, with 30.
        if (report.pending) return 0;
        report.pending = true;
    }
    // Captures the shared report and not the Transfer, which may be gone by the time this runs.
    FrameLoop::Main().Post([progress = t->progress] {
        int64_t r, n;
        {
            std::lock_guard lock(progress->mutex);
            // Cleared under the same lock as the read, so numbers stored afterwards post a new
            // report and are not lost.
            progress->pending = false;
            r = progress->received;
            n = progress->total;
        }
        // Called without the lock, so a slow callback does not hold up the transfer. What it
        // throws is logged and does not fail the download.
        try {
            progress->callback(r, n);
        } catch (const std::exception& e) {
            Console::Exception(e);
        }
    });
    return 0;
}

// Runs one transfer on the calling (worker) thread: into `t.file` when set, else into `t.body`.
HttpResult Perform(const std::string& url, double timeoutSeconds, Transfer& t) {
    HttpResult result;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), &curl_easy_cleanup);
    if (!easy) {
        result.Error = "Could not start an HTTP request";
        return result;
    }
    t.easy = easy.get();
    // libcurl writes here during the transfer. It starts zeroed so that an empty first byte later
    // means no detail was given.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects have a list of their own, so an http address cannot lead on to another scheme such
    // as file.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    // Keeps libcurl from using signals for its timeouts, which does not work with transfers on
    // several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, HttpClient::ConnectTimeoutSeconds);
    // Passed in milliseconds so that fractions count: 2.5 seconds becomes 2500.
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::llround(timeoutSeconds * 1000)));
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer);
    // Progress calls are off by default; without this line OnTransferInfo would never run, and
    // neither shutdown nor a lost network would end a transfer.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &OnTransferInfo);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(nullptr, &curl_slist_free_all);
    for (auto& [name, value] : t.headers) {
        // "Name;" sends a header with an empty value; "Name:" alone would remove it.
        std::string line = name;
        line += value.empty() ? ";" : ": ";
        line += value;
        curl_slist* appended = curl_slist_append(headerList.get(), line.c_str());
        // A failed append leaves the old list intact and still owned by headerList, which frees it
        // on return.
        if (!appended) {
            result.Error = "Could not set the request headers";
            return result;
        }
        // The append returns the head of the list, the same pointer as before from the second
        // header on. Without the release, reset would free the list it is about to keep.
        headerList.release();
        headerList.reset(appended);
    }
    // libcurl keeps the pointer and makes no copy, so the list has to live until the transfer is
    // over.
    if (headerList) curl_easy_setopt(e, CURLOPT_HTTPHEADER, headerList.get());
    if (t.file) {
        // An error status must not end up in the file.
        curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteToFile);
    } else {
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteToBody);
    }
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);

    CURLcode code = curl_easy_perform(e);
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &result.Status);
    // The flags are asked before the code because they are more exact: a lost network also ends as
    // an aborted callback, and an oversized body as a plain write error.
    if (t.unreachable) {
        result.Error = HttpClient::NotReachableError;
    } else if (t.tooLarge) {
        result.Error = "The response is larger than " + std::to_string(t.maxBody) + " bytes";
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        result.Error = "The request was aborted";
    } else if (code == CURLE_HTTP_RETURNED_ERROR || (code == CURLE_OK && (result.Status < 200 || result.Status >= 300))) {
        // A download gets here by the error code that FAILONERROR brings, a GET with CURLE_OK and
        // a status such as 404.
        result.Error = "HTTP error " + std::to_string(result.Status);
    } else if (code != CURLE_OK) {
        result.Error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    }
    if (!t.file) result.Body = std::move(t.body);
    return result;
}

// The name stays in the target's folder, so the later rename does not cross file systems. Process
// id and counter keep parallel downloads to one target apart: "a.zip" may become
// "a.zip.1234-1.part".
std::string TemporaryPathFor(const std::string& filePath) {
    static std::atomic<unsigned> counter{0};
    return filePath + "." + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".part";
}

HttpResult DownloadTo(const std::string& url, const std::string& filePath, double timeoutSeconds, Transfer& t) {
    std::string temp = TemporaryPathFor(filePath);
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(temp.c_str(), "wb"));
    if (!file) {
        HttpResult result;
        result.Error = "Could not create file '" + temp + "': " + std::generic_category().message(errno);
        return result;
    }
    t.file = file.get();
    HttpResult result = Perform(url, timeoutSeconds, t);
    t.file = nullptr;
    // Writes are buffered, so a full disk may show only at the flush or the close. Both are
    // checked before the file may replace the target.
    bool flushed = std::fflush(file.get()) == 0 && !std::ferror(file.get());
    bool closed = std::fclose(file.release()) == 0;
    std::error_code ec;
    if (result.IsSuccess() && (!flushed || !closed)) result.Error = "Could not write file '" + temp + "'";
    if (result.IsSuccess()) {
        std::filesystem::rename(temp, filePath, ec);
        if (ec) result.Error = "Could not move the download to '" + filePath + "': " + ec.message();
    }
    // Covers a failed transfer, write or rename alike; whether the removal worked is not looked
    // at, so the first error stands.
    if (!result.IsSuccess()) std::filesystem::remove(temp, ec);
    return result;
}

// An already finished task for a request refused before it reached a worker; Status stays 0.
Task<HttpResult> Completed(std::string error) {
    HttpResult result;
    result.Error = std::move(error);
    return FromResult(std::move(result));
}

// The characters HTTP allows in a token. Plain ASCII ranges keep the answer independent of the
// locale.
bool IsTokenChar(char c) {
    if (c >= 'a' && c <= 'z') return true;
    if (c >= 'A' && c <= 'Z') return true;
    if (c >= '0' && c <= '9') return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

void CheckHeaders(const HttpHeaders& headers) {
    for (auto& [name, value] : headers) {
        if (name.empty() || !std::all_of(name.begin(), name.end(), IsTokenChar))
            throw std::invalid_argument("Invalid header name '" + name + "'");
        // The length 3 is spelled out because the literal would otherwise end at its zero byte,
        // and that byte would not be searched for.
        if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            throw std::invalid_argument("The value of header '" + name + "' holds a line break");
    }
}

void CheckTimeout(double timeoutSeconds) {
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused as well.
    if (!(timeoutSeconds > 0) || !std::isfinite(timeoutSeconds))
        throw std::invalid_argument("The timeout must be a positive number of seconds.");
}

} // namespace

// Leaves the parsing to libcurl, so an address is judged by the library that will fetch it. No
// flags are passed, so a missing scheme is not guessed and "example.com/a" is an error.
std::string HttpClient::CheckUrl(std::string_view url) {
    if (url.empty()) return "No address given";
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), &curl_url_cleanup);
    if (!handle) return "Could not parse the address";
    std::string text(url);
    CURLUcode rc = curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), 0);
    if (rc != CURLUE_OK) return "Invalid address '" + text + "': " + curl_url_strerror(rc);
    char* scheme = nullptr;
    if (curl_url_get(handle.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK || !scheme)
        return "Invalid address '" + text + "'";
    // Copied so that libcurl's string can be freed at once, before either return.
    std::string s(scheme);
    curl_free(scheme);
    if (s != "http" && s != "https") return "Unsupported scheme '" + s + "' in '" + text + "': only http and https";
    return {};
}

Task<HttpResult> HttpClient::Get(const std::string& url, double timeoutSeconds) { return Get(url, {}, timeoutSeconds); }

Task<HttpResult> HttpClient::Get(const std::string& url, const HttpHeaders& headers, double timeoutSeconds) {
    CheckTimeout(timeoutSeconds);
    CheckHeaders(headers);
    if (auto error = CheckUrl(url); !error.empty()) return Completed(std::move(error));
    if (!NetworkReachable()) return Completed(std::string(NotReachableError));
    TaskCompletionSource<HttpResult> done;
    // The job may run long after the caller has returned, so it holds copies of all it needs. The
    // copies of `done` complete the same task that is returned below.
    Workers::Instance().Run([url, headers, timeoutSeconds, done, watch = !FrameLoop::Main().Lockstep()]() mutable {
        Transfer t;
        t.watchNetwork = watch;
        t.headers = std::move(headers);
        HttpResult result = Perform(url, timeoutSeconds, t);
        FrameLoop::Main().Post([done, result = std::move(result)]() mutable { done.TrySetResult(std::move(result)); });
    });
    return done.GetTask();
}

Task<HttpResult> HttpClient::Download(const std::string& url, const std::string& filePath, DownloadProgress onProgress,
                                      double timeoutSeconds) {
    CheckTimeout(timeoutSeconds);
    if (filePath.empty()) throw std::invalid_argument("The file path must not be empty.");
    if (auto error = CheckUrl(url); !error.empty()) return Completed(std::move(error));
    if (!NetworkReachable()) return Completed(std::string(NotReachableError));
    TaskCompletionSource<HttpResult> done;
    // Without a callback there is no report object, and OnTransferInfo stops after its shutdown
    // and network checks.
    auto progress = onProgress ? std::make_shared<ProgressReport>(std::move(onProgress)) : nullptr;
    Workers::Instance().Run([url, filePath, timeoutSeconds, done, progress, watch = !FrameLoop::Main().Lockstep()]() mutable {
        Transfer t;
        t.watchNetwork = watch;
        t.progress = progress;
        HttpResult result = DownloadTo(url, filePath, timeoutSeconds, t);
        // Posted after every progress report of the transfer, so those run first.
        FrameLoop::Main().Post([done, result = std::move(result)]() mutable { done.TrySetResult(std::move(result)); });
    });
    return done.GetTask();
}

Task<TextureResult> HttpClient::GetTexture(const std::string& url, ImageLimits limits, double timeoutSeconds) {
    CheckTimeout(timeoutSeconds);
    auto failed = [](std::string error) {
        TextureResult result;
        result.Http.Error = std::move(error);
        return FromResult(std::move(result));
    };
    if (auto error = CheckUrl(url); !error.empty()) return failed(std::move(error));
    if (!NetworkReachable()) return failed(std::string(NotReachableError));
    TaskCompletionSource<TextureResult> done;
    Workers::Instance().Run([url, limits, timeoutSeconds, done, watch = !FrameLoop::Main().Lockstep()]() mutable {
        Transfer t;
        t.watchNetwork = watch;
        // The body is held in memory, so its size is capped while it arrives and not only once it
        // is complete.
        t.maxBody = MaxPictureBytes;
        TextureResult result;
        result.Http = Perform(url, timeoutSeconds, t);
        if (result.Http.IsSuccess()) {
            // A picture that does not decode becomes the request's error, although Status still
            // shows the successful response.
            try {
                result.Texture = ImageDecoder::Decode(result.Http.Body, limits);
            } catch (const std::exception& e) {
                result.Http.Error = e.what();
            }
        }
        // The encoded bytes have served their purpose; clear alone would keep the capacity
        // allocated while the result travels on.
        result.Http.Body.clear();
        result.Http.Body.shrink_to_fit();
        FrameLoop::Main().Post([done, result = std::move(result)]() mutable { done.TrySetResult(std::move(result)); });
    });
    return done.GetTask();
}

} // namespace platform::net
