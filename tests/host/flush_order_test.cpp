// The order in which a save flushes what it changed, seen through the file-
// system call seam: what a power cut right after any flush finds on disk.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/directory.h"
#include "host/file_replacement.h"
#include "tests/support/call_seam.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Where the line stands among the calls made; -1 when it is not there.
int Position(const std::string& line) {
    const std::vector<std::string>& calls = ChangingCalls();
    auto found = std::find(calls.begin(), calls.end(), line);
    return found == calls.end() ? -1 : static_cast<int>(found - calls.begin());
}

std::string Calls() {
    std::string text;
    for (const std::string& call : ChangingCalls()) text += call + "\n";
    return text;
}

class FlushOrderTest : public testing::Test {
protected:
    ScratchDir scratch_{"vx-flush-order"};
    // Resolved, as /proc names the descriptors' files.
    const std::string directory_ = fs::canonical(scratch_.Path()).string();
};

// A power cut after the flush must find the file's own mode, not the
// temporary's.
TEST_F(FlushOrderTest, TheModeIsSetBeforeTheTemporaryIsFlushed) {
    WriteFile(directory_ + "/state", "old");
    chmod((directory_ + "/state").c_str(), 0640);
    VxFileReplacement replacement;
    StopBeforeCall(0);
    std::string temporary = replacement.Add(directory_ + "/state");
    WriteFile(temporary, "new");
    ASSERT_EQ(replacement.Commit(), -1);
    int mode_set = Position("fchmod " + temporary);
    int flushed = Position("fsync " + temporary);
    EXPECT_GE(mode_set, 0) << Calls();
    EXPECT_LT(mode_set, flushed) << Calls();
    EXPECT_EQ(fs::status(directory_ + "/state").permissions(), static_cast<fs::perms>(0640));
}

// A directory made for a first save is flushed into its parent, so the files
// renamed into it cannot be lost with it.
TEST_F(FlushOrderTest, EveryDirectoryMadeIsFlushedInItsParent) {
    StopBeforeCall(0);
    ASSERT_TRUE(MakeDirectories(directory_ + "/a/b/"));
    for (const std::string& parent : {directory_, directory_ + "/a"}) {
        EXPECT_LT(Position("mkdir " + parent + (parent == directory_ ? "/a" : "/b")),
                  Position("fsync " + parent))
            << Calls();
    }
}

}  // namespace
