// The file of the default font in the data directory: the font that text uses
// until the game selects its own. Kept apart from graphics/font.h so that the
// asset generator and the tests can name the file without the font code.
#pragma once

constexpr char DEFAULT_FONT_FILE[] = "glint_font.png";
