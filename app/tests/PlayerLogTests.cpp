// What a default `groovlin play` leaves in its log: the attribution tracker, which the packaged
// configuration gives no developer key, refuses to start in words of its own, and no task error
// escapes unhandled.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

TEST(PlayerLog, TheDefaultPlayLogsTheTrackersRefusalAndNoUnhandledTaskError) {
    std::string pattern = (fs::temp_directory_path() / "groovlin-log-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    const std::string command = std::string("'") + GROOVLIN_PLAYER + "' --quiet --data-dir '" + (dir / "data").string() +
                                "' play --out '" + (dir / "out").string() + "' >'" + (dir / "stdout").string() + "' 2>'" +
                                (dir / "stderr").string() + "'";
    const int status = std::system(command.c_str());
    std::ifstream in(dir / "data" / "groovlin.log");
    std::ostringstream log;
    log << in.rdbuf();
    std::ifstream err(dir / "stderr");
    std::ostringstream errText;
    errText << err.rdbuf();
    fs::remove_all(dir);

    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << errText.str();
    EXPECT_THAT(log.str(), HasSubstr("setting up appsflyer tracker"));
    EXPECT_THAT(log.str(), HasSubstr("[error] Appsflyer can't be initialized, Appsflyer DevKey not found"));
    EXPECT_THAT(log.str(), Not(HasSubstr("Unhandled task error")));
    EXPECT_THAT(log.str(), Not(HasSubstr("[exception]")));
}

} // namespace
