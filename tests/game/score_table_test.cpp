// The score table: filling from the two files, the insert, name entry, and
// the files written byte for byte, through a host whose data directory is a
// scratch directory of the test.
#include "game/score_table.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "framework/app.h"
#include "framework/input_device.h"
#include "game/board.h"
#include "game/my_app.h"
#include "game/rules.h"
#include "host/game.h"
#include "host/key_codes.h"
#include "io/stream.h"
#include "tests/game/well_picture.h"
#include "tests/support/data_dir_host.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr char NAMES_FILE[] = "score_names.dat";
constexpr char SCORES_FILE[] = "score_data.dat";

std::string Utf8(const String& text) { return text.ToUtf8(); }

// The same over a full disk: every file opened for writing fails every write.
class FullDiskHost : public DataDirHost {
public:
    using DataDirHost::DataDirHost;
    FILE* OpenFile(const String& path, const String& mode) override {
        if (mode.Contains(String(U"w"))) return std::fopen("/dev/full", "wb");
        return DataDirHost::OpenFile(path, mode);
    }
};

class ScoreTableTest : public testing::Test {
protected:
    // Reads the files present now, as the program does at start, and fills the table.
    void StartProgram(std::unique_ptr<DataDirHost> host) {
        host_ = std::move(host);
        InitGameGlobals();
        inputDevice = new c_InputDevice;
        FillScoreTable();
    }
    void StartProgram(const std::string& data_dir) { StartProgram(std::make_unique<DataDirHost>(data_dir)); }
    void StartProgram() { StartProgram(data_.Path()); }

    // What a save may leave beside the table: the lock, which stays.
    std::set<std::string> Listing() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(data_.Path())) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
    static std::set<std::string> SavedListing() { return {NAMES_FILE, SCORES_FILE, "score_files.lock"}; }

    void WriteFiles(const std::string& names, const std::string& scores) {
        data_.Write(NAMES_FILE, names);
        data_.Write(SCORES_FILE, scores);
    }

    // The table's lines as "name score", entries 1 to 10.
    static std::vector<std::string> Table() {
        std::vector<std::string> lines;
        for (int entry = 1; entry <= TABLE_ENTRIES; ++entry) {
            lines.push_back(Utf8(scoreNames[entry]) + " " + std::to_string(scoreValues[entry]));
        }
        return lines;
    }

    static void Save(const char32_t* name, int value) {
        playerName = String(name);
        finishedScore = value;
        SaveHighScores();
    }

    // One tick in which these characters were typed.
    static void TypeInOneTick(std::initializer_list<int> chars) {
        for (int c : chars) inputDevice->PushChar(c);
        NameEntryStep(WellSettled);
        inputDevice->EndUpdate();
    }

    static void Type(const std::vector<int>& chars) {
        for (int c : chars) TypeInOneTick({c});
    }

    ScratchDir data_;
    std::unique_ptr<DataDirHost> host_;
};

const char FULL_NAMES[] = "aaabbbcccdddeeefffggghhhiiijjj";
const char FULL_SCORES[] = "01000009000080000700006000050000400003000020000100";

// ---- Filling ----

struct FillCase {
    const char* name;
    std::string namesFile;
    std::string scoresFile;
    std::vector<std::string> firstThree;
};

const FillCase FILL_CASES[] = {
    {"NoFiles", "<none>", "<none>", {" 0", " 0", " 0"}},
    {"EmptyFiles", "", "", {" 0", " 0", " 0"}},
    {"FullFiles", FULL_NAMES, FULL_SCORES, {"aaa 1000", "bbb 900", "ccc 800"}},
    {"ShortFiles", "abcde", "0050000", {"abc 500", "de 0", " 0"}},
    {"NonDigitsEndTheNumber", "aaabbbccc", "12x45xx100-0100", {"aaa 12", "bbb 0", "ccc 0"}},
    {"Utf8Names", "\xC3\xA9!1zzz", "0030000200", {"\xC3\xA9!1 300", "zzz 200", " 0"}},
};

class FillTest : public ScoreTableTest, public testing::WithParamInterface<FillCase> {};

TEST_P(FillTest, ReadsFixedWidthFields) {
    const FillCase& c = GetParam();
    if (c.namesFile != "<none>") data_.Write(NAMES_FILE, c.namesFile);
    if (c.scoresFile != "<none>") data_.Write(SCORES_FILE, c.scoresFile);
    StartProgram();
    std::vector<std::string> table = Table();
    EXPECT_EQ(std::vector<std::string>(table.begin(), table.begin() + 3), c.firstThree);
    EXPECT_EQ(table.back(), c.namesFile == FULL_NAMES ? "jjj 100" : " 0");
}

INSTANTIATE_TEST_SUITE_P(Files, FillTest, testing::ValuesIn(FILL_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Entering a score: insert below equal scores, the tenth falls off ----

struct EnterCase {
    const char* name;
    int score;
    std::string namesFile;
    std::string scoresFile;
};

const EnterCase ENTER_CASES[] = {
    {"AboveAll", 2000, "newaaabbbcccdddeeefffggghhhiii",
     "02000010000090000800007000060000500004000030000200"},
    {"BetweenMovesTheRestDown", 950, "aaanewbbbcccdddeeefffggghhhiii",
     "01000009500090000800007000060000500004000030000200"},
    {"TieGoesBelow", 1000, "aaanewbbbcccdddeeefffggghhhiii",
     "01000010000090000800007000060000500004000030000200"},
    {"TieWithTheTenthMakesNoPlace", 100, FULL_NAMES, FULL_SCORES},
    {"BelowTheTenthMakesNoPlace", 50, FULL_NAMES, FULL_SCORES},
};

class EnterTest : public ScoreTableTest, public testing::WithParamInterface<EnterCase> {};

TEST_P(EnterTest, WritesBothFilesWhole) {
    const EnterCase& c = GetParam();
    WriteFiles(FULL_NAMES, FULL_SCORES);
    StartProgram();
    Save(U"new", c.score);
    EXPECT_EQ(data_.Read(NAMES_FILE), c.namesFile);
    EXPECT_EQ(data_.Read(SCORES_FILE), c.scoresFile);
    EXPECT_EQ(Listing(), SavedListing());
}

INSTANTIATE_TEST_SUITE_P(Scores, EnterTest, testing::ValuesIn(ENTER_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScoreTableTest, AScoreThatMakesNoPlaceGoesToTheSpareSlot) {
    WriteFiles(FULL_NAMES, FULL_SCORES);
    StartProgram();
    Save(U"new", 50);
    EXPECT_EQ(Utf8(scoreNames[SPARE_ENTRY]), "new");
    EXPECT_EQ(scoreValues[SPARE_ENTRY], 50);
}

TEST_F(ScoreTableTest, FirstSaveWithoutFilesWritesOneEntry) {
    StartProgram();
    Save(U"abc", 500);
    EXPECT_EQ(data_.Read(NAMES_FILE), "abc");
    EXPECT_EQ(data_.Read(SCORES_FILE), "00500");
    std::vector<std::string> expected(TABLE_ENTRIES, " 0");
    expected[0] = "abc 500";
    EXPECT_EQ(Table(), expected);
}

TEST_F(ScoreTableTest, ZeroScoreChangesNothing) {
    WriteFiles("abc", "00500");
    StartProgram();
    Save(U"xyz", 0);
    EXPECT_EQ(Table()[0], "abc 500");
    EXPECT_EQ(Table()[1], " 0");
    EXPECT_EQ(data_.Read(NAMES_FILE), "abc");
}

TEST_F(ScoreTableTest, NonAsciiNamesGoBackAsTheSameBytes) {
    WriteFiles("\xC3\xA9!1", "00300");
    StartProgram();
    Save(U"abc", 200);
    EXPECT_EQ(data_.Read(NAMES_FILE), "\xC3\xA9!1abc");
    EXPECT_EQ(data_.Read(SCORES_FILE), "0030000200");
}

// Edited files whose entries the game could not have written: after a save,
// every name must still stand at the offset of its own score.
struct EditedFileCase {
    const char* name;
    std::string namesFile, scoresFile;
    std::string savedNames, savedScores;
    std::vector<std::string> readBack;  // the first entries when the files are read again
};

const EditedFileCase EDITED_FILE_CASES[] = {
    {"ShortNameIsPadded",
     "abcdefgh",
     "009000080000700",
     "abcdefgh zz9",
     "00900008000070000600",
     {"abc 900", "def 800", "gh  700", "zz9 600"}},
    {"UnscoredEntryInTheMiddleIsDropped",
     "abcdefghi",
     "00900xxxxx00700",
     "abczz9ghi",
     "009000060000700",
     {"abc 900", "zz9 600", "ghi 700", " 0"}},
    {"NamesBeyondTheScoresAreDropped",
     "abcdefghi",
     "00900",
     "abczz9",
     "0090000600",
     {"abc 900", "zz9 600", " 0"}},
};

class EditedFileTest : public ScoreTableTest, public testing::WithParamInterface<EditedFileCase> {};

TEST_P(EditedFileTest, ASaveKeepsNamesBesideTheirScores) {
    const EditedFileCase& c = GetParam();
    WriteFiles(c.namesFile, c.scoresFile);
    StartProgram();
    Save(U"zz9", 600);
    EXPECT_EQ(data_.Read(NAMES_FILE), c.savedNames);
    EXPECT_EQ(data_.Read(SCORES_FILE), c.savedScores);
    StartProgram();
    std::vector<std::string> table = Table();
    EXPECT_EQ(std::vector<std::string>(table.begin(), table.begin() + c.readBack.size()), c.readBack);
}

INSTANTIATE_TEST_SUITE_P(Files, EditedFileTest, testing::ValuesIn(EDITED_FILE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

struct PaddingCase {
    int score;
    std::string field;
};

class PaddingTest : public ScoreTableTest, public testing::WithParamInterface<PaddingCase> {};

// Every field keeps its width, so no score can shift the fields after it.
TEST_P(PaddingTest, ScoresAreFiveDigitFields) {
    StartProgram();
    Save(U"abc", GetParam().score);
    EXPECT_EQ(data_.Read(SCORES_FILE), GetParam().field);
}

INSTANTIATE_TEST_SUITE_P(Widths, PaddingTest,
                         testing::Values(PaddingCase{100, "00100"}, PaddingCase{1200, "01200"},
                                         PaddingCase{54300, "54300"}, PaddingCase{99999, "99999"},
                                         PaddingCase{100000, "99999"}, PaddingCase{1234500, "99999"},
                                         PaddingCase{50, "00050"}),
                         [](const auto& info) { return "Score" + std::to_string(info.param.score); });

// ---- Name entry ----

struct NameCase {
    const char* name;
    std::vector<int> typed;
    std::string playerName;
    int enteringName;
};

const NameCase NAME_CASES[] = {
    {"LowerCaseAccepted", {'a'}, "a", 1},
    {"UpperCaseRefused", {'A'}, "", 1},
    {"BlankRefused", {' ', 'a'}, "a", 1},
    {"DigitsAndBangAccepted", {'9', '!', '0'}, "9!0", 1},
    {"OtherPunctuationRefused", {'?', '.', '-', 'z'}, "z", 1},
    {"NonAsciiRefused", {0xE9, 0x430, 'b'}, "b", 1},
    {"AtMostThree", {'a', 'b', 'c', 'd'}, "abc", 1},
    {"BackspaceRemovesTheLast", {'a', 'b', 'c', CHAR_BACKSPACE}, "ab", 1},
    {"DeleteRemovesTheLast", {'a', 'b', 'c', CHAR_DELETE}, "ab", 1},
    {"BackspaceOnEmptyDoesNothing", {CHAR_BACKSPACE, 'a'}, "a", 1},
    {"EnterWithTwoDoesNothing", {'a', 'b', CHAR_ENTER}, "ab", 1},
    {"EnterWithThreeEnds", {'a', 'b', 'c', CHAR_ENTER}, "abc", 0},
    {"EditedNameEnds", {'a', 'b', 'x', CHAR_BACKSPACE, 'c', CHAR_ENTER}, "abc", 0},
};

class NameEntryTest : public ScoreTableTest, public testing::WithParamInterface<NameCase> {};

TEST_P(NameEntryTest, OneCharacterPerTick) {
    const NameCase& c = GetParam();
    StartProgram();
    enteringName = 1;
    score = 300;
    Type(c.typed);
    EXPECT_EQ(Utf8(playerName), c.playerName);
    EXPECT_EQ(enteringName, c.enteringName);
    EXPECT_EQ(data_.Read(NAMES_FILE), c.enteringName == 0 ? c.playerName : "<missing>");
}

INSTANTIATE_TEST_SUITE_P(Keys, NameEntryTest, testing::ValuesIn(NAME_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScoreTableTest, CharactersAfterTheFirstInOneTickAreDropped) {
    StartProgram();
    enteringName = 1;
    TypeInOneTick({'a', 'b', 'c'});
    TypeInOneTick({});
    EXPECT_EQ(Utf8(playerName), "a");
}

TEST_F(ScoreTableTest, IsNameCharAcceptsExactlyThirtySevenCharacters) {
    int accepted = 0;
    for (int c = -300; c < 0x11000; ++c) accepted += IsNameChar(c);
    EXPECT_EQ(accepted, 37);
}

// The name belongs to the game that ended, even when the next game has
// started (and its score been reset) before Enter.
TEST_F(ScoreTableTest, EnterAfterANewGameStartedSavesTheEndedGamesScore) {
    StartProgram();
    score = 700;
    waitingForStart = 0;
    pieceRow = 0;
    board[3][2] = 1;
    tick = 0;
    FallStep();
    ASSERT_EQ(enteringName, 1);
    StartNewGame();
    ASSERT_EQ(score, 0);
    Type({'a', 'b', 'c', CHAR_ENTER});
    EXPECT_EQ(data_.Read(SCORES_FILE), "00700");
    EXPECT_EQ(data_.Read(NAMES_FILE), "abc");
}

// Enter while the ended game's well still settles waits for its final score;
// a new game that replaces the well makes the score final at once.
TEST_F(ScoreTableTest, EntryWaitingForTheWellIsSavedWhenANewGameStarts) {
    StartProgram();
    PrepareWell({"1.....", "......", "2....."});
    score = 500;
    enteringName = 1;
    Type({'a', 'b', 'c', CHAR_ENTER});
    EXPECT_EQ(enteringName, 0);
    EXPECT_EQ(data_.Read(SCORES_FILE), "<missing>");
    SaveEntryWhenFinal(WellSettled);
    EXPECT_EQ(data_.Read(SCORES_FILE), "<missing>") << "the tile above the gap has yet to fall";
    StartNewGame();
    EXPECT_EQ(data_.Read(SCORES_FILE), "00500");
    EXPECT_EQ(data_.Read(NAMES_FILE), "abc");
}

// ---- Failures ----

// A write that fails (a full disk) leaves the old table on disk and the new
// entry in the table shown, with the same line as a file that may not be
// written; the game goes on.
TEST_F(ScoreTableTest, FailedWriteKeepsTheOldFilesAndSaysSo) {
    WriteFiles(FULL_NAMES, FULL_SCORES);
    StartProgram(std::make_unique<FullDiskHost>(data_.Path()));
    testing::internal::CaptureStdout();
    Save(U"new", 950);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "High scores not saved: cannot write score_names.dat\n");
    EXPECT_EQ(Table()[1], "new 950");
    EXPECT_EQ(data_.Read(NAMES_FILE), FULL_NAMES);
    EXPECT_EQ(data_.Read(SCORES_FILE), FULL_SCORES);
    EXPECT_EQ(Listing(), SavedListing());
}

// An entry that could not be saved stays in memory and goes to disk with
// the next save that can be made.
TEST_F(ScoreTableTest, AnEntryNotSavedIsSavedByTheNextSave) {
    WriteFiles("aaa", "00900");
    chmod(data_.File(NAMES_FILE).c_str(), 0444);
    StartProgram();
    testing::internal::CaptureStdout();
    Save(U"bbb", 800);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "High scores not saved: cannot write score_names.dat\n");
    chmod(data_.File(NAMES_FILE).c_str(), 0644);
    Save(U"ccc", 700);
    EXPECT_EQ(data_.Read(NAMES_FILE), "aaabbbccc");
    EXPECT_EQ(data_.Read(SCORES_FILE), "009000080000700");
}

// Another copy of the game saved after this one started: a save adds to the
// table on disk, so neither copy's entry is lost.
TEST_F(ScoreTableTest, ASaveKeepsWhatAnotherCopySavedSinceTheStart) {
    WriteFiles("aaa", "00900");
    StartProgram();
    WriteFiles("aaabbb", "0090000800");
    Save(U"new", 850);
    EXPECT_EQ(data_.Read(NAMES_FILE), "aaanewbbb");
    EXPECT_EQ(data_.Read(SCORES_FILE), "009000085000800");
    EXPECT_EQ(Table()[2], "bbb 800");
}

// Two copies of the game, each saving five entries as fast as it can, over
// and over: every entry of both ends in the table, and neither says a save
// failed.
TEST_F(ScoreTableTest, TwoCopiesSavingAtOnceBothKeepTheirEntries) {
    constexpr int ROUNDS = 20, ENTRIES_EACH = TABLE_ENTRIES / 2;
    int lost = 0, failed = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        for (const std::string& name : Listing()) std::filesystem::remove(data_.File(name));
        std::vector<pid_t> copies;
        for (int copy = 0; copy < 2; ++copy) {
            pid_t child = fork();
            if (child == 0) {
                StartProgram();
                testing::internal::CaptureStdout();
                for (int k = 0; k < ENTRIES_EACH; ++k) {
                    std::u32string name = {U'p', static_cast<char32_t>(U'0' + copy),
                                           static_cast<char32_t>(U'0' + k)};
                    Save(name.c_str(), 100 * (1 + copy * ENTRIES_EACH + k));
                }
                _exit(testing::internal::GetCapturedStdout().empty() ? 0 : 1);
            }
            copies.push_back(child);
        }
        for (pid_t child : copies) {
            int status = 0;
            waitpid(child, &status, 0);
            failed += !WIFEXITED(status) || WEXITSTATUS(status) != 0;
        }
        std::string scores = data_.Read(SCORES_FILE);
        lost += TABLE_ENTRIES - static_cast<int>(scores.size()) / 5;
        EXPECT_EQ(scores, "01000009000080000700006000050000400003000020000100");
    }
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(failed, 0);
    std::cout << ROUNDS << " rounds of two copies: " << lost << " entries lost, " << failed
              << " reported failures\n";
}

// A data directory that cannot hold files: a path below a regular file.
TEST_F(ScoreTableTest, UnwritableDirectoryKeepsTheTableInMemoryAndSaysSo) {
    data_.Write("plain", "not a directory");
    StartProgram(data_.File("plain"));
    testing::internal::CaptureStdout();
    Save(U"abc", 500);
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(output, "High scores not saved: cannot write score_names.dat\n");
    EXPECT_EQ(Table()[0], "abc 500");
}

// A scores file the player made read-only stays as it is, and so does the
// names file, although the directory would let a rename replace them. Tried
// as the user nobody, in a child process: root may write any file.
TEST_F(ScoreTableTest, AFileThePlayerMayNotWriteKeepsBothFilesAndSaysSo) {
    WriteFiles(FULL_NAMES, FULL_SCORES);
    chmod(data_.File(SCORES_FILE).c_str(), 0444);
    chmod(data_.File(NAMES_FILE).c_str(), 0666);
    chmod(data_.Path().c_str(), 0777);
    EXPECT_EXIT(
        {
            if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) std::exit(2);
            StartProgram();
            testing::internal::CaptureStdout();
            Save(U"new", 950);
            bool said = testing::internal::GetCapturedStdout() ==
                        "High scores not saved: cannot write score_data.dat\n";
            bool kept = data_.Read(NAMES_FILE) == FULL_NAMES && data_.Read(SCORES_FILE) == FULL_SCORES;
            std::exit(said && kept ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
