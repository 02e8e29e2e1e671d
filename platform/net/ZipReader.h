// Reads a zip archive file in place: lists its entries and reads an entry's content into memory;
// nothing is extracted to disk. A missing, corrupt or unreadable archive or entry throws ZipError,
// and so does an entry larger than the read's limit (declared or found while inflating), so a small
// archive cannot make a read take unbounded memory. One reader serves one thread at a time.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct zip;

namespace platform::net {

class ZipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ZipEntry {
    std::string Name;  // full name inside the archive, folders included ("tables/Level.csv")
    uint64_t Size = 0;  // uncompressed bytes
    bool IsDirectory = false;
};

class ZipReader {
public:
    // Far above any table or configuration file the system reads from an archive.
    static constexpr uint64_t DefaultMaxEntryBytes = uint64_t{64} << 20;

    explicit ZipReader(const std::string& path);
    ~ZipReader();
    ZipReader(ZipReader&& other) noexcept;
    ZipReader& operator=(ZipReader&& other) noexcept;
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // In archive order.
    const std::vector<ZipEntry>& Entries() const { return entries_; }

    // By position in Entries() (std::out_of_range past the end) or by exact full name (ZipError
    // when there is none).
    std::vector<unsigned char> ReadBytes(size_t index, uint64_t maxBytes = DefaultMaxEntryBytes) const;
    std::vector<unsigned char> ReadBytes(std::string_view name, uint64_t maxBytes = DefaultMaxEntryBytes) const;

    // The content as UTF-8 text. A byte-order mark picks the encoding (UTF-8, UTF-16 or UTF-32, either
    // byte order) and is left out; without one the content is taken as UTF-8.
    std::string ReadText(size_t index, uint64_t maxBytes = DefaultMaxEntryBytes) const;
    std::string ReadText(std::string_view name, uint64_t maxBytes = DefaultMaxEntryBytes) const;

private:
    template <class Buffer>
    Buffer Read(size_t index, uint64_t maxBytes) const;
    size_t IndexOf(std::string_view name) const;

    std::string path_;
    zip* archive_ = nullptr;
    std::vector<ZipEntry> entries_;
};

} // namespace platform::net
