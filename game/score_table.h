// The ten best scores with their three-character names, kept in two text files
// of fixed-width fields: "score_names.dat" holds the names and
// "score_data.dat" the scores as 5-digit zero-padded numbers, both in entry
// order without separators. They live in the data directory, or in the
// player's own directory when the data directory cannot be written. Only
// the first 30 and 50 characters of them are ever read.
//
// Copies of the game that run at once share the files: each save reads the
// table on disk, adds its entries and writes the pair back under a lock, so
// no save loses another's entries; a save that a dead process left half done
// is finished or undone at the next start or save.
//
// Entries 1 to 10 are the table, best first, ties in the order they were
// entered; entry 11 is a spare slot for a score that does not make the table
// (never shown, never written); entry 0 is unused. Empty entries (no name,
// score 0) sit at the end, so both files stay aligned.
#pragma once

#include <string_view>

#include "runtime/array.h"
#include "runtime/gc.h"
#include "runtime/text.h"

constexpr int TABLE_ENTRIES = 10;
constexpr int SPARE_ENTRY = TABLE_ENTRIES + 1;
constexpr int NAME_LENGTH = 3;
// The characters a name may hold, in the order the pad steps through them.
constexpr std::u32string_view NAME_CHARS = U"abcdefghijklmnopqrstuvwxyz!1234567890";
// The field width caps what a file can hold.
constexpr int MAX_STORED_SCORE = 99999;

extern gc_root<Array<String>> scoreNames;
extern gc_root<Array<int>> scoreValues;
// The files' texts as read at program start, before the table is filled.
extern String namesText;
extern String scoresText;

// Empties the table and reads both files (a missing file reads as empty):
// the player's own when either exists, otherwise those in the data directory.
// First settles a save that a dead process left half done.
void InitScoreTableGlobals();
// Fills entries 1 to 10 from the texts read at start; missing or non-numeric
// fields give empty names and zero scores.
void FillScoreTable();
// Whether character c may appear in a name: a to z, the digits and "!".
bool IsNameChar(int c);
// Whether the well has settled: nothing left to clear, fall or award, so the
// score can rise no further. The rules answer it; the table knows nothing of
// them, and asks only while an entry waits for its score on the title, so
// the frames that need no answer pay nothing for it.
using WellQuery = bool (*)();

// One tick of name entry: takes at most one typed character; Enter with a
// complete name ends the entry and saves it, at once if the ended game's score
// is final, otherwise as soon as its well has settled.
void NameEntryStep(WellQuery well_settled);
// Saves an entry that is waiting for the ended game's final score once there
// is one. Runs right after the well's settling step in every frame, so the
// title's table shows the entry in the frame in which the well settled.
void SaveEntryWhenFinal(WellQuery well_settled);
// A new game is about to replace the ended game's well, so its score is final
// now: kept for a name still being typed, or saved for an entry waiting for it.
void TakeEndedGameScore();
// Enters finishedScore under playerName and rewrites both files, both or
// neither, merged with what another copy of the game may have saved since.
// Does nothing for a score of 0. A file that may not be written, a failed
// write (a full disk) or a replacement that fails leaves the old files in
// place, with one line on standard output; the entry stays in the table
// shown, and the next save writes it too.
void SaveHighScores();
// Inserts value under name below every entry that is at least as high; the
// tenth entry falls off. A value that makes no place goes to the spare slot.
void EnterScore(const String& name, int value);
// The full texts of the two files for the current table.
String NamesFileText();
String ScoresFileText();
