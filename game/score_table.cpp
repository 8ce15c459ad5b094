#include "game/score_table.h"

#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "framework/app.h"
#include "framework/input_device.h"
#include "game/board.h"
#include "game/pad_name_entry.h"
#include "host/directory.h"
#include "host/file_lock.h"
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
// Beside the saved files: the lock that one save at a time holds, and the
// record of a save in progress.
constexpr char32_t LOCK_FILE[] = U"score_files.lock";
constexpr char32_t RECORD_FILE[] = U"score_files.commit";

// An entry this program has added that no save has yet put on disk.
struct UnsavedEntry {
    String name;
    int value;
};

std::vector<UnsavedEntry> unsavedEntries;

String SavedPath(const char32_t* name) { return String(SAVED_PREFIX) + String(name); }

std::string FileSystemPath(const String& path) { return vx_game->ResolvePath(path).To8Bit(); }

// A player's own table, once saved, takes the place of the one installed with
// the game. Both files come from the same place, so names never meet another
// table's scores.
String ReadPrefix() {
    for (const ScoreFile& file : SCORE_FILES) {
        if (access(FileSystemPath(SavedPath(file.name)).c_str(), F_OK) == 0) return String(SAVED_PREFIX);
    }
    return String(DATA_PREFIX);
}

// Only the part of each file that the table can use is read, so a huge file
// costs no memory.
void ReadScoreTexts() {
    String prefix = ReadPrefix();
    namesText = vx_game->LoadTextStart(prefix + String(SCORE_FILES[0].name), NAME_LENGTH * TABLE_ENTRIES);
    scoresText = vx_game->LoadTextStart(prefix + String(SCORE_FILES[1].name), SCORE_DIGITS * TABLE_ENTRIES);
}

std::string RecordPath() { return FileSystemPath(SavedPath(RECORD_FILE)); }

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

// False when the file may not be written or a write fails (a full disk); the
// replacement then removes what it had begun.
bool WriteNewContent(VxFileReplacement& replacement, const ScoreFile& file) {
    std::string temporary = replacement.Add(FileSystemPath(SavedPath(file.name)));
    if (temporary.empty()) return false;
    c_FileStream* stream = c_FileStream::Open(String::From8Bit(temporary.c_str()), String(U"w"));
    if (!stream) return false;
    bool written = true;
    try {
        stream->WriteString(file.text());
    } catch (ThrowableObject* error) {
        if (!dynamic_cast<c_StreamWriteError*>(error)) throw;
        written = false;
    }
    stream->Close();
    return written;
}

// The table on disk now, which another copy of the game may have changed
// since this one started, with every entry of this program's added.
void MergeWithFiles() {
    ReadScoreTexts();
    FillScoreTable();
    for (const UnsavedEntry& entry : unsavedEntries) EnterScore(entry.name, entry.value);
}

// Both files are replaced together or not at all, so they never mix an old
// table with a new one.
bool ReplaceScoreFiles() {
    VxFileReplacement replacement(RecordPath());
    for (const ScoreFile& file : SCORE_FILES) {
        if (WriteNewContent(replacement, file)) continue;
        ReportNotSaved(file);
        return false;
    }
    int failed = replacement.Commit();
    if (failed < 0) return true;
    ReportNotSaved(SCORE_FILES[failed]);
    return false;
}

// Reading, merging and writing happen under the lock, so two copies of the
// game that save at once both keep their entries. The player's own directory
// is made by the first save, never by reading, so a player who never saves
// leaves nothing behind.
void WriteScoreFiles() {
    if (!MakeDirectories(FileSystemPath(String(SAVED_PREFIX)))) {
        ReportNotSaved(SCORE_FILES[0]);
        return;
    }
    VxFileLock lock(FileSystemPath(SavedPath(LOCK_FILE)), true);
    if (!lock.Held() || !VxFileReplacement::Recover(RecordPath())) {
        ReportNotSaved(SCORE_FILES[0]);
        return;
    }
    MergeWithFiles();
    if (ReplaceScoreFiles()) unsavedEntries.clear();
}

void SaveAwaitedEntry() {
    entryAwaitingScore = false;
    SaveHighScores();
}

}  // namespace

void InitScoreTableGlobals() {
    scoreNames = gc_mark_new(Array<String>(SPARE_ENTRY + 1));
    scoreValues = gc_mark_new(Array<int>(SPARE_ENTRY + 1));
    unsavedEntries.clear();
    entryAwaitingScore = false;
    // A save that a dead process left half done is settled before reading.
    // Without the lock (no save has ever been made here, or the directory
    // cannot be used) there is nothing to settle.
    VxFileLock lock(FileSystemPath(SavedPath(LOCK_FILE)), false);
    if (lock.Held()) VxFileReplacement::Recover(RecordPath());
    ReadScoreTexts();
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

// The entry shows whatever becomes of the files, and stays in memory for the
// next save when this one fails.
void SaveHighScores() {
    if (finishedScore <= 0) return;
    unsavedEntries.push_back({playerName, finishedScore});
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
