/*
 * Moves wells between the global board, indexed board[column][row] with row 0 at the top, and row
 * strings of '.' and digits, and checks the border cells just past the well.
 */
#include "tests/game/well_picture.h"

#include <cassert>

#include "game/board.h"

void PrepareWell(const WellPicture& bottom_rows) {
    assert(static_cast<int>(bottom_rows.size()) <= WELL_ROWS);
    board = NewWell();
    // Pictures sit at the bottom: with 13 rows, a two-line picture fills rows 11 and 12.
    int first_row = WELL_ROWS - static_cast<int>(bottom_rows.size());
    for (int i = 0; i < static_cast<int>(bottom_rows.size()); ++i) {
        assert(bottom_rows[i].size() == WELL_COLUMNS);
        for (int column = 0; column < WELL_COLUMNS; ++column) {
            char cell = bottom_rows[i][column];
            board[column][first_row + i] = cell == '.' ? 0 : cell - '0';
        }
    }
}

WellPicture WellBottom(int rows) {
    WellPicture picture;
    for (int row = WELL_ROWS - rows; row < WELL_ROWS; ++row) {
        std::string line;
        for (int column = 0; column < WELL_COLUMNS; ++column) {
            int kind = board[column][row];
            line += kind == 0 ? '.' : static_cast<char>('0' + kind);
        }
        picture.push_back(line);
    }
    return picture;
}

bool BorderIsEmpty() {
    // Reads column WELL_COLUMNS and row WELL_ROWS, one past the well in each direction.
    for (int row = 0; row <= WELL_ROWS; ++row) {
        if (board[WELL_COLUMNS][row] != 0) return false;
    }
    for (int column = 0; column <= WELL_COLUMNS; ++column) {
        if (board[column][WELL_ROWS] != 0) return false;
    }
    return true;
}
