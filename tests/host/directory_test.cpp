// Making a saved file's directory with every missing one above it, private to
// the player, and the cases where it cannot be made.
#include "host/directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

class MakeDirectoriesTest : public testing::Test {
protected:
    // An empty regular file, so paths through it cannot become directories.
    void SetUp() override { std::fclose(std::fopen((root_ + "/plain").c_str(), "wb")); }

    ScratchDir scratch_{"vx-directory"};
    // Declared after scratch_, so the scratch directory exists when root_ is read from it.
    const std::string root_ = scratch_.Path();
};

TEST_F(MakeDirectoriesTest, MakesEveryMissingLevelPrivateToItsOwner) {
    // A trailing slash and a path that already exists both succeed.
    for (const char* path : {"/a/b/c", "/d/e/", "/a/b/c"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(MakeDirectories(root_ + path));
    }
    for (const char* level : {"/a", "/a/b", "/a/b/c", "/d", "/d/e"}) {
        SCOPED_TRACE(level);
        struct stat info {};
        ASSERT_EQ(stat((root_ + level).c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
}

TEST_F(MakeDirectoriesTest, FailsWhereNoDirectoryCanBe) {
    for (const std::string& path :
         {root_ + "/plain", root_ + "/plain/x", root_ + "/plain/x/", std::string()}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(MakeDirectories(path));
    }
}

}  // namespace
