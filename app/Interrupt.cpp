#include "Interrupt.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>

namespace app {

namespace {

// The handler may use only what is safe in a signal handler, so the paths live in fixed storage,
// and a slot is read by the handler only while it is marked taken.
constexpr int kSlots = 8;
enum SlotState : int { Free, Writing, Taken };

struct Slot {
    std::atomic<int> state{Free};
    bool folder = false;
    char path[4096] = {};
};

Slot g_slots[kSlots];
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the slot states");

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Removes `name` under the folder `parent`: a file, or a folder and, `depth` levels down at most,
// what it holds. Only system calls that are safe in a signal handler.
void RemoveTree(int parent, const char* name, int depth) {
    if (unlinkat(parent, name, 0) == 0 || errno == ENOENT) return;
    int folder = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return;
    if (depth > 0) {
        alignas(dirent64) char entries[2048];
        // Entries removed while reading may shift the rest; read again from the start until a
        // pass removes nothing more.
        for (bool removed = true; removed;) {
            removed = false;
            if (lseek(folder, 0, SEEK_SET) != 0) break;
            for (ssize_t n; (n = getdents64(folder, entries, sizeof entries)) > 0;) {
                for (ssize_t at = 0; at < n;) {
                    auto* entry = reinterpret_cast<dirent64*>(entries + at);
                    at += entry->d_reclen;
                    const char* child = entry->d_name;
                    if (std::strcmp(child, ".") == 0 || std::strcmp(child, "..") == 0) continue;
                    RemoveTree(folder, child, depth - 1);
                    removed = true;
                }
            }
        }
    }
    close(folder);
    unlinkat(parent, name, AT_REMOVEDIR);
}

extern "C" void RemoveOnInterrupt(int signal) {
    const int saved = errno;
    for (auto& slot : g_slots) {
        if (slot.state.load(std::memory_order_acquire) != Taken) continue;
        if (slot.folder) RemoveTree(AT_FDCWD, slot.path, 8);
        else unlink(slot.path);
    }
    errno = saved;
    // Ends the process as the signal would have without this handler.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
}

void InstallHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int s : kSignals) {
            struct sigaction previous {};
            if (sigaction(s, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
            struct sigaction handler {};
            handler.sa_handler = RemoveOnInterrupt;
            sigemptyset(&handler.sa_mask);
            for (int other : kSignals) sigaddset(&handler.sa_mask, other);
            sigaction(s, &handler, nullptr);
        }
    });
}

} // namespace

RemovedOnInterrupt::RemovedOnInterrupt(const std::filesystem::path& path, Kind kind) {
    std::error_code error;
    std::string text = std::filesystem::absolute(path, error).string();
    if (error) text = path.string();
    if (text.size() >= sizeof g_slots[0].path) throw std::runtime_error("The path " + text + " is too long");
    for (int i = 0; i < kSlots; ++i) {
        int expected = Free;
        if (!g_slots[i].state.compare_exchange_strong(expected, Writing)) continue;
        std::memcpy(g_slots[i].path, text.c_str(), text.size() + 1);
        g_slots[i].folder = kind == Kind::Folder;
        g_slots[i].state.store(Taken, std::memory_order_release);
        slot_ = i;
        InstallHandlers();
        return;
    }
    throw std::runtime_error("Too many temporary paths at once to remove on an interrupt: " + text);
}

void RemovedOnInterrupt::Release() {
    if (slot_ < 0) return;
    g_slots[slot_].state.store(Free, std::memory_order_release);
    slot_ = -1;
}

} // namespace app
