/*
 * Checks that ZipReader lists and reads archive entries in memory, turns marked Unicode text into
 * UTF-8, and answers broken or oversized input with ZipError. The tests let libzip write an
 * archive into a temporary folder, in some cases alter its bytes, and then open the result with
 * ZipReader. The altered cases rely on the fixed layout of zip headers to find the bytes to
 * change. Entries are added in list order, which makes reading by index predictable.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/net/ZipReader.h"

namespace fs = std::filesystem;
using platform::net::ZipError;
using platform::net::ZipReader;

namespace {

class NetZip : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("groovlin-netzip-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    struct Entry {
        std::string name;
        std::string content;
        bool directory = false;
    };

    // Writes an archive with libzip, entries deflated, in the order given.
    std::string Build(const std::string& file, const std::vector<Entry>& entries) {
        std::string path = (dir_ / file).string();
        int error = 0;
        zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        // The ASSERT macros need a function that returns void, so a failed open is recorded here
        // and the function is left by hand.
        EXPECT_NE(za, nullptr);
        if (!za) return path;
        for (const auto& e : entries) {
            if (e.directory) {
                EXPECT_GE(zip_dir_add(za, e.name.c_str(), ZIP_FL_ENC_UTF_8), 0);
                continue;
            }
            // The last argument, 0, leaves the buffer with the caller; libzip does not free it.
            // Once zip_file_add succeeds, the archive owns the source.
            zip_source_t* src = zip_source_buffer(za, e.content.data(), e.content.size(), 0);
            zip_int64_t index = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
            EXPECT_GE(index, 0);
            zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
        }
        EXPECT_EQ(zip_close(za), 0);  // the buffers are read here, so `entries` must still live
        return path;
    }

    std::string Bytes(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string Write(const std::string& file, const std::string& bytes) {
        std::string path = (dir_ / file).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    fs::path dir_;
};

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

} // namespace

TEST_F(NetZip, ListsAndReadsEntriesInMemory) {
    const std::string level = "Id,Name\n1,Intro\n2,\"Big, loud\"\n";
    // The length is given because the zero byte at the start would otherwise leave the string
    // empty.
    const std::string binary("\x00\x01\xFF\xFE\x00", 5);
    std::string path = Build("tables.zip", {
                                               {"Level.csv", level},
                                               {"sub/", "", true},
                                               {"sub/Character.CSV", Repeat("row,é\n", 5000)},
                                               {"image.bin", binary},
                                               {"empty.csv", ""},
                                           });
    ZipReader zip(path);
    const auto& entries = zip.Entries();
    ASSERT_EQ(entries.size(), 5u);
    std::vector<std::string> names;
    for (auto& e : entries) names.push_back(e.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"Level.csv", "sub/", "sub/Character.CSV", "image.bin", "empty.csv"}));
    EXPECT_TRUE(entries[1].IsDirectory);
    EXPECT_FALSE(entries[2].IsDirectory);
    // Size is the length after inflating: 7 bytes a line, as é takes two in UTF-8, times 5,000
    // gives 35,000.
    EXPECT_EQ(entries[2].Size, Repeat("row,é\n", 5000).size());

    EXPECT_EQ(zip.ReadText("Level.csv"), level);
    EXPECT_EQ(zip.ReadText(2), Repeat("row,é\n", 5000));
    EXPECT_EQ(zip.ReadBytes("image.bin"), std::vector<unsigned char>(binary.begin(), binary.end()));
    EXPECT_EQ(zip.ReadText("empty.csv"), "");
    EXPECT_THROW(zip.ReadText("Character.CSV"), ZipError);  // names are full names
    // With five entries the last index is 4. A bad index gives out_of_range, an unknown name a
    // ZipError.
    EXPECT_THROW(zip.ReadBytes(5), std::out_of_range);

    // Nothing was written next to the archive.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

    // The open archive goes along with the move; `zip` and the `entries` reference into it are not
    // used again.
    ZipReader moved = std::move(zip);
    EXPECT_EQ(moved.ReadText(0), level);
}

// ReadText gives UTF-8 whichever mark the entry starts with, and drops the mark.
TEST_F(NetZip, ByteOrderMarksPickTheEncoding) {
    struct Case {
        std::string name;
        std::string bytes;
        std::string text;
    };
    // FF FE opens both UTF-16LE and UTF-32LE, so the longer mark FF FE 00 00 has to be recognised
    // first. The surrogate pair D83D DE00 is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, in UTF-8 F0
    // 9F 98 80. Half a unit or a lone surrogate becomes U+FFFD, and the text around it is kept.
    // Literals are split after \xFE because a following "a" would count as another hex digit.
    const std::vector<Case> cases = {
        {"plain", "a,\xC3\xA9", "a,\xC3\xA9"},
        {"utf8 bom", "\xEF\xBB\xBF" "a,b", "a,b"},
        {"utf16le", std::string("\xFF\xFE" "a\0,\0\xE9\0", 8), "a,\xC3\xA9"},
        {"utf16be", std::string("\xFE\xFF\0a\xD8\x3D\xDE\x00", 8), "a\xF0\x9F\x98\x80"},  // surrogate pair
        {"utf16le odd byte", std::string("\xFF\xFE" "a\0" "b", 5), "a\xEF\xBF\xBD"},
        {"utf16le lone surrogate", std::string("\xFF\xFE\x00\xD8" "a\0", 6), "\xEF\xBF\xBD" "a"},
        {"utf32le", std::string("\xFF\xFE\0\0" "a\0\0\0\xE9\0\0\0", 12), "a\xC3\xA9"},
        {"utf32be", std::string("\0\0\xFE\xFF\0\0\0a", 8), "a"},
    };
    std::vector<Entry> entries;
    for (const auto& c : cases) entries.push_back({c.name, c.bytes});
    ZipReader zip(Build("boms.zip", entries));
    for (const auto& c : cases) EXPECT_EQ(zip.ReadText(c.name), c.text) << c.name;
}

TEST_F(NetZip, BrokenArchivesAreErrors) {
    std::string good = Build("good.zip", {{"Level.csv", Repeat("1,Intro,some text to compress\n", 400)}});
    std::string bytes = Bytes(good);

    struct Case {
        std::string what;
        std::string path;
    };
    std::string truncated = bytes.substr(0, bytes.size() / 2);
    // Takes 10 bytes off the 22-byte end record, so the entries are whole but the record that
    // locates the directory is not.
    std::string noDirectory = bytes.substr(0, bytes.size() - 10);
    const std::vector<Case> openFails = {
        {"missing file", (dir_ / "none.zip").string()},
        {"empty file", Write("empty.zip", "")},
        {"not a zip", Write("text.zip", "Id,Name\n1,Intro\n")},
        {"cut in half", Write("half.zip", truncated)},
        {"end record cut", Write("end.zip", noDirectory)},
        {"a folder", dir_.string()},
    };
    for (const auto& c : openFails) {
        try {
            ZipReader zip(c.path);
            ADD_FAILURE() << c.what << " opened";
        } catch (const ZipError& e) {
            EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
        }
    }

    // Damaged compressed data: the archive opens, reading the entry fails.
    std::string damaged = bytes;
    // The local header is 30 bytes, then the name and the extra field (its length at offset 28).
    size_t extra = static_cast<unsigned char>(bytes[28]) | static_cast<unsigned char>(bytes[29]) << 8;
    size_t dataStart = 30 + std::string("Level.csv").size() + extra;
    // Changes 20 bytes a little way into the compressed data. The name, the sizes and the
    // directory stay intact, so the archive still opens and lists its entry.
    for (size_t i = dataStart + 4; i < dataStart + 24; ++i) damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
    ZipReader zip(Write("damaged.zip", damaged));
    ASSERT_EQ(zip.Entries().size(), 1u);
    EXPECT_THROW(zip.ReadText(0), ZipError);
}

// An entry is refused once it passes the read's limit, whether its size is declared so or it only
// turns out so while inflating; a small archive of highly compressible data shows both.
TEST_F(NetZip, OversizedEntriesAreRefusedAndReadingStaysBounded) {
    // This is 1,048,576 bytes. Huge.csv inflates to four times that and Small.csv to exactly that.
    constexpr uint64_t limit = 1 << 20;
    const std::string zeros(4 * limit, '\0');
    std::string bomb = Bytes(Build("bomb.zip", {{"Huge.csv", zeros}, {"Small.csv", std::string(limit, 'x')}}));
    ASSERT_LT(bomb.size(), limit / 16) << "the archive itself is small";

    // Rewrites the first entry's uncompressed size in its local header and its directory record.
    auto declare = [&](uint32_t size) {
        std::string patched = bomb;
        // Writes the size as four little-endian bytes: 100 becomes 64 00 00 00.
        auto put = [&](size_t at) {
            for (int i = 0; i < 4; ++i) patched[at + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
        };
        // The first local header starts the file and holds this size at offset 22. The first
        // directory record is found by its signature and holds it at offset 24.
        put(22);
        put(patched.find(std::string("PK\x01\x02", 4)) + 24);
        return patched;
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    // A declared 4,294,967,040 bytes can be refused on the number alone. A declared 100 passes
    // such a check, so that refusal has to come while inflating.
    const Case cases[] = {
        {"declared as it is", bomb},
        {"declared far larger", declare(0xFFFFFF00u)},
        {"declared small", declare(100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ZipReader zip(Write("case.zip", c.bytes));
        EXPECT_THROW(zip.ReadText(0, limit), ZipError);
        EXPECT_THROW(zip.ReadBytes("Huge.csv", limit), ZipError);
        EXPECT_EQ(zip.ReadText(1, limit).size(), limit) << "an entry at the limit reads whole";
    }
    try {
        ZipReader(Write("case.zip", bomb)).ReadText(0, limit);
    } catch (const ZipError& e) {
        EXPECT_NE(std::string(e.what()).find("too large"), std::string::npos) << e.what();
    }
    EXPECT_LT(limit, ZipReader::DefaultMaxEntryBytes);
}
