/*
 * Opens an archive once through libzip, copies each entry's name and size into a list, and serves
 * later reads from the open handle. Positions in that list double as libzip indexes, so it must
 * keep archive order and skip nothing. Reads by name first become an index, and both byte and text
 * reads end in the one template that enforces the size limit. The raw handle is owned by exactly
 * one reader, and a null handle marks one that was moved from.
 */
#include "platform/net/ZipReader.h"

#include "platform/core/TextDecoding.h"

#include <zip.h>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace platform::net {
namespace {

// Serves the failures with no handle left to ask: a failed open and a close. The text is copied
// out before zip_error_fini, which may free it.
std::string ErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

} // namespace

ZipReader::ZipReader(const std::string& path) : path_(path) {
    int code = 0;
    archive_ = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!archive_) throw ZipError("Cannot open zip archive '" + path + "': " + ErrorText(code));
    zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive_, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            // Copied before the discard, which frees the message along with the archive. The
            // discard must be explicit because a throwing constructor never runs its own
            // destructor.
            std::string why = zip_strerror(archive_);
            zip_discard(archive_);
            archive_ = nullptr;
            throw ZipError("Cannot read entry " + std::to_string(i) + " of zip archive '" + path + "': " + why);
        }
        ZipEntry entry;
        entry.Name = st.name;
        // An unknown size becomes 0 and so passes the declared-size check in Read; the count of
        // inflated bytes then enforces the limit.
        entry.Size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        entry.IsDirectory = !entry.Name.empty() && entry.Name.back() == '/';
        entries_.push_back(std::move(entry));
    }
}

ZipReader::~ZipReader() {
    if (archive_) zip_discard(archive_);
}

// Nulling the source keeps its destructor from closing the archive this reader now owns.
ZipReader::ZipReader(ZipReader&& other) noexcept
    : path_(std::move(other.path_)), archive_(std::exchange(other.archive_, nullptr)), entries_(std::move(other.entries_)) {}

ZipReader& ZipReader::operator=(ZipReader&& other) noexcept {
    if (this != &other) {
        if (archive_) zip_discard(archive_);
        path_ = std::move(other.path_);
        archive_ = std::exchange(other.archive_, nullptr);
        entries_ = std::move(other.entries_);
    }
    return *this;
}

template <class Buffer>
Buffer ZipReader::Read(size_t index, uint64_t maxBytes) const {
    if (!archive_) throw ZipError("The zip archive is closed");
    if (index >= entries_.size()) throw std::out_of_range("Zip entry index out of range");
    const std::string& name = entries_[index].Name;
    auto tooLarge = [&](const std::string& size) {
        return ZipError("Entry '" + name + "' of '" + path_ + "' is too large: " + size + ", more than the limit of " +
                        std::to_string(maxBytes) + " bytes");
    };
    // Refused before a byte is inflated; the directory may still understate the size, so the read
    // below stops at the limit whatever it says.
    if (entries_[index].Size > maxBytes) throw tooLarge(std::to_string(entries_[index].Size) + " bytes declared");
    zip_file_t* file = zip_fopen_index(archive_, index, 0);
    if (!file) throw ZipError("Cannot open entry '" + name + "' of '" + path_ + "': " + zip_strerror(archive_));
    Buffer bytes;
    bytes.reserve(static_cast<size_t>(std::min<uint64_t>(entries_[index].Size, maxBytes)));
    char buffer[64 * 1024];
    for (;;) {
        zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        if (n < 0) {
            std::string why = zip_file_strerror(file);
            zip_fclose(file);
            throw ZipError("Cannot read entry '" + name + "' of '" + path_ + "': " + why);
        }
        if (n == 0) break;
        // The subtraction cannot wrap, as the buffer never grows past maxBytes. With a limit of
        // 100000, a first chunk of 65536 leaves 34464, so a second full chunk is refused before it
        // is stored.
        if (static_cast<uint64_t>(n) > maxBytes - bytes.size()) {
            zip_fclose(file);
            throw tooLarge("more bytes than declared");
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    // Closing can still report an error, and the bytes are then dropped rather than returned.
    if (int code = zip_fclose(file); code != 0)
        throw ZipError("Cannot read entry '" + name + "' of '" + path_ + "': " + ErrorText(code));
    return bytes;
}

std::vector<unsigned char> ZipReader::ReadBytes(size_t index, uint64_t maxBytes) const {
    return Read<std::vector<unsigned char>>(index, maxBytes);
}

size_t ZipReader::IndexOf(std::string_view name) const {
    // With duplicate names the first entry wins; later ones are reachable only by index.
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].Name == name) return i;
    throw ZipError("No entry '" + std::string(name) + "' in zip archive '" + path_ + "'");
}

std::vector<unsigned char> ZipReader::ReadBytes(std::string_view name, uint64_t maxBytes) const {
    return ReadBytes(IndexOf(name), maxBytes);
}
// The limit applies to the stored bytes before decoding, so UTF-16 content can return more UTF-8
// bytes than maxBytes.
std::string ZipReader::ReadText(size_t index, uint64_t maxBytes) const {
    return platform::DecodeText(Read<std::string>(index, maxBytes));
}
std::string ZipReader::ReadText(std::string_view name, uint64_t maxBytes) const {
    return ReadText(IndexOf(name), maxBytes);
}

} // namespace platform::net
