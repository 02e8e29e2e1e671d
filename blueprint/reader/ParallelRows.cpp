#include "blueprint/reader/ParallelRows.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/async/ThreadPool.h"

namespace blueprint {

namespace {

// What the caller and its helpers share. The helpers hold it after Run has returned (a helper
// may start only then); they touch `read` and `side` only for jobs taken before `stop`.
struct Jobs {
    std::mutex mutex;
    std::condition_variable changed;
    size_t parts = 0;
    size_t nextPart = 0;
    size_t sides = 0;
    size_t nextSide = 0;
    int running = 0;
    bool stop = false;
    std::vector<char> done;
    const std::function<void(size_t)>* read = nullptr;
    const std::vector<std::function<void()>>* side = nullptr;

    // Takes the next job (for a helper a side job first, for the caller only parts: it takes the
    // parts in order meanwhile) and runs it with the lock released; false when there is none.
    bool RunNext(std::unique_lock<std::mutex>& lock, bool helper) {
        if (stop) return false;
        if (helper && nextSide < sides) {
            size_t job = nextSide++;
            ++running;
            lock.unlock();
            (*side)[job]();
            lock.lock();
            --running;
            changed.notify_all();
            return true;
        }
        if (nextPart >= parts) return false;
        size_t job = nextPart++;
        ++running;
        lock.unlock();
        (*read)(job);
        lock.lock();
        --running;
        done[job] = 1;
        changed.notify_all();
        return true;
    }
};

} // namespace

ParallelRows::Options& ParallelRows::Settings() {
    static Options options;
    return options;
}

bool ParallelRows::ReadsInParts(size_t bytes) {
    const Options& options = Settings();
    if (bytes < options.minTextBytes || bytes < 2 * std::max<size_t>(options.partBytes, 1)) return false;
    return options.maxThreads != 1 && (options.maxThreads > 1 || std::thread::hardware_concurrency() > 1);
}

std::vector<size_t> ParallelRows::PartStarts(std::string_view text, size_t from) {
    std::vector<size_t> starts{from};
    if (from >= text.size()) return starts;
    size_t length = text.size() - from;
    size_t parts = std::max<size_t>(1, length / std::max<size_t>(Settings().partBytes, 1));
    for (size_t k = 1; k < parts; ++k) {
        size_t at = text.find('\n', from + length / parts * k);
        if (at == std::string_view::npos || at + 1 >= text.size()) break;
        if (at + 1 > starts.back()) starts.push_back(at + 1);
    }
    return starts;
}

void ParallelRows::Run(size_t parts, const std::function<void(size_t)>& read, const std::function<bool(size_t)>& take,
                       const std::vector<std::function<void()>>& side) {
    auto jobs = std::make_shared<Jobs>();
    jobs->parts = parts;
    jobs->sides = side.size();
    jobs->done.assign(parts, 0);
    jobs->read = &read;
    jobs->side = &side;

    auto& pool = platform::ThreadPool::Shared();
    int threads = Settings().maxThreads > 0 ? Settings().maxThreads : int(std::thread::hardware_concurrency());
    threads = std::min(threads, pool.MaxWorkerCount() + 1);
    size_t jobCount = parts + side.size();
    size_t helpers = std::min<size_t>(size_t(std::max(threads - 1, 0)), jobCount > 0 ? jobCount - 1 : 0);
    for (size_t h = 0; h < helpers; ++h)
        pool.Enqueue([jobs] {
            std::unique_lock lock(jobs->mutex);
            while (jobs->RunNext(lock, true)) {
            }
        });

    // Stops handing out jobs, waits for the running ones and runs the side jobs no thread took.
    auto finish = [&] {
        std::unique_lock lock(jobs->mutex);
        size_t firstLeft = jobs->nextSide;
        jobs->nextSide = jobs->sides;
        jobs->stop = true;
        jobs->changed.wait(lock, [&] { return jobs->running == 0; });
        lock.unlock();
        for (size_t i = firstLeft; i < side.size(); ++i) side[i]();
    };
    try {
        for (size_t i = 0; i < parts; ++i) {
            {
                std::unique_lock lock(jobs->mutex);
                while (!jobs->done[i])
                    if (!jobs->RunNext(lock, false)) jobs->changed.wait(lock);
            }
            if (!take(i)) break;
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

} // namespace blueprint
