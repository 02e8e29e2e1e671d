#include "platform/engine/PlayerPrefs.h"

#include <sqlite3.h>

#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <variant>

namespace platform {
namespace {

using Value = std::variant<std::string, int, float>;

class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("PlayerPrefs: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

struct Store {
    std::mutex mutex;
    sqlite3* db = nullptr;
    std::filesystem::path path;
    std::unordered_map<std::string, Value> values;
    // Keys changed since the last save; a dirty key missing from `values` was deleted.
    std::unordered_set<std::string> dirty;
    bool clearAll = false;

    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error("PlayerPrefs: " + what + ": " + (db ? sqlite3_errmsg(db) : "no database"));
    }

    // Fixed statements only; anything carrying outside text goes through bound parameters.
    void Exec(const char* sql) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(sql);
    }

    void CloseLocked() {
        if (db) sqlite3_close_v2(db);
        db = nullptr;
        path.clear();
        values.clear();
        dirty.clear();
        clearAll = false;
    }

    void OpenLocked(const std::string& name, const std::filesystem::path& file) {
        CloseLocked();
        sqlite3* handle = nullptr;
        int rc = sqlite3_open_v2(name.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        db = handle;
        try {
            if (rc != SQLITE_OK) Fail("cannot open " + name);
            sqlite3_busy_timeout(db, 5000);
            // WAL keeps a commit atomic across a killed process and makes each save one append.
            Exec("PRAGMA journal_mode=WAL");
            Exec("PRAGMA synchronous=NORMAL");
            // No declared column type: SQLite keeps each value's own kind (text, integer, real).
            Exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID");
            Statement select(db, "SELECT key, value FROM prefs");
            int step;
            while ((step = sqlite3_step(select.get())) == SQLITE_ROW) {
                std::string key(reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0)),
                                static_cast<size_t>(sqlite3_column_bytes(select.get(), 0)));
                switch (sqlite3_column_type(select.get(), 1)) {
                case SQLITE_INTEGER:
                    values[key] = static_cast<int>(sqlite3_column_int64(select.get(), 1));
                    break;
                case SQLITE_FLOAT:
                    values[key] = static_cast<float>(sqlite3_column_double(select.get(), 1));
                    break;
                case SQLITE_TEXT: {
                    auto text = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 1));
                    values[key] = std::string(text, static_cast<size_t>(sqlite3_column_bytes(select.get(), 1)));
                    break;
                }
                default:
                    break;  // nothing this store writes; ignored
                }
            }
            if (step != SQLITE_DONE) Fail("cannot read " + name);
        } catch (...) {
            CloseLocked();
            throw;
        }
        path = file;
    }

    void SaveLocked() {
        if (!db) throw std::runtime_error("PlayerPrefs: no database is open");
        if (dirty.empty() && !clearAll) return;
        Exec("BEGIN IMMEDIATE");
        try {
            if (clearAll) Exec("DELETE FROM prefs");
            Statement upsert(db, "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
            Statement erase(db, "DELETE FROM prefs WHERE key = ?1");
            for (const auto& key : dirty) {
                auto it = values.find(key);
                sqlite3_stmt* s = it == values.end() ? erase.get() : upsert.get();
                sqlite3_reset(s);
                sqlite3_clear_bindings(s);
                sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
                if (it != values.end()) {
                    if (auto* text = std::get_if<std::string>(&it->second))
                        sqlite3_bind_text(s, 2, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
                    else if (auto* i = std::get_if<int>(&it->second))
                        sqlite3_bind_int64(s, 2, *i);
                    else
                        sqlite3_bind_double(s, 2, static_cast<double>(std::get<float>(it->second)));
                }
                if (sqlite3_step(s) != SQLITE_DONE) Fail("cannot write key");
            }
            Exec("COMMIT");
        } catch (...) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        dirty.clear();
        clearAll = false;
    }

    void Set(std::string_view key, Value value) {
        std::string k(key);
        values[k] = std::move(value);
        dirty.insert(std::move(k));
    }

    template <class T>
    T Get(std::string_view key, T defaultValue) const {
        auto it = values.find(std::string(key));
        if (it == values.end()) return defaultValue;
        if (auto* v = std::get_if<T>(&it->second)) return *v;
        return defaultValue;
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

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.Set(key, std::string(value));
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.Set(key, value);
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.Set(key, value);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.Get<std::string>(key, std::string(defaultValue));
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.Get<int>(key, defaultValue);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.Get<float>(key, defaultValue);
}

bool PlayerPrefs::HasKey(std::string_view key) {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.values.count(std::string(key)) > 0;
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    std::string k(key);
    s.values.erase(k);
    s.dirty.insert(std::move(k));
}

void PlayerPrefs::DeleteAll() {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.values.clear();
    s.dirty.clear();
    s.clearAll = true;
}

void PlayerPrefs::Save() {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.SaveLocked();
}

} // namespace platform
