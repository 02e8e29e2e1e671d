// The engine's web request on local addresses: the package form, file addresses and plain paths.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/net/WebRequest.h"

namespace {

namespace fs = std::filesystem;
using platform::net::WebRequest;

TEST(NetWebRequest, LocalAddressesNameFilesAndPackageEntriesLieUnderStreamingAssets) {
    struct Case {
        std::string url;
        std::string path;  // empty: refused
    };
    for (const auto& c : std::vector<Case>{
             {"jar:file:///app!/assets/Tables.zip", "/app/StreamingAssets/Tables.zip"},
             {"jar:file:///app!/assets/sub/a.txt", "/app/StreamingAssets/sub/a.txt"},
             {"jar:file:///app!/assets/", ""},
             {"jar:file:///app!/lib/code.so", ""},
             {"jar:file:///app!/assets/../secret", ""},
             {"jar:file:///app/assets/Tables.zip", ""},
             {"file:///data/x.bin", "/data/x.bin"},
             {"/data/x.bin", "/data/x.bin"},
         }) {
        SCOPED_TRACE(c.url);
        std::string error;
        EXPECT_EQ(WebRequest::LocalPath(c.url, error), fs::path(c.path));
        // An error text is set exactly when no path is given back.
        EXPECT_EQ(error.empty(), !c.path.empty());
    }
}

// The test folder takes the package's place in the address, so both forms lead to the same blob.
// Tasks have to be complete on return, as no frames are pumped here.
TEST(NetWebRequest, GetReadsTheBytesOfALocalFileAtOnceAndFailsWithoutOne) {
    auto dir = fs::temp_directory_path() / ("groovlin-webrequest-" + std::to_string(::getpid()));
    fs::create_directories(dir / "StreamingAssets");
    // The length is given because the zero byte would otherwise end the string after "a".
    const std::string bytes("a\0b\xff", 4);
    std::ofstream(dir / "StreamingAssets" / "blob.bin", std::ios::binary) << bytes;

    for (const auto& url : {"jar:file://" + dir.string() + "!/assets/blob.bin", "file://" + (dir / "StreamingAssets/blob.bin").string()}) {
        SCOPED_TRACE(url);
        auto task = WebRequest::Get(url);
        ASSERT_TRUE(task.IsCompleted());
        EXPECT_TRUE(task.Result().IsSuccess());
        EXPECT_EQ(task.Result().Data, bytes);
    }
    // A missing entry, a folder, and a web address without a host.
    for (const auto& url : {"jar:file://" + dir.string() + "!/assets/none.bin", (dir / "StreamingAssets").string(), std::string("http://")}) {
        SCOPED_TRACE(url);
        auto task = WebRequest::Get(url);
        ASSERT_TRUE(task.IsCompleted());
        EXPECT_FALSE(task.Result().IsSuccess());
        EXPECT_TRUE(task.Result().Data.empty());
    }
    fs::remove_all(dir);
}

} // namespace
