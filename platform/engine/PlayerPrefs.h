// The engine's key-value preference store: text, integer and float values by key, kept in one
// SQLite database file. Values are held in memory and reach the file only on Save(), which
// commits every change made since the previous Save() in one transaction, so a process that dies
// at any moment leaves either the old or the new set of values on disk.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

class PlayerPrefs {
public:
    // Name of the database file inside the persistent data folder.
    static constexpr std::string_view FileName = "PlayerPrefs.sqlite";

    // Opens (or creates) the database file and replaces the values in memory with its contents;
    // changes not yet saved to a previously open store are dropped. Throws std::runtime_error
    // when the file cannot be opened or is not a preference database.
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

    static void SetString(std::string_view key, std::string_view value);
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    // A getter returns its default when the key is absent or holds a value of another kind.
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes every change since the last Save() in one transaction. Throws std::runtime_error
    // (and keeps the changes pending) when the store is closed or the write fails.
    static void Save();
};

} // namespace platform
