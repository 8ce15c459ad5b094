#include "graphics/font.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "graphics/context.h"
#include "graphics/default_font_file.h"
#include "host/data_path.h"
#include "host/game.h"

namespace {

// More pages than any real font uses; a larger "pages=" value is taken as
// this many, so a corrupt file cannot demand a huge allocation.
constexpr int MAX_FONT_PAGES = 256;
// Glyph geometry and line heights beyond this fit no real page (textures are
// far smaller), so a file stating one is corrupt. Kept this small, the
// values add up without overflow: a glyph's corner plus its size, and a pen
// (64 bits) over the advances of any text.
constexpr int MAX_FONT_METRIC = 1 << 16;
// Pens start at a float position; one beyond this is far off any screen.
constexpr float MAX_PEN_START = 1e15f;
constexpr int DEFAULT_FONT_FIRST_CHAR = 32;
constexpr int DEFAULT_FONT_CHAR_COUNT = 96;

// What a description file has declared so far, line by line.
struct FontDescription {
    String directory;
    Array<c_Image*> pages;
    int pageCount = 0;
    int nextPage = 0;
    float lineHeight = 0;
    c_IntMap* glyphs = new c_IntMap;
};

c_Image* load_page(const String& path) { return LoadImage(path, DefaultFlags); }

bool metric_in_range(int value) { return value >= -MAX_FONT_METRIC && value <= MAX_FONT_METRIC; }

bool glyph_in_range(const c_Glyph* glyph) {
    const int metrics[] = {glyph->x,       glyph->y,       glyph->width,   glyph->height,
                           glyph->xoffset, glyph->yoffset, glyph->xadvance};
    return std::all_of(std::begin(metrics), std::end(metrics), metric_in_range);
}

// The value of the "key=" token, or fallback when the line has none. Keys
// include their "=", so "x=" never matches "xoffset=".
int token_value(const Array<String>& tokens, const String& key, int fallback) {
    for (const String& token : tokens) {
        if (token.StartsWith(key)) return token.Split(String(U"="))[1].ToInt();
    }
    return fallback;
}

// The text after "file=", without quotes; names with spaces were already cut
// at the space by the tokenizer.
String page_file_name(const Array<String>& tokens) {
    for (const String& token : tokens) {
        if (!token.StartsWith(String(U"file="))) continue;
        String name = token.Slice(5).Trim();
        if (name.StartsWith(String(U"\""))) name = name.Slice(1, name.Length() - 1);
        return name.Trim();
    }
    return String();
}

// A line height out of range reads as none.
void read_common_line(FontDescription& font, const Array<String>& tokens) {
    int line_height = token_value(tokens, String(U"lineHeight="), 0);
    font.lineHeight = metric_in_range(line_height) ? static_cast<float>(line_height) : 0;
    int declared = token_value(tokens, String(U"pages="), 0);
    font.pageCount = std::clamp(declared, 0, MAX_FONT_PAGES);
    font.pages = gc_mark_new(Array<c_Image*>(font.pageCount));
}

void read_page_line(FontDescription& font, const Array<String>& tokens) {
    bool has_file = std::any_of(tokens.begin(), tokens.end(),
                                [](const String& token) { return token.StartsWith(String(U"file=")); });
    if (!has_file) return;
    int index = font.nextPage++;
    // A page beyond the declared count has nowhere to go.
    if (index >= font.pages.Length()) return;
    font.pages[index] = load_page(font.directory + page_file_name(tokens));
}

void read_char_line(FontDescription& font, const Array<String>& tokens) {
    c_Glyph* glyph = new c_Glyph;
    glyph->id = token_value(tokens, String(U"id="), 0);
    glyph->x = token_value(tokens, String(U"x="), 0);
    glyph->y = token_value(tokens, String(U"y="), 0);
    glyph->width = token_value(tokens, String(U"width="), 0);
    glyph->height = token_value(tokens, String(U"height="), 0);
    glyph->xoffset = token_value(tokens, String(U"xoffset="), 0);
    glyph->yoffset = token_value(tokens, String(U"yoffset="), 0);
    glyph->xadvance = token_value(tokens, String(U"xadvance="), 0);
    glyph->page = token_value(tokens, String(U"page="), 0);
    // A glyph out of range is no definition; the first definition of a code wins.
    if (glyph_in_range(glyph)) font.glyphs->Insert(glyph->id, glyph);
}

void read_description_line(FontDescription& font, const String& raw_line) {
    String line = raw_line.Trim();
    if (line.Length() == 0 || line.StartsWith(String(U"info")) || line.StartsWith(String(U"padding"))) return;
    Array<String> tokens = line.Split(String(U" "));
    if (line.StartsWith(String(U"common"))) read_common_line(font, tokens);
    if (line.StartsWith(String(U"page"))) read_page_line(font, tokens);
    if (!line.StartsWith(String(U"chars")) && line.StartsWith(String(U"char"))) read_char_line(font, tokens);
}

Array<String> split_lines(const String& text) {
    Array<String> lines = text.Split(String(U"\r\n"));
    if (lines.Length() < 2) lines = text.Split(String(U"\n"));
    return lines;
}

String description_file(const String& path) {
    return path.ToLower().Find(String(U".txt")) > 0 ? path : path + String(U".txt");
}

String directory_of(const String& path) { return path.Slice(0, path.FindLast(String(U"/")) + 1); }

c_Font* grid_font(c_Image* image, c_IntMap* glyphs, int firstChar, float lineHeight) {
    return new c_Font(gc_mark_new(Array<c_Image*>{image}), 1, glyphs, firstChar, lineHeight);
}

// Pens run in 64 bits: a long text adds up many advances.
using Pen = int64_t;

// Draws one line of text with its pen starting at (pen_x, pen_y).
void draw_line(c_Font* font, const String& text, Pen pen_x, Pen pen_y) {
    for (int i = 0; i < text.Length(); ++i) {
        const c_Glyph* glyph = font->GetGlyph(text[i]);
        if (!glyph) continue;
        if (c_Image* page = font->PageOf(glyph)) {
            const c_Frame* first = page->frames[0];
            ValidateMatrix();
            renderDevice->DrawSurfaceRect(
                page->surface, static_cast<float>(pen_x + glyph->xoffset) - page->handleX,
                static_cast<float>(pen_y + glyph->yoffset) - page->handleY, glyph->x + first->x,
                glyph->y + first->y, glyph->width, glyph->height);
        }
        pen_x += glyph->xadvance;
    }
}

Pen pen_at(float position) { return static_cast<Pen>(std::clamp(position, -MAX_PEN_START, MAX_PEN_START)); }

Pen aligned(int position, float extent, float align) {
    return pen_at(static_cast<float>(position) - align * extent);
}

}  // namespace

c_Font::c_Font() : glyphs(new c_IntMap) {}

c_Font::c_Font(Array<c_Image*> font_pages, int font_page_count, c_IntMap* font_glyphs, int font_first_char,
               float font_line_height)
    : pages(font_pages),
      pageCount(font_page_count),
      firstChar(font_first_char),
      lineHeight(font_line_height),
      glyphs(font_glyphs) {}

void c_Font::mark() {
    pages.enqueue_buffer();
    gc_enqueue(glyphs);
    Object::mark();
}

c_Image* c_Font::PageOf(const c_Glyph* glyph) const {
    if (glyph->page < 0 || glyph->page >= pages.Length()) return nullptr;
    c_Image* page = pages[glyph->page];
    if (!page || !page->surface || page->frames.Length() == 0) return nullptr;
    return page;
}

c_Font* LoadFont(const String& path, int firstChar, int charCount, bool padded) {
    c_Image* image = load_page(path);
    if (!image || charCount <= 0) return nullptr;
    int cell_width = image->Width() / charCount;
    if (cell_width <= 0) return nullptr;
    int per_row = image->Width() / cell_width;
    int border = padded ? 1 : 0;
    int glyph_width = cell_width - 2 * border;
    int glyph_height = image->Height() - 2 * border;
    c_IntMap* glyphs = new c_IntMap;
    for (int i = 0; i < charCount; ++i) {
        int x = border + (i % per_row) * cell_width;
        int y = border + (i / per_row) * image->Height();
        glyphs->Insert(firstChar + i,
                       new c_Glyph(0, firstChar + i, x, y, glyph_width, glyph_height, glyph_width));
    }
    return grid_font(image, glyphs, firstChar, static_cast<float>(glyph_height));
}

c_Font* LoadFont(const String& path, int cellWidth, int cellHeight, int glyphX, int glyphY, int glyphWidth,
                 int glyphHeight, int firstChar, int charCount) {
    c_Image* image = load_page(path);
    if (!image || cellWidth <= 0) return nullptr;
    int per_row = image->Width() / cellWidth;
    if (per_row <= 0) return nullptr;
    c_IntMap* glyphs = new c_IntMap;
    for (int i = 0; i < charCount; ++i) {
        int x = (i % per_row) * cellWidth + glyphX;
        int y = (i / per_row) * cellHeight + glyphY;
        glyphs->Insert(firstChar + i,
                       new c_Glyph(0, firstChar + i, x, y, glyphWidth, glyphHeight, glyphWidth));
    }
    return grid_font(image, glyphs, firstChar, static_cast<float>(glyphHeight));
}

c_Font* LoadFont(const String& path) {
    FontDescription font;
    font.directory = directory_of(path);
    String text = vx_game->LoadTextFile(FixDataPath(description_file(path)));
    for (const String& line : split_lines(text)) read_description_line(font, line);
    return new c_Font(font.pages, font.pageCount, font.glyphs, -1, font.lineHeight);
}

void SetFont(c_Font* font) {
    c_GraphicsContext* c = context;
    if (!font) {
        if (!c->defaultFont) {
            c->defaultFont = LoadFont(String::From8Bit(DEFAULT_FONT_FILE), DEFAULT_FONT_FIRST_CHAR,
                                      DEFAULT_FONT_CHAR_COUNT, true);
        }
        font = c->defaultFont;
    }
    c->font = font;
}

float TextWidth(c_Font* font, const String& text) {
    float width = 0;
    for (int i = 0; i < text.Length(); ++i) {
        if (const c_Glyph* glyph = font->GetGlyph(text[i])) width += static_cast<float>(glyph->xadvance);
    }
    return width;
}

void DrawText(const String& text, int x, int y, float xalign, float yalign) {
    c_Font* font = context->font;
    if (!font) return;
    draw_line(font, text, aligned(x, TextWidth(font, text), xalign), aligned(y, font->lineHeight, yalign));
}

void DrawText(Array<String> lines, int x, int y, float xalign, float yalign) {
    c_Font* font = context->font;
    if (lines.Length() == 0 || !font) return;
    Pen pen_y =
        pen_at(static_cast<float>(y) - yalign * font->lineHeight * static_cast<float>(lines.Length()));
    for (const String& line : lines) {
        draw_line(font, line, aligned(x, TextWidth(font, line), xalign), pen_y);
        pen_y = pen_at(static_cast<float>(pen_y) + font->lineHeight);
    }
}
