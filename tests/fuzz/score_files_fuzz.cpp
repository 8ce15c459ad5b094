// The two score files as the game reads them at start. The first input byte
// says how many of the following bytes form "score_names.dat"; the rest is
// "score_data.dat". Whatever the files hold, the filled table has names of at
// most three characters and scores a field can store, and after the game
// saves a new score and starts again it reads back the table it had in
// memory: every entry up to the first malformed one (a name that is not three
// name characters, or no positive score) comes back unchanged. Past a malformed
// entry the fixed-width fields no longer line up, which the file format
// cannot express.
#include <cstdlib>

#include "game/board.h"
#include "game/score_table.h"
#include "tests/fuzz/fuzz_entry.h"
#include "tests/fuzz/fuzz_host.h"

namespace {

constexpr char NAMES_FILE[] = "score_names.dat";
constexpr char SCORES_FILE[] = "score_data.dat";

void require(bool condition) {
    if (!condition) std::abort();
}

void read_table_as_at_start() {
    InitScoreTableGlobals();
    FillScoreTable();
}

void check_fields() {
    for (int entry = 1; entry <= TABLE_ENTRIES; ++entry) {
        require(scoreNames[entry].Length() <= NAME_LENGTH);
        require(scoreValues[entry] >= 0 && scoreValues[entry] <= MAX_STORED_SCORE);
    }
}

struct Table {
    String names[TABLE_ENTRIES + 1];
    int values[TABLE_ENTRIES + 1] = {};
};

Table current_table() {
    Table table;
    for (int entry = 1; entry <= TABLE_ENTRIES; ++entry) {
        table.names[entry] = scoreNames[entry];
        table.values[entry] = scoreValues[entry];
    }
    return table;
}

// An entry the game itself could have written.
bool well_formed(const Table& table, int entry) {
    const String& name = table.names[entry];
    if (name.Length() != NAME_LENGTH || table.values[entry] <= 0) return false;
    for (int i = 0; i < name.Length(); ++i) {
        if (!IsNameChar(name[i])) return false;
    }
    return true;
}

bool same_well_formed_entries(const Table& saved, const Table& read) {
    for (int entry = 1; entry <= TABLE_ENTRIES && well_formed(saved, entry); ++entry) {
        if (saved.names[entry] != read.names[entry] || saved.values[entry] != read.values[entry])
            return false;
    }
    return true;
}

// A score the game can reach: a positive multiple of 100 within a field.
int new_score(const uint8_t* data, size_t size) {
    int seed = size > 1 ? data[size - 1] * 256 + data[size - 2] : 1;
    return 100 * (1 + seed % (MAX_STORED_SCORE / 100));
}

}  // namespace

int FuzzScoreFiles(const uint8_t* data, size_t size) {
    if (size == 0 || size > 4096) return 0;
    size_t names_size = std::min<size_t>(data[0], size - 1);
    FuzzHost& host = FuzzHost::Instance();
    host.WriteDataFile(NAMES_FILE, data + 1, names_size);
    host.WriteDataFile(SCORES_FILE, data + 1 + names_size, size - 1 - names_size);
    read_table_as_at_start();
    check_fields();

    playerName = String(U"zz9");
    finishedScore = new_score(data, size);
    SaveHighScores();
    Table saved = current_table();
    read_table_as_at_start();
    require(same_well_formed_entries(saved, current_table()));
    host.CollectGarbage();
    return 0;
}

VX_FUZZ_ENTRY(FuzzScoreFiles)
