// The engine's key-value preference store: text, integer and float values by key, kept in one
// SQLite database file. Values are held in memory and reach the file only on Save(), which
// commits every change made since the previous Save() in one transaction that is on disk (synced)
// when Save() returns, so neither a killed process nor a power cut leaves a torn set of values.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

class PlayerPrefs {
public:
    // Name of the database file inside the persistent data folder.
    static constexpr std::string_view FileName = "PlayerPrefs.sqlite";
    // A damaged database file is moved aside under its own name + this + a UTC time stamp.
    static constexpr std::string_view DamagedSuffix = ".damaged-";

    // What a key holds. Blob values are never written by this store; a file written by other code
    // may hold them, and they are kept as they are.
    enum class ValueKind { None, String, Int, Float, Blob };

    // Opens (or creates) the database file and replaces the values in memory with its contents;
    // changes not yet saved to a previously open store are dropped. A file that is damaged (not a
    // database, truncated, failing its integrity check) is moved aside unchanged, together with its
    // journal files, under DamagedSuffix; an error entry on the console names both files, and a
    // fresh store is opened in its place. Throws std::runtime_error when the file cannot be opened
    // or holds a database whose preference table has another shape.
    static void Open(const std::filesystem::path& file);
    // Opens FileName inside `folder`, creating the folder when it is missing.
    static void SetDataFolder(const std::filesystem::path& folder);
    // A store that lives in memory only (tests that do not care about the file).
    static void OpenInMemory();
    // Closes the store; unsaved changes are dropped and Save() fails until the next Open.
    static void Close();
    static bool IsOpen();
    // The open database file; empty when closed or in memory.
    static std::filesystem::path Path();
    // Where the last Open moved a damaged file aside; empty when that Open found none, so the
    // caller can tell the player that the stored values were lost.
    static std::filesystem::path MovedAside();

    static void SetString(std::string_view key, std::string_view value);
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    // A getter returns its default when the key is absent or holds a value of another kind.
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);

    static bool HasKey(std::string_view key);
    static ValueKind KindOf(std::string_view key);
    // Moves the value of `from`, of whatever kind and exactly as stored, to `to` (replacing what
    // `to` held); false when `from` holds nothing.
    static bool MoveKey(std::string_view from, std::string_view to);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes every change since the last Save() in one durable transaction. Throws
    // std::runtime_error (and keeps the changes pending) when the store is closed or the write fails.
    static void Save();
};

} // namespace platform
