/*
 * Keeps preferences in memory and writes them to an SQLite table only when saved. Opening a store
 * checks the file, sets a damaged one aside and loads every row into a map; getters and setters
 * then work on that map alone. Setters and deletions note what changed, and a save replays those
 * notes in one transaction. A single store serves the whole process, and public calls take its
 * mutex before touching it. Opening or closing drops changes that were not saved.
 */
#include "platform/engine/PlayerPrefs.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>

#include "platform/core/Console.h"
#include "platform/core/Time.h"

namespace platform {
namespace {

// A type of its own lets the variant tell raw bytes from text. No setter makes one: blobs come
// from the file and are kept so that they can be moved or written back. The variant comparison in
// Set needs the equality operator.
struct Blob {
    std::string bytes;
    bool operator==(const Blob&) const = default;
};

// Values are held as SQLite stores them (64-bit integers, doubles), so a value read from the file
// is written back exactly; the getters narrow.
using Value = std::variant<std::string, int64_t, double, Blob>;

struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Extended result codes carry the primary code in their low byte.
bool IsDamage(int rc) {
    // For example, the extended code 267 (SQLITE_CORRUPT_VTAB) masks to 11, which is
    // SQLITE_CORRUPT.
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// UTC time in a form without colons or spaces, fit for a file name. With a four-digit year it
// takes 16 characters, well within the buffer.
std::string TimeStamp() {
    std::time_t seconds = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(WallClock::UtcNow()));
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

// The mutex is not recursive: the public functions lock it, and the methods here expect it to be
// held already, so none of them may lock it again.
struct Store {
    std::mutex mutex;
    sqlite3* db = nullptr;
    std::filesystem::path path;
    std::filesystem::path movedAside;
    std::unordered_map<std::string, Value> values;
    // Keys changed since the last save; a dirty key missing from `values` was deleted.
    std::unordered_set<std::string> dirty;
    // Set by DeleteAll: the next save empties the table before it writes the dirty keys.
    bool clearAll = false;
    // Prepared once per open database and reused by every save.
    Statement begin, commit, rollback, upsert, erase, eraseAll;

    // Reads the connection's latest error text, so it has to run before another SQLite call
    // replaces that text.
    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error("PlayerPrefs: " + what + ": " + (db ? sqlite3_errmsg(db) : "no database"));
    }

    // Fixed statements only; anything carrying outside text goes through bound parameters.
    void Exec(const char* sql) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(sql);
    }

    Statement Prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) Fail(sql);
        return Statement(s);
    }

    void Step(const Statement& s, const char* what) {
        int rc = sqlite3_step(s.get());
        // Reset before the result is judged, so the statement can run again even after a failed
        // step.
        sqlite3_reset(s.get());
        if (rc != SQLITE_DONE) Fail(what);
    }

    // Statements are finalized first, because sqlite3_close_v2 keeps a connection alive while any
    // remain. Nothing is saved here. movedAside is left alone, so it can still be read after a
    // close or a failed open.
    void CloseLocked() {
        begin.reset();
        commit.reset();
        rollback.reset();
        upsert.reset();
        erase.reset();
        eraseAll.reset();
        if (db) sqlite3_close_v2(db);
        db = nullptr;
        path.clear();
        values.clear();
        dirty.clear();
        clearAll = false;
    }

    // Empty when the open database passes its integrity check, else why it does not. Errors that
    // say nothing about the file's content (locked, unreadable) throw instead.
    std::string Damage(const std::string& name) {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &raw, nullptr);
        // Owned before the result is checked; after a failed prepare the pointer is null and the
        // deleter does not run.
        Statement check(raw);
        if (rc != SQLITE_OK) {
            if (IsDamage(sqlite3_extended_errcode(db))) return sqlite3_errmsg(db);
            Fail("cannot check " + name);
        }
        std::string problems;
        while ((rc = sqlite3_step(check.get())) == SQLITE_ROW) {
            auto text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
            std::string row = text ? text : "";
            // A sound database gives the single row "ok". Other rows each describe a problem and
            // are joined, so rows "a" and "b" return "a; b".
            if (row == "ok") continue;
            if (!problems.empty()) problems += "; ";
            problems += row;
        }
        if (rc != SQLITE_DONE) {
            if (IsDamage(rc) || IsDamage(sqlite3_extended_errcode(db))) return sqlite3_errmsg(db);
            Fail("cannot check " + name);
        }
        return problems;
    }

    // Moves the damaged file and its journal files aside, unchanged; returns the new name.
    static std::filesystem::path MoveAside(const std::filesystem::path& file) {
        std::string stamp = TimeStamp();
        std::filesystem::path aside;
        // The first try has no number; if that name is taken, as by a second move within the same
        // second, the next ends in "-2", then "-3". A leftover log also counts as taken, since
        // SQLite would pair it with the moved database.
        for (int n = 1;; ++n) {
            std::string name = file.string() + std::string(PlayerPrefs::DamagedSuffix) + stamp;
            if (n > 1) {
                // Appended apart: "-" + to_string(n) trips a false -Wrestrict in GCC 12's optimiser.
                name += '-';
                name += std::to_string(n);
            }
            aside = name;
            std::error_code error;
            if (!std::filesystem::exists(aside, error) && !std::filesystem::exists(aside.string() + "-wal", error)) break;
        }
        // The write-ahead log may hold committed pages: it stays beside its database under the
        // name SQLite pairs with it.
        for (const char* journal : {"-wal", "-shm", "-journal"}) {
            std::filesystem::path from = file.string() + journal;
            std::error_code error;
            if (std::filesystem::exists(from, error)) std::filesystem::rename(from, aside.string() + journal);
        }
        // The database goes last: if renaming a journal throws, the database itself is still under
        // its old name.
        std::filesystem::rename(file, aside);
        return aside;
    }

    sqlite3* OpenHandle(const std::string& name) {
        sqlite3* handle = nullptr;
        int rc = sqlite3_open_v2(name.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // Stored before the check, since SQLite usually hands back a handle even when opening
        // fails: Fail reads its message and the caller's cleanup closes it.
        db = handle;
        if (rc != SQLITE_OK) Fail("cannot open " + name);
        // Waits up to 5000 milliseconds for a lock held by another connection before reporting
        // busy.
        sqlite3_busy_timeout(db, 5000);
        // Closing a connection must not checkpoint the log into a file that turns out damaged.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        return db;
    }

    void OpenLocked(const std::string& name, const std::filesystem::path& file) {
        CloseLocked();
        movedAside.clear();
        try {
            OpenHandle(name);
            // An in-memory store passes an empty path and has no file to check.
            if (!file.empty()) {
                // Checked before anything is written, so a damaged file leaves exactly as it came.
                std::string damage = Damage(name);
                if (!damage.empty()) {
                    sqlite3_close_v2(db);
                    // Cleared at once, because MoveAside may throw and the handler's CloseLocked
                    // would then close the same handle twice.
                    db = nullptr;
                    std::filesystem::path aside = MoveAside(file);
                    movedAside = aside;
                    Console::Error("PlayerPrefs: " + file.string() + " is damaged (" + damage + "); moved it to " +
                                   aside.string() + " and opened a fresh store at " + file.string());
                    // The old name is free now, so the create flag makes a new, empty file there.
                    OpenHandle(name);
                }
                // The file has passed its check or is new, so closing may again fold the log into
                // the database.
                sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
            }
            // WAL keeps a commit atomic across a killed process and makes each save one append;
            // FULL syncs the log at every commit, so a save is on disk when it returns, also
            // across a power cut or an operating-system crash.
            Exec("PRAGMA journal_mode=WAL");
            Exec("PRAGMA synchronous=FULL");
            // No declared column type: SQLite keeps each value's own kind (text, integer, real, blob).
            Exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID");
            Statement select = Prepare("SELECT key, value FROM prefs");
            int step;
            while ((step = sqlite3_step(select.get())) == SQLITE_ROW) {
                sqlite3_stmt* s = select.get();
                // The byte count keeps keys that contain zero bytes whole; the text pointer alone
                // would end at the first one.
                std::string key(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                                static_cast<size_t>(sqlite3_column_bytes(s, 0)));
                // The stored kind of each value picks the variant's alternative, so an integer 1
                // and a real 1.0 stay different after loading.
                switch (sqlite3_column_type(s, 1)) {
                case SQLITE_INTEGER: values[key] = static_cast<int64_t>(sqlite3_column_int64(s, 1)); break;
                case SQLITE_FLOAT: values[key] = sqlite3_column_double(s, 1); break;
                case SQLITE_TEXT: {
                    auto text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
                    values[key] = std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, 1)));
                    break;
                }
                case SQLITE_BLOB: {
                    auto bytes = static_cast<const char*>(sqlite3_column_blob(s, 1));
                    // SQLite returns a null pointer for a blob of zero length, hence the fallback
                    // to an empty string.
                    values[key] = Blob{std::string(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(s, 1)))};
                    break;
                }
                default:
                    break;  // NULL: nothing stored
                }
            }
            // Any end other than SQLITE_DONE means that rows may be missing, so a partly loaded
            // map is not accepted.
            if (step != SQLITE_DONE) Fail("cannot read " + name);
            // These are prepared after the table exists, as preparing a statement that names a
            // missing table fails. IMMEDIATE takes the write lock at the start, so waiting for
            // another writer happens before any key is written.
            begin = Prepare("BEGIN IMMEDIATE");
            commit = Prepare("COMMIT");
            rollback = Prepare("ROLLBACK");
            upsert = Prepare("INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                             "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
            erase = Prepare("DELETE FROM prefs WHERE key = ?1");
            eraseAll = Prepare("DELETE FROM prefs");
        } catch (...) {
            CloseLocked();
            throw;
        }
        // Set only on success; after a failed open the path stays empty.
        path = file;
    }

    // Fills parameter 2, the value. SQLITE_STATIC means SQLite does not copy the bytes, so they
    // must stay unchanged until the step; they belong to `values`, which the held mutex protects.
    // An empty string has a non-null data pointer and is stored as empty text, not NULL.
    void Bind(sqlite3_stmt* s, const Value& value) {
        if (auto* text = std::get_if<std::string>(&value))
            sqlite3_bind_text(s, 2, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
        else if (auto* i = std::get_if<int64_t>(&value))
            sqlite3_bind_int64(s, 2, *i);
        else if (auto* d = std::get_if<double>(&value))
            sqlite3_bind_double(s, 2, *d);
        else {
            const auto& blob = std::get<Blob>(value).bytes;
            sqlite3_bind_blob(s, 2, blob.data(), static_cast<int>(blob.size()), SQLITE_STATIC);
        }
    }

    void SaveLocked() {
        if (!db) throw std::runtime_error("PlayerPrefs: no database is open");
        if (dirty.empty() && !clearAll) return;
        Step(begin, "cannot begin a transaction");
        try {
            // Runs before the keys: after DeleteAll and then SetInt("a", 1), the table is emptied
            // and "a" is inserted. The other order would lose it.
            if (clearAll) Step(eraseAll, "cannot clear the store");
            for (const auto& key : dirty) {
                auto it = values.find(key);
                // A key with no value left is deleted. If the table never held it, the delete
                // matches no row and still succeeds.
                sqlite3_stmt* s = it == values.end() ? erase.get() : upsert.get();
                // Bindings survive a reset, so those of the previous key are dropped first.
                sqlite3_clear_bindings(s);
                sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
                if (it != values.end()) Bind(s, it->second);
                int rc = sqlite3_step(s);
                sqlite3_reset(s);
                if (rc != SQLITE_DONE) Fail("cannot write key");
            }
            Step(commit, "cannot commit");
        } catch (...) {
            // Some errors make SQLite roll back by itself and return to autocommit mode; a
            // ROLLBACK would then fail, so it runs only while the transaction is open.
            if (!sqlite3_get_autocommit(db)) {
                sqlite3_step(rollback.get());
                sqlite3_reset(rollback.get());
            }
            throw;
        }
        // Reached only after the commit. A failed save keeps its notes, so the next one tries the
        // same changes again.
        dirty.clear();
        clearAll = false;
    }

    // Works without an open database too: the value can be read back, but Save throws, and a later
    // open discards it. Kinds count in the comparison, so an integer 1 set over a real 1.0 is a
    // change.
    void Set(std::string_view key, Value value) {
        std::string k(key);
        auto it = values.find(k);
        // Setting what a key already holds changes nothing on disk either: the key stays clean
        // (or as dirty as it was).
        if (it != values.end() && it->second == value) return;
        values.insert_or_assign(k, std::move(value));
        dirty.insert(std::move(k));
    }

    // The pointer leads into the map, so use it only under the lock and before the entry is
    // erased.
    const Value* Find(std::string_view key) const {
        auto it = values.find(std::string(key));
        return it == values.end() ? nullptr : &it->second;
    }
};

Store& TheStore() {
    static Store store;
    return store;
}

} // namespace

void PlayerPrefs::Open(const std::filesystem::path& file) {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.OpenLocked(file.string(), file);
}

void PlayerPrefs::SetDataFolder(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    // Called without the lock, because Open takes it.
    Open(folder / FileName);
}

void PlayerPrefs::OpenInMemory() {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.OpenLocked(":memory:", {});
}

void PlayerPrefs::Close() {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.CloseLocked();
}

bool PlayerPrefs::IsOpen() {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.db != nullptr;
}

std::filesystem::path PlayerPrefs::Path() {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.path;
}

std::filesystem::path PlayerPrefs::MovedAside() {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.movedAside;
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.Set(key, std::string(value));
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.Set(key, static_cast<int64_t>(value));
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.Set(key, static_cast<double>(value));
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    const Value* v = s.Find(key);
    // Nothing is converted between kinds: a key holding a number gives the default here, as a
    // missing key does.
    if (auto* text = v ? std::get_if<std::string>(v) : nullptr) return *text;
    return std::string(defaultValue);
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    const Value* v = s.Find(key);
    // Keeps the low 32 bits where int has that size: 4294967297 reads as 1, while the stored value
    // stays whole.
    if (auto* i = v ? std::get_if<int64_t>(v) : nullptr) return static_cast<int>(*i);
    return defaultValue;
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    const Value* v = s.Find(key);
    if (auto* d = v ? std::get_if<double>(v) : nullptr) return static_cast<float>(*d);
    return defaultValue;
}

bool PlayerPrefs::HasKey(std::string_view key) {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.Find(key) != nullptr;
}

PlayerPrefs::ValueKind PlayerPrefs::KindOf(std::string_view key) {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    const Value* v = s.Find(key);
    if (!v) return ValueKind::None;
    // Indexed by the variant's alternative, so this order has to match the type list of Value:
    // text 0, integer 1, real 2, blob 3.
    static constexpr ValueKind kinds[] = {ValueKind::String, ValueKind::Int, ValueKind::Float, ValueKind::Blob};
    return kinds[v->index()];
}

bool PlayerPrefs::MoveKey(std::string_view from, std::string_view to) {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    auto it = s.values.find(std::string(from));
    if (it == s.values.end()) return false;
    if (from == to) return true;
    // Taken out before the insertion, which may rehash the map and invalidate the iterator. A
    // value already under `to` is replaced. Both names become dirty, so one transaction deletes
    // the old key and writes the new one.
    Value value = std::move(it->second);
    s.values.erase(it);
    s.dirty.insert(std::string(from));
    s.values.insert_or_assign(std::string(to), std::move(value));
    s.dirty.insert(std::string(to));
    return true;
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    std::string k(key);
    s.values.erase(k);
    // Marked even when the map had no such key; the save then deletes nothing.
    s.dirty.insert(std::move(k));
}

void PlayerPrefs::DeleteAll() {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.values.clear();
    // Earlier changes no longer matter once the whole table is to be emptied; keys set from here
    // on are noted afresh.
    s.dirty.clear();
    s.clearAll = true;
}

void PlayerPrefs::Save() {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.SaveLocked();
}

} // namespace platform
