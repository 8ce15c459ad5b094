#include "game/score_table.h"

#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "framework/app.h"
#include "framework/input_device.h"
#include "game/board.h"
#include "game/pad_name_entry.h"
#include "host/directory.h"
#include "host/file_replacement.h"
#include "host/game.h"
#include "host/key_codes.h"
#include "io/stream.h"
#include "runtime/error.h"

gc_root<Array<String>> scoreNames;
gc_root<Array<int>> scoreValues;
String namesText;
String scoresText;

namespace {

constexpr int SCORE_DIGITS = 5;

// Enter has come, but the ended game's score may still rise.
bool entryAwaitingScore = false;

// One of the two files, with the text that the current table gives it.
struct ScoreFile {
    const char32_t* name;
    String (*text)();
};

const ScoreFile SCORE_FILES[] = {
    {U"score_names.dat", NamesFileText},
    {U"score_data.dat", ScoresFileText},
};

// Saved files live in the data directory when it can be written and in the
// player's own directory otherwise; the host decides which.
constexpr char32_t SAVED_PREFIX[] = U"talvex://saved/";
constexpr char32_t DATA_PREFIX[] = U"talvex://data/";

String SavedPath(const ScoreFile& file) { return String(SAVED_PREFIX) + String(file.name); }

std::string FileSystemPath(const String& path) { return vx_game->ResolvePath(path).To8Bit(); }

// A player's own table, once saved, takes the place of the one installed with
// the game. Both files come from the same place, so names never meet another
// table's scores.
String ReadPrefix() {
    for (const ScoreFile& file : SCORE_FILES) {
        if (access(FileSystemPath(SavedPath(file)).c_str(), F_OK) == 0) return String(SAVED_PREFIX);
    }
    return String(DATA_PREFIX);
}

// The field as a number, kept within what a field can hold.
int ReadScoreField(int entry) {
    int value = scoresText.Slice(SCORE_DIGITS * entry, SCORE_DIGITS * entry + SCORE_DIGITS).ToInt();
    return std::clamp(value, 0, MAX_STORED_SCORE);
}

// Zero-padded to the field width; an empty entry (0) writes nothing.
String PaddedScore(int value) {
    if (value <= 0) return String();
    String digits = String::FromInt(std::min(value, MAX_STORED_SCORE));
    String padded = digits;
    for (int i = digits.Length(); i < SCORE_DIGITS; ++i) padded = String(U"0") + padded;
    return padded;
}

// Number of entries whose score is at least value, plus one: ties go below.
int ScorePosition(int value) {
    int position = 1;
    for (int entry = 1; entry <= TABLE_ENTRIES; ++entry) {
        if (scoreValues[entry] >= value) ++position;
    }
    return position;
}

void MoveEntriesDownFrom(int position) {
    for (int entry = TABLE_ENTRIES; entry > position; --entry) {
        scoreNames[entry] = scoreNames[entry - 1];
        scoreValues[entry] = scoreValues[entry - 1];
    }
}

void ReportNotSaved(const ScoreFile& file) {
    Print(String(U"High scores not saved: cannot write ") + String(file.name));
}

// False when the file may not be written; a failed write throws, and the
// replacement then removes what it had begun.
bool WriteNewContent(VxFileReplacement& replacement, const ScoreFile& file) {
    std::string temporary = replacement.Add(FileSystemPath(SavedPath(file)));
    if (temporary.empty()) return false;
    c_FileStream* stream = c_FileStream::Open(String::From8Bit(temporary.c_str()), String(U"w"));
    if (!stream) return false;
    stream->WriteString(file.text());
    stream->Close();
    return true;
}

// Both files are replaced together or not at all, so they never mix an old
// table with a new one. The player's own directory is made by the first save,
// never by reading, so a player who never saves leaves nothing behind.
void WriteScoreFiles() {
    if (!MakeDirectories(FileSystemPath(String(SAVED_PREFIX)))) {
        ReportNotSaved(SCORE_FILES[0]);
        return;
    }
    VxFileReplacement replacement;
    for (const ScoreFile& file : SCORE_FILES) {
        if (WriteNewContent(replacement, file)) continue;
        ReportNotSaved(file);
        return;
    }
    int failed = replacement.Commit();
    if (failed >= 0) ReportNotSaved(SCORE_FILES[failed]);
}

void SaveAwaitedEntry() {
    entryAwaitingScore = false;
    SaveHighScores();
}

}  // namespace

void InitScoreTableGlobals() {
    scoreNames = gc_mark_new(Array<String>(SPARE_ENTRY + 1));
    scoreValues = gc_mark_new(Array<int>(SPARE_ENTRY + 1));
    String prefix = ReadPrefix();
    namesText = LoadText(prefix + String(U"score_names.dat"));
    scoresText = LoadText(prefix + String(U"score_data.dat"));
    entryAwaitingScore = false;
}

void FillScoreTable() {
    for (int j = 0; j < TABLE_ENTRIES; ++j) {
        scoreNames[j + 1] = namesText.Slice(NAME_LENGTH * j, NAME_LENGTH * j + NAME_LENGTH);
        scoreValues[j + 1] = ReadScoreField(j);
    }
}

bool IsNameChar(int c) {
    return c > 0 && NAME_CHARS.find(static_cast<char32_t>(c)) != std::u32string_view::npos;
}

void NameEntryStep(WellQuery well_settled) {
    int c = PadNameEntryStep(NextChar());
    if (c == 0) return;
    if (playerName.Length() < NAME_LENGTH && IsNameChar(c)) playerName += String::FromChar(c);
    if ((c == CHAR_BACKSPACE || c == CHAR_DELETE) && playerName.Length() > 0) {
        playerName = playerName.Slice(0, playerName.Length() - 1);
    }
    if (c == CHAR_ENTER && playerName.Length() == NAME_LENGTH) {
        enteringName = 0;
        entryAwaitingScore = true;
        SaveEntryWhenFinal(well_settled);
    }
}

// While the ended game's well is on screen, its score is the one on screen;
// once a new game runs, it was taken when that game started.
void SaveEntryWhenFinal(WellQuery well_settled) {
    if (!entryAwaitingScore) return;
    if (waitingForStart == 1) {
        if (!well_settled()) return;
        finishedScore = score;
    }
    SaveAwaitedEntry();
}

void TakeEndedGameScore() {
    finishedScore = score;
    if (entryAwaitingScore) SaveAwaitedEntry();
}

void SaveHighScores() {
    if (finishedScore <= 0) return;
    EnterScore(playerName, finishedScore);
    WriteScoreFiles();
}

void EnterScore(const String& name, int value) {
    int position = ScorePosition(value);
    MoveEntriesDownFrom(position);
    scoreNames[position] = name;
    scoreValues[position] = value;
}

// The two files are read back by fixed offsets, so an entry is written whole
// or not at all: a scored entry as exactly three name characters (a shorter
// name from an edited file is padded with blanks), an empty one as nothing in
// both files. Otherwise one odd entry would shift every later name against
// its score.
String FixedWidthName(const String& name) {
    String fixed = name.Slice(0, NAME_LENGTH);
    while (fixed.Length() < NAME_LENGTH) fixed += String(U" ");
    return fixed;
}

String NamesFileText() {
    String text;
    for (int entry = 1; entry <= TABLE_ENTRIES; ++entry) {
        if (scoreValues[entry] > 0) text += FixedWidthName(scoreNames[entry]);
    }
    return text;
}

String ScoresFileText() {
    String text;
    for (int entry = 1; entry <= TABLE_ENTRIES; ++entry) text += PaddedScore(scoreValues[entry]);
    return text;
}
