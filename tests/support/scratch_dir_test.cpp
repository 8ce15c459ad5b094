// The scratch directory every test's temporary files live in: gone with the
// object whatever the test left inside, and never taken away by a child
// process (a death test) that ends while it exists.
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(ScratchDir, RemovesEverythingInsideEvenWithoutPermissions) {
    std::string path;
    {
        ScratchDir scratch("vx-scratch-test");
        path = scratch.Path();
        fs::create_directories(scratch.File("locked/inner"));
        scratch.Write("locked/inner/file.txt", "bytes");
        fs::permissions(scratch.File("locked/inner"), fs::perms::none);
        fs::permissions(scratch.File("locked"), fs::perms::owner_read);
        EXPECT_EQ(scratch.Read("missing.txt"), "<missing>");
        EXPECT_FALSE(scratch.Exists("missing.txt"));
        EXPECT_TRUE(scratch.Exists("locked"));
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST(ScratchDir, EveryInstanceHasADirectoryOfItsOwn) {
    ScratchDir first("vx-scratch-test");
    ScratchDir second("vx-scratch-test");
    EXPECT_NE(first.Path(), second.Path());
    first.Write("same.txt", "first");
    second.Write("same.txt", "second");
    EXPECT_EQ(first.Read("same.txt"), "first");
}

TEST(ScratchDir, AChildThatExitsLeavesItToTheParent) {
    ScratchDir scratch("vx-scratch-test");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        scratch.~ScratchDir();
        std::_Exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(fs::is_directory(scratch.Path()));
}

}  // namespace
