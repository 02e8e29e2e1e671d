#include "platform/net/ZipReader.h"

#include "platform/core/Utf8.h"

#include <zip.h>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace platform::net {
namespace {

std::string ErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Units that do not form a character (an odd trailing byte, a lone surrogate) become U+FFFD.
std::string FromUtf16(const std::vector<unsigned char>& b, size_t start, bool bigEndian) {
    std::string out;
    auto unit = [&](size_t i) -> char32_t {
        return bigEndian ? (char32_t{b[i]} << 8) | b[i + 1] : (char32_t{b[i + 1]} << 8) | b[i];
    };
    size_t i = start;
    for (; i + 1 < b.size(); i += 2) {
        char32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < b.size()) {
            char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                platform::Utf8Append(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00), out);
                i += 2;
                continue;
            }
        }
        platform::Utf8Append(u, out);  // a lone surrogate turns into U+FFFD there
    }
    if (i < b.size()) platform::Utf8Append(0xFFFD, out);
    return out;
}

std::string FromUtf32(const std::vector<unsigned char>& b, bool bigEndian) {
    std::string out;
    size_t i = 4;
    for (; i + 3 < b.size(); i += 4) {
        char32_t c = bigEndian ? (char32_t{b[i]} << 24) | (char32_t{b[i + 1]} << 16) | (char32_t{b[i + 2]} << 8) | b[i + 3]
                               : (char32_t{b[i + 3]} << 24) | (char32_t{b[i + 2]} << 16) | (char32_t{b[i + 1]} << 8) | b[i];
        platform::Utf8Append(c, out);
    }
    if (i < b.size()) platform::Utf8Append(0xFFFD, out);
    return out;
}

std::string DecodeText(const std::vector<unsigned char>& b) {
    auto starts = [&](std::initializer_list<unsigned char> bom) {
        return b.size() >= bom.size() && std::equal(bom.begin(), bom.end(), b.begin());
    };
    if (starts({0xEF, 0xBB, 0xBF})) return std::string(b.begin() + 3, b.end());
    if (starts({0xFF, 0xFE, 0x00, 0x00})) return FromUtf32(b, false);
    if (starts({0x00, 0x00, 0xFE, 0xFF})) return FromUtf32(b, true);
    if (starts({0xFF, 0xFE})) return FromUtf16(b, 2, false);
    if (starts({0xFE, 0xFF})) return FromUtf16(b, 2, true);
    return std::string(b.begin(), b.end());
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
            std::string why = zip_strerror(archive_);
            zip_discard(archive_);
            archive_ = nullptr;
            throw ZipError("Cannot read entry " + std::to_string(i) + " of zip archive '" + path + "': " + why);
        }
        ZipEntry entry;
        entry.Name = st.name;
        entry.Size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        entry.IsDirectory = !entry.Name.empty() && entry.Name.back() == '/';
        entries_.push_back(std::move(entry));
    }
}

ZipReader::~ZipReader() {
    if (archive_) zip_discard(archive_);
}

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

std::vector<unsigned char> ZipReader::ReadBytes(size_t index) const {
    if (!archive_) throw ZipError("The zip archive is closed");
    if (index >= entries_.size()) throw std::out_of_range("Zip entry index out of range");
    const std::string& name = entries_[index].Name;
    zip_file_t* file = zip_fopen_index(archive_, index, 0);
    if (!file) throw ZipError("Cannot open entry '" + name + "' of '" + path_ + "': " + zip_strerror(archive_));
    std::vector<unsigned char> bytes;
    // The size in the directory may be corrupt, so it only sizes the first reservation.
    bytes.reserve(static_cast<size_t>(std::min<uint64_t>(entries_[index].Size, 1u << 20)));
    unsigned char buffer[64 * 1024];
    for (;;) {
        zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        if (n < 0) {
            std::string why = zip_file_strerror(file);
            zip_fclose(file);
            throw ZipError("Cannot read entry '" + name + "' of '" + path_ + "': " + why);
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    if (int code = zip_fclose(file); code != 0)
        throw ZipError("Cannot read entry '" + name + "' of '" + path_ + "': " + ErrorText(code));
    return bytes;
}

size_t ZipReader::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].Name == name) return i;
    throw ZipError("No entry '" + std::string(name) + "' in zip archive '" + path_ + "'");
}

std::vector<unsigned char> ZipReader::ReadBytes(std::string_view name) const { return ReadBytes(IndexOf(name)); }
std::string ZipReader::ReadText(size_t index) const { return DecodeText(ReadBytes(index)); }
std::string ZipReader::ReadText(std::string_view name) const { return ReadText(IndexOf(name)); }

} // namespace platform::net
