// Paths beside the executable, whole-file loading, the saved-state file,
// opening URLs, the date and a host without a delegate. No window is needed.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "host/glfw_game.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

std::string ApplicationDirectory() { return fs::read_symlink("/proc/self/exe").parent_path().string(); }

// Runs each test in a fresh working directory of its own.
class HostFilesTest : public testing::Test {
protected:
    // Remembers the old working directory before entering the scratch one, so that relative names
    // such as "plain.txt" and ".talvexstate" land in the scratch directory and TearDown can go
    // back.
    void SetUp() override {
        old_directory_ = fs::current_path();
        fs::current_path(directory_);
    }
    void TearDown() override { fs::current_path(old_directory_); }

    // Declared before directory_, which is initialised from it; members initialise in declaration
    // order, so swapping the two would read an unbuilt ScratchDir.
    ScratchDir scratch_{"vx-host-files"};
    const fs::path directory_ = scratch_.Path();
    fs::path old_directory_;
    VxGlfwGame game_;
};

TEST_F(HostFilesTest, TalvexNamesResolveBesideTheExecutable) {
    // Only the roots data, internal and external resolve; an unknown root or a name without "//"
    // gives an empty string, while names without the scheme, relative or absolute, come back
    // unchanged.
    const std::string app = ApplicationDirectory();
    struct Case {
        const char32_t* path;
        std::string resolved;
    } cases[] = {
        {U"talvex://data/graphics/tiles.png", app + "/data/graphics/tiles.png"},
        {U"talvex://internal/scores.txt", app + "/internal/scores.txt"},
        {U"talvex://external/shots/1.png", app + "/external/shots/1.png"},
        {U"talvex://other/scores.txt", ""},
        {U"talvex:data/x", ""},
        {U"scores.txt", "scores.txt"},
        {U"./a/b.txt", "./a/b.txt"},
        {U"/etc/hostname", "/etc/hostname"},
        {U"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(String(c.path).To8Bit());
        EXPECT_EQ(game_.ResolvePath(String(c.path)).To8Bit(), c.resolved);
    }
}

TEST_F(HostFilesTest, OpenFileFollowsTheResolvedPath) {
    const fs::path data = fs::path(ApplicationDirectory()) / "data";
    fs::create_directories(data);
    // The probe goes into the real data directory beside the test binary, not the scratch one.
    WriteFile(data / "host_files_probe.txt", "data");
    WriteFile("plain.txt", "plain");

    FILE* from_data = game_.OpenFile(String(U"talvex://data/host_files_probe.txt"), String(U"rb"));
    FILE* relative = game_.OpenFile(String(U"plain.txt"), String(U"rb"));
    FILE* unknown = game_.OpenFile(String(U"talvex://nowhere/plain.txt"), String(U"rb"));
    // Removed before any ASSERT can return early, so a failure never leaves the probe beside the
    // binary.
    fs::remove(data / "host_files_probe.txt");
    ASSERT_NE(from_data, nullptr);
    ASSERT_NE(relative, nullptr);
    EXPECT_EQ(unknown, nullptr);
    // Eight zeroed bytes and a four-byte file leave a terminator after "data", so EXPECT_STREQ can
    // read the buffer as a C string.
    char text[8] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text, from_data), 4u);
    EXPECT_STREQ(text, "data");
    std::fclose(from_data);
    std::fclose(relative);
}

TEST_F(HostFilesTest, LoadDataReturnsEveryByteAndCountsThem) {
    // Zero and sizes on either side of 4096 catch a lost or repeated byte where a block would end.
    for (int size : {0, 1, 4095, 4096, 4097, 3 * 4096 + 5}) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        // Adding i/4096 keeps blocks apart: byte 0 is 0 but byte 4096 is (28672 + 1) mod 256 = 1,
        // so a block read twice or out of order does not match.
        for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 4096);
        WriteFile("blob.bin", bytes);
        // LoadData must add exactly the file's length to the collector's external byte count.
        int external_before = gc_external_bytes;
        int length = -1;
        unsigned char* data = game_.LoadData(String(U"blob.bin"), &length);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(length, size);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(data), length), bytes);
        EXPECT_EQ(gc_external_bytes - external_before, size);
        // Released with std::free, so LoadData's buffer has to come from the malloc family.
        std::free(data);
    }
}

TEST_F(HostFilesTest, LoadDataOfWhatCannotBeReadIsNullWithLengthUntouched) {
    fs::create_directory("a_directory");
    for (const char32_t* path : {U"missing.bin", U"a_directory", U"talvex://nowhere/x"}) {
        SCOPED_TRACE(String(path).To8Bit());
        // -7 is no length LoadData could report, so any write to it on failure shows.
        int length = -7;
        EXPECT_EQ(game_.LoadData(String(path), &length), nullptr);
        EXPECT_EQ(length, -7);
    }
}

// The bytes this process has read so far, as the kernel counts them.
long BytesRead() {
    std::string io = ReadFile("/proc/self/io");
    // rchar counts every byte passed through read calls, page cache included; the 7 skips "rchar:
    // " and stol stops at the newline.
    return std::stol(io.substr(io.find("rchar: ") + 7));
}

// A file far longer than what is asked for: only its start is read, so
// memory and time stay small whatever the file's size.
TEST_F(HostFilesTest, LoadTextStartReadsOnlyTheStart) {
    WriteFile("huge.dat", "aaabbb");
    // 100 << 20 is 100 MiB; the extension reads back as zero bytes.
    fs::resize_file("huge.dat", 100 << 20);
    long before = BytesRead();
    String text = game_.LoadTextStart(String(U"huge.dat"), 30);
    // 64 << 10 is 64 KiB, room for one buffered read and for reading /proc/self/io itself, far
    // below the file's size.
    EXPECT_LT(BytesRead() - before, 64 << 10);
    // Six letters, then 24 characters from the zero bytes of the extension.
    EXPECT_EQ(text.Length(), 30);
    EXPECT_EQ(text.Slice(0, 6), String(U"aaabbb"));
}

std::string Repeated(const std::string& bytes, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) repeated += bytes;
    return repeated;
}

// The UTF-16 bytes are built with an explicit length of 8 because of their embedded NULs; the
// "Latin1" case fails as UTF-8 because 0xE9 is followed by 's', and after the mark each lone 0xC3
// byte comes out as U+00C3.
TEST_F(HostFilesTest, LoadTextStartDecodesAsTheWholeFileWould) {
    struct Case {
        const char* name;
        std::string bytes;
        int max_chars;
        const char32_t* text;
    } cases[] = {
        {"Short", "ab", 5, U"ab"},
        {"Cut", "abcdefgh", 3, U"abc"},
        {"Utf8", "\xc3\xa9\xe2\x82\xac!", 3, U"\u00e9\u20ac!"},
        // The read ends inside the last sequence, which must not make the
        // rest Latin-1.
        {"SequenceCutByTheRead", "a" + Repeated("\xe2\x82\xac", 7), 5, U"a\u20ac\u20ac\u20ac\u20ac"},
        {"Utf8WithMark", "\xef\xbb\xbf" + std::string(10, '\xc3'), 2, U"\u00c3\u00c3"},
        {"Utf16",
         std::string("\xff\xfe"
                     "a\0b\0c\0",
                     8),
         2, U"ab"},
        {"Latin1", "caf\xe9s", 4, U"caf\u00e9"},
        {"Missing", "<none>", 3, U""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed first so the "Missing" case finds no file left by the case before it.
        fs::remove("text.dat");
        if (c.bytes != "<none>") WriteFile("text.dat", c.bytes);
        // Compared as UTF-8 so a mismatch prints as readable text.
        EXPECT_EQ(game_.LoadTextStart(String(U"text.dat"), c.max_chars).ToUtf8(), String(c.text).ToUtf8());
    }
}

TEST_F(HostFilesTest, LoadTextFileDecodesTheFile) {
    WriteFile("utf8.txt", "caf\xc3\xa9");
    EXPECT_EQ(game_.LoadTextFile(String(U"utf8.txt")), String(U"caf\u00e9"));
    EXPECT_EQ(game_.LoadTextFile(String(U"missing.txt")).Length(), 0);
}

TEST_F(HostFilesTest, StateRoundTripsTextAbove127AsUtf8) {
    // é, € and 漢 take two, three and three bytes in UTF-8, so the file also shows the state is not
    // saved as Latin-1 or UTF-16.
    const String state(U"level=3 caf\u00e9 \u20ac \u6f22");
    EXPECT_EQ(game_.SaveState(state), 0);
    EXPECT_EQ(ReadFile(".talvexstate"), "level=3 caf\xc3\xa9 \xe2\x82\xac \xe6\xbc\xa2");
    EXPECT_EQ(game_.LoadState(), state);
    // Nothing but the state file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);

    // An empty state writes an empty file and succeeds; it does not delete the file.
    EXPECT_EQ(game_.SaveState(String()), 0);
    EXPECT_EQ(ReadFile(".talvexstate"), "");
    EXPECT_EQ(game_.LoadState().Length(), 0);
}

TEST_F(HostFilesTest, StateBeginningWithFfFeIsUtf16LittleEndian) {
    // Eight bytes given explicitly because of the NULs: the mark, then "h", "i" and U+20AC as AC
    // 20, low byte first.
    WriteFile(".talvexstate", std::string("\xff\xfeh\0i\0\xac\x20", 8));
    EXPECT_EQ(game_.LoadState(), String(U"hi\u20ac"));
}

TEST_F(HostFilesTest, MissingStateLoadsAsEmpty) { EXPECT_EQ(game_.LoadState().Length(), 0); }

// The working directory is gone: nothing can be created in it.
TEST_F(HostFilesTest, SaveStateWhereNothingCanBeWrittenIsMinusOne) {
    // The directory is entered and then removed while it is the working directory, so every
    // relative name the save tries to create fails.
    fs::path doomed = directory_ / "doomed";
    fs::create_directory(doomed);
    fs::current_path(doomed);
    fs::remove(doomed);
    EXPECT_EQ(game_.SaveState(String(U"x")), -1);
}

TEST_F(HostFilesTest, SaveStateThatCannotReplaceTheOldFileIsMinusOne) {
    // A file cannot be renamed over a directory; the save fails without touching it and leaves no
    // temporary beside it.
    fs::create_directory(".talvexstate");
    EXPECT_EQ(game_.SaveState(String(U"x")), -1);
    EXPECT_TRUE(fs::is_directory(".talvexstate"));
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

// Someone who may write the working directory plants a link where a
// temporary of a predictable name would go.
TEST_F(HostFilesTest, SaveStateNeverWritesThroughALinkAtATemporaryName) {
    WriteFile("elsewhere", "precious");
    // A save that opened the temporary name following links would overwrite "elsewhere";
    // afterwards the state must be a plain file, not the link.
    fs::create_symlink("elsewhere", ".talvexstate.tmp");
    EXPECT_EQ(game_.SaveState(String(U"new")), 0);
    EXPECT_EQ(ReadFile("elsewhere"), "precious");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(".talvexstate")));
    EXPECT_EQ(ReadFile(".talvexstate"), "new");
}

// A state file the player may write in a directory the player may not: the
// direct write of the file works there, so saving must too. Tried as the user
// nobody, in a child process: root may write any directory.
TEST_F(HostFilesTest, SaveStateInADirectoryThePlayerMayNotWriteWritesTheFileInPlace) {
    WriteFile(".talvexstate", "old state");
    fs::permissions(".talvexstate", fs::perms::all);
    // Others get read and search only, so the user nobody cannot create a temporary here, though
    // the file's own mode lets them write it.
    fs::permissions(directory_, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    // Groups and group id are dropped before the user id, since after setuid the process can no
    // longer change them; exit code 2 tells a failed drop apart from a failed save.
    EXPECT_EXIT(
        {
            if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) std::exit(2);
            bool saved = game_.SaveState(String(U"new")) == 0;
            std::exit(saved && ReadFile(".talvexstate") == "new" ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // Checked in the parent after the child exits: the in-place write left nothing but the state
    // file.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

// A state file nobody may write stays as it is, for root too.
TEST_F(HostFilesTest, SaveStateLeavesAFileNobodyMayWrite) {
    WriteFile(".talvexstate", "kept");
    // Mode r--r--r--: the save must honour it and fail even for root, which passes every access
    // check.
    fs::permissions(".talvexstate", fs::perms::owner_read | fs::perms::others_read);
    EXPECT_EQ(game_.SaveState(String(U"new")), -1);
    EXPECT_EQ(ReadFile(".talvexstate"), "kept");
}

// Every file the host writes lands on a full disk.
class FullDiskGame : public VxGlfwGame {
public:
    // Any mode with "w" opens /dev/full, whose writes fail for lack of space; reads still reach
    // the real files.
    FILE* OpenFile(const String& path, const String& mode) override {
        if (mode.Contains(String(U"w"))) return std::fopen("/dev/full", "wb");
        return VxGlfwGame::OpenFile(path, mode);
    }
};

TEST_F(HostFilesTest, ShortStateWriteIsMinusTwoAndKeepsTheOldState) {
    WriteFile(".talvexstate", "old state");
    FullDiskGame game;
    // -2, unlike -1, means the file opened but the write came up short; the old state and the
    // directory listing stay as they were.
    EXPECT_EQ(game.SaveState(String(U"new state")), -2);
    EXPECT_EQ(ReadFile(".talvexstate"), "old state");
    EXPECT_EQ(game.LoadState(), String(U"old state"));
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

// A stand-in xdg-open on PATH shows what the host hands it.
TEST_F(HostFilesTest, OpenUrlPassesTheUrlAsOneArgumentWithoutAShell) {
    const fs::path bin = directory_ / "bin";
    fs::create_directory(bin);
    const fs::path arguments = directory_ / "arguments.txt";
    // The script writes the argument count and then each argument on its own line into
    // arguments.txt.
    WriteFile(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + arguments.string() + "'\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const std::string old_path = std::getenv("PATH");
    // Prefixed to PATH so this xdg-open is found first; restored right after the call.
    setenv("PATH", (bin.string() + ":" + old_path).c_str(), 1);

    const std::string url = "http://example.org/?a=1&b=\"2\"; touch injected; $(touch injected2)";
    game_.OpenUrl(String::From8Bit(url.c_str()));
    setenv("PATH", old_path.c_str(), 1);

    // A count of 1 and the URL intact mean it went through as one argument; the "touch" commands
    // would have created files in the working directory had a shell read the URL.
    EXPECT_EQ(ReadFile(arguments), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists("injected"));
    EXPECT_FALSE(fs::exists("injected2"));
}

TEST(HostDateTest, GetDateFillsOnlyTheFirstElements) {
    VxGame game;
    // Lengths 0, 3 and 8: nothing, the date only, and the full fill with one element to spare.
    for (int length : {0, 3, 8}) {
        SCOPED_TRACE(length);
        Array<int> date(length);
        for (int& value : date) value = -5;
        std::time_t now = std::time(nullptr);
        std::tm local = *std::localtime(&now);
        game.GetDate(date);
        if (length == 0) continue;
        EXPECT_EQ(date[0], local.tm_year + 1900);
        EXPECT_EQ(date[1], local.tm_mon + 1);
        EXPECT_EQ(date[2], local.tm_mday);
        if (length == 3) continue;
        EXPECT_GE(date[3], 0);
        EXPECT_LT(date[3], 24);
        EXPECT_GE(date[4], 0);
        EXPECT_LT(date[4], 60);
        EXPECT_GE(date[5], 0);
        // Up to 60 allows a leap second.
        EXPECT_LE(date[5], 60);
        EXPECT_EQ(date[6], 0);
        // The eighth element keeps its -5, so GetDate writes at most seven.
        EXPECT_EQ(date[7], -5);
    }
}

}  // namespace

namespace {

TEST(HostNotificationTest, NotificationsWithoutADelegateOnlyUpdateTheFlags) {
    VxGame game;
    game.StartGame();
    // Without a delegate, suspending does not clear the started flag, and a key event changes
    // neither flag.
    game.SuspendGame();
    game.KeyEvent(EVENT_KEY_DOWN, 65);
    EXPECT_TRUE(game.Started());
    EXPECT_TRUE(game.Suspended());
}

}  // namespace
