// A pair of files replaced together by a process that dies at any instant:
// once Recover has run, the pair is wholly old or wholly new and nothing
// else is left in the directory. The process is stopped before each of its
// file-system changes in turn (the call seam), then killed with SIGKILL at
// random moments of a save loop.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "host/file_replacement.h"
#include "tests/support/call_seam.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr char RECORD[] = "pair.commit";
constexpr int RANDOM_KILLS = 100;
constexpr int MAX_KILL_DELAY_US = 30000;

struct Pair {
    std::string names;
    std::string scores;
    bool operator==(const Pair& other) const { return names == other.names && scores == other.scores; }
};

const Pair MISSING{"<missing>", "<missing>"};
const Pair OLD_PAIR{"aaabbb", "0090000800"};
const Pair NEW_PAIR{"xyzaaabbb", "009500090000800"};

void WritePair(const fs::path& directory, const Pair& pair) {
    WriteFile(directory / "names", pair.names);
    WriteFile(directory / "scores", pair.scores);
}

std::string ReadOrMissing(const fs::path& path) { return fs::exists(path) ? ReadFile(path) : "<missing>"; }

Pair ReadPair(const fs::path& directory) {
    return {ReadOrMissing(directory / "names"), ReadOrMissing(directory / "scores")};
}

// -1 when both files were replaced.
int ReplacePair(const fs::path& directory, const Pair& pair) {
    VxFileReplacement replacement((directory / RECORD).string());
    std::string names = replacement.Add((directory / "names").string());
    std::string scores = replacement.Add((directory / "scores").string());
    if (names.empty() || scores.empty()) return 0;
    WriteFile(names, pair.names);
    WriteFile(scores, pair.scores);
    return replacement.Commit();
}

std::set<std::string> Listing(const fs::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

// The files a finished or recovered pair leaves: the pair itself, or nothing.
std::set<std::string> Expected(const Pair& pair) {
    return pair == MISSING ? std::set<std::string>{} : std::set<std::string>{"names", "scores"};
}

int Status(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

// Replaces the pair in a child that stops before its n-th change; the
// child's status: 0 when it finished, STOPPED_BEFORE_CALL when stopped.
int ReplaceStoppingAt(const fs::path& directory, int n) {
    pid_t child = fork();
    if (child == 0) {
        StopBeforeCall(n);
        _exit(ReplacePair(directory, NEW_PAIR) == -1 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return Status(status);
}

class GroupCommitTest : public testing::TestWithParam<Pair> {
protected:
    void Reset() {
        for (const std::string& name : Listing(directory_)) fs::remove(directory_ / name);
        if (GetParam() != MISSING) WritePair(directory_, GetParam());
    }

    ScratchDir scratch_{"vx-group-commit"};
    const fs::path directory_ = scratch_.Path();
};

// Stopped before each change in turn until a save gets through: every stop
// recovers to one whole pair, and both outcomes occur (the stops before the
// commit mark give the old pair, those after it the new one).
TEST_P(GroupCommitTest, ADeathAtEveryStepRecoversToOneWholePair) {
    std::set<std::string> outcomes;
    int stops = 0;
    for (int n = 1;; ++n) {
        SCOPED_TRACE("stopped before change " + std::to_string(n));
        Reset();
        int status = ReplaceStoppingAt(directory_, n);
        if (status == 0) break;
        ASSERT_EQ(status, STOPPED_BEFORE_CALL);
        ++stops;
        ASSERT_TRUE(VxFileReplacement::Recover((directory_ / RECORD).string()));
        Pair pair = ReadPair(directory_);
        ASSERT_TRUE(pair == GetParam() || pair == NEW_PAIR) << pair.names << " / " << pair.scores;
        EXPECT_EQ(Listing(directory_), Expected(pair));
        outcomes.insert(pair == NEW_PAIR ? "new" : "old");
    }
    EXPECT_EQ(ReadPair(directory_), NEW_PAIR);
    EXPECT_EQ(Listing(directory_), Expected(NEW_PAIR));
    EXPECT_EQ(outcomes, (std::set<std::string>{"new", "old"}));
    EXPECT_GT(stops, 10);
    std::cout << "stops survived: " << stops << "\n";
}

// A save loop of alternating pairs, killed at a random moment each time.
TEST_P(GroupCommitTest, KilledAtRandomInASaveLoopRecoversToOneWholePair) {
    const Pair other{"qqqrrrsss", "012000110001000"};
    std::mt19937 random(20);
    std::uniform_int_distribution<int> delay_us(0, MAX_KILL_DELAY_US);
    int mixed = 0, leftovers = 0, during_commit = 0;
    for (int kill_number = 0; kill_number < RANDOM_KILLS; ++kill_number) {
        Reset();
        pid_t child = fork();
        if (child == 0) {
            for (int round = 0;; ++round) ReplacePair(directory_, round % 2 ? other : NEW_PAIR);
        }
        usleep(static_cast<useconds_t>(delay_us(random)));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        during_commit += fs::exists(directory_ / RECORD);
        ASSERT_TRUE(VxFileReplacement::Recover((directory_ / RECORD).string()));
        Pair pair = ReadPair(directory_);
        mixed += !(pair == GetParam() || pair == NEW_PAIR || pair == other);
        leftovers += Listing(directory_) != Expected(pair);
    }
    EXPECT_EQ(mixed, 0);
    EXPECT_EQ(leftovers, 0);
    // Most kills must land inside a save for the test to mean anything.
    EXPECT_GT(during_commit, RANDOM_KILLS / 2);
    std::cout << RANDOM_KILLS << " kills (" << during_commit << " inside a save): " << mixed
              << " mixed pairs, " << leftovers << " with leftovers\n";
}

INSTANTIATE_TEST_SUITE_P(Pairs, GroupCommitTest, testing::Values(OLD_PAIR, MISSING),
                         [](const auto& info) { return info.param == MISSING ? "FirstSave" : "OldPair"; });

// A record that another user planted is not acted on, and stays.
TEST(GroupRecordTest, ARecordOfAnotherUserIsLeftAlone) {
    ScratchDir scratch("vx-group-commit");
    const fs::path directory = scratch.Path();
    WritePair(directory, OLD_PAIR);
    std::string entry =
        std::string("E\0", 2) + (directory / "names").string() + '\0' + "abcdefabcdef" + '\0' + '\0';
    WriteFile(directory / RECORD, entry);
    ASSERT_EQ(chown((directory / RECORD).c_str(), 65534, 65534), 0);
    EXPECT_FALSE(VxFileReplacement::Recover((directory / RECORD).string()));
    EXPECT_EQ(ReadPair(directory), OLD_PAIR);
    EXPECT_TRUE(fs::exists(directory / RECORD));
}

}  // namespace
