// Wells as pictures for tests: one string of 6 characters per row, '.' for
// an empty cell and a digit for a tile kind. A picture of fewer than 13 rows
// stands for the bottom rows of the well; the rows above it are empty.
#pragma once

#include <string>
#include <vector>

using WellPicture = std::vector<std::string>;

// Replaces the well with a new one holding the picture.
void PrepareWell(const WellPicture& bottom_rows);
// The bottom `rows` rows of the current well.
WellPicture WellBottom(int rows);
// True when column 6 and row 13, the well's empty border, are still all 0.
bool BorderIsEmpty();
