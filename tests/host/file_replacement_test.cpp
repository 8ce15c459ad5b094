// Replacing files durably: links, permissions, files the player may not
// write, and groups that are replaced together or not at all. What another
// user may do is tried as that user ("nobody"), in a child process: root may
// write any file.
#include "host/file_replacement.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include "tests/support/file_bytes.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t NOBODY = 65534;
constexpr gid_t NOGROUP = 65534;

// Replaces each file of the group with "new <name>"; the result of Commit,
// or the index of the first file that could not be added.
int ReplaceGroup(const fs::path& directory, std::initializer_list<const char*> names) {
    VxFileReplacement replacement((directory / "group.commit").string());
    int index = 0;
    for (const char* name : names) {
        std::string temporary = replacement.Add((directory / name).string());
        if (temporary.empty()) return index;
        WriteFile(temporary, std::string("new ") + name);
        ++index;
    }
    return replacement.Commit();
}

// Temporaries, and the backups and the record of a group.
bool NoTemporariesIn(const fs::path& directory) {
    for (const auto& entry : fs::recursive_directory_iterator(directory)) {
        std::string extension = entry.path().extension().string();
        if (extension == ".tmp" || extension == ".old" || extension == ".commit") return false;
    }
    return true;
}

class FileReplacementTest : public testing::Test {
protected:
    // Runs the check as the user nobody, in a child process; a directory
    // everyone may write lets that user make its temporaries.
    void AsNobody(fs::perms directory_permissions, const std::function<bool()>& check) {
        fs::permissions(directory_, directory_permissions);
        EXPECT_EXIT(
            {
                if (setgroups(0, nullptr) != 0 || setgid(NOGROUP) != 0 || setuid(NOBODY) != 0) std::exit(2);
                std::exit(check() ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }

    ScratchDir scratch_{"vx-replace"};
    const fs::path directory_ = scratch_.Path();
};

struct ReplacementCase {
    const char* name;
    // Sets up the directory; the file "scores" is then replaced.
    std::function<void(const fs::path&)> arrange;
    // Whether the replacement may go ahead at all.
    bool replaced;
    std::function<void(const fs::path&)> check;
};

class ReplacementTest : public FileReplacementTest, public testing::WithParamInterface<ReplacementCase> {};

TEST_P(ReplacementTest, ReplacesWhatThePlayerExpects) {
    const ReplacementCase& c = GetParam();
    c.arrange(directory_);
    EXPECT_EQ(ReplaceGroup(directory_, {"scores"}), c.replaced ? -1 : 0);
    c.check(directory_);
    EXPECT_TRUE(NoTemporariesIn(directory_));
}

const ReplacementCase REPLACEMENT_CASES[] = {
    {"ANewFileIsMade", [](const fs::path&) {}, true,
     [](const fs::path& d) { EXPECT_EQ(ReadFile(d / "scores"), "new scores"); }},
    {"AnOldFileKeepsItsPermissions",
     [](const fs::path& d) {
         WriteFile(d / "scores", "old");
         fs::permissions(d / "scores",
                         fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
     },
     true,
     [](const fs::path& d) {
         EXPECT_EQ(ReadFile(d / "scores"), "new scores");
         EXPECT_EQ(fs::status(d / "scores").permissions(),
                   fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
     }},
    {"ALinkStaysAndItsTargetIsReplaced",
     [](const fs::path& d) {
         fs::create_directory(d / "real");
         WriteFile(d / "real" / "kept", "old");
         fs::create_symlink("real/kept", d / "scores");
     },
     true,
     [](const fs::path& d) {
         EXPECT_TRUE(fs::is_symlink(d / "scores"));
         EXPECT_EQ(ReadFile(d / "real" / "kept"), "new scores");
     }},
    {"ALinkToNothingYetGetsItsTarget",
     [](const fs::path& d) { fs::create_symlink(d / "made", d / "scores"); }, true,
     [](const fs::path& d) {
         EXPECT_TRUE(fs::is_symlink(d / "scores"));
         EXPECT_EQ(ReadFile(d / "made"), "new scores");
     }},
    {"ALinkLoopIsRefused",
     [](const fs::path& d) {
         fs::create_symlink("other", d / "scores");
         fs::create_symlink("scores", d / "other");
     },
     false, [](const fs::path& d) { EXPECT_TRUE(fs::is_symlink(d / "scores")); }},
    {"ADirectoryIsLeftAlone", [](const fs::path& d) { fs::create_directory(d / "scores"); }, false,
     [](const fs::path& d) { EXPECT_TRUE(fs::is_directory(d / "scores")); }},
    // Root passes every access check; the mode still says nobody may write.
    {"AFileNobodyMayWriteIsLeftAloneEvenByRoot",
     [](const fs::path& d) {
         WriteFile(d / "scores", "old");
         fs::permissions(d / "scores", fs::perms::owner_read | fs::perms::others_read);
     },
     false, [](const fs::path& d) { EXPECT_EQ(ReadFile(d / "scores"), "old"); }},
    // Someone who may write the directory plants a link where a temporary
    // of a predictable name would go.
    {"ALinkAtATemporaryNameIsNotFollowed",
     [](const fs::path& d) {
         WriteFile(d / "scores", "old");
         fs::create_directory(d / "elsewhere");
         WriteFile(d / "elsewhere" / "precious", "precious");
         fs::permissions(d / "elsewhere" / "precious", fs::perms::owner_read | fs::perms::owner_write);
         fs::create_symlink("elsewhere/precious", d / "scores.tmp");
     },
     true,
     [](const fs::path& d) {
         EXPECT_EQ(ReadFile(d / "elsewhere" / "precious"), "precious");
         EXPECT_EQ(fs::status(d / "elsewhere" / "precious").permissions(),
                   fs::perms::owner_read | fs::perms::owner_write);
         EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(d / "scores")));
         EXPECT_EQ(ReadFile(d / "scores"), "new scores");
         fs::remove(d / "scores.tmp");
     }},
};

INSTANTIATE_TEST_SUITE_P(Files, ReplacementTest, testing::ValuesIn(REPLACEMENT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileReplacementTest, AnUncommittedReplacementLeavesNothingBehind) {
    WriteFile(directory_ / "scores", "old");
    {
        VxFileReplacement replacement;
        WriteFile(replacement.Add((directory_ / "scores").string()), "new");
    }
    EXPECT_EQ(ReadFile(directory_ / "scores"), "old");
    EXPECT_TRUE(NoTemporariesIn(directory_));
}

// Root's own file, readable by all: the player may not write it, although the
// directory would let a rename replace it.
TEST_F(FileReplacementTest, AFileThePlayerMayNotWriteIsLeftAlone) {
    WriteFile(directory_ / "scores", "old");
    fs::permissions(directory_ / "scores", fs::perms::owner_all | fs::perms::others_read);
    AsNobody(fs::perms::all, [this] {
        return ReplaceGroup(directory_, {"scores"}) == 0 && ReadFile(directory_ / "scores") == "old" &&
               NoTemporariesIn(directory_);
    });
}

// In a directory with the sticky bit, only a file's owner may rename over it:
// the second file, root's, cannot be replaced although anyone may write it,
// and the first, whose new content is ready, must keep its old one.
TEST_F(FileReplacementTest, AGroupIsReplacedWholeOrNotAtAll) {
    WriteFile(directory_ / "second", "old second");
    fs::permissions(directory_ / "second", fs::perms::all);
    AsNobody(fs::perms::all | fs::perms::sticky_bit, [this] {
        WriteFile(directory_ / "first", "old first");
        if (ReplaceGroup(directory_, {"first", "second"}) != 1) return false;
        return ReadFile(directory_ / "first") == "old first" &&
               ReadFile(directory_ / "second") == "old second" && NoTemporariesIn(directory_);
    });
}

}  // namespace
