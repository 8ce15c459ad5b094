// Bitmap fonts: page images and a map from character code to glyph
// rectangle. A font comes from a grid of equal cells in one image or from a
// font-description text file with one or more pages.
//
// Invariant: nothing read from a file indexes memory unchecked. Glyphs whose
// page is outside `pages` or null are never drawn, page tokens beyond the
// declared count are ignored, and grid geometry that would divide by zero
// gives no font.
#pragma once

#include "framework/map.h"
#include "graphics/image.h"
#include "runtime/array.h"
#include "runtime/gc.h"
#include "runtime/text.h"

class c_Glyph : public Object {
public:
    c_Glyph() = default;
    c_Glyph(int glyph_page, int glyph_id, int glyph_x, int glyph_y, int glyph_width, int glyph_height,
            int glyph_xadvance)
        : page(glyph_page),
          id(glyph_id),
          x(glyph_x),
          y(glyph_y),
          width(glyph_width),
          height(glyph_height),
          xadvance(glyph_xadvance) {}

    int page = 0;
    int id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int xadvance = 0;
    int xoffset = 0;
    int yoffset = 0;
};

class c_Font : public Object {
public:
    c_Font();
    c_Font(Array<c_Image*> font_pages, int font_page_count, c_IntMap* font_glyphs, int font_first_char,
           float font_line_height);
    void mark() override;

    float LineHeight() const { return lineHeight; }
    c_Glyph* GetGlyph(int code) { return glyphs->Get<c_Glyph>(code); }
    // The page image a glyph is drawn from, or null when it has none to draw.
    c_Image* PageOf(const c_Glyph* glyph) const;

    Array<c_Image*> pages;
    int pageCount = 0;
    int firstChar = 0;
    float lineHeight = 0;
    gc_ref<c_IntMap> glyphs;
};

// A grid font from one row of charCount equal cells; padded cells have a
// 1-pixel border. Null when the image does not load or is narrower than
// charCount pixels, or when charCount is not positive.
c_Font* LoadFont(const String& path, int firstChar, int charCount, bool padded);
// A grid font with explicit cell and glyph geometry; null when the image does
// not load or holds no whole cell in a row.
c_Font* LoadFont(const String& path, int cellWidth, int cellHeight, int glyphX, int glyphY, int glyphWidth,
                 int glyphHeight, int firstChar, int charCount);
// A font read from a description file ("common", "page" and "char" lines).
// Never null: a missing file gives a font with no pages and no glyphs.
c_Font* LoadFont(const String& path);

// Null selects the default font, loaded on first need.
void SetFont(c_Font* font);
// The summed advance of the characters that have glyphs.
float TextWidth(c_Font* font, const String& text);
// Alignments are fractions: 0 left/top, 0.5 centre, 1 right/bottom.
void DrawText(const String& text, int x, int y, float xalign, float yalign);
// Consecutive lines; the block as a whole is aligned vertically.
void DrawText(Array<String> lines, int x, int y, float xalign, float yalign);
