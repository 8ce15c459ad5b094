// The font-description parser through the real loader: the input is the
// description file; page names ending in ".png" load as stand-in images, any
// other page fails. Whatever the file says, every glyph the font hands out is
// either drawable from a real page or has no page at all, and the input's own
// text measures and draws with the font (through a device whose draws go
// nowhere) without overflowing anything.
#include <cstdlib>

#include "graphics/context.h"
#include "graphics/font.h"
#include "tests/fuzz/fuzz_entry.h"
#include "tests/fuzz/fuzz_host.h"

namespace {

constexpr char DESCRIPTION_FILE[] = "font.txt";

void require(bool condition) {
    if (!condition) std::abort();
}

// Every character of the description is also looked up as a glyph code, so
// codes the file defines are met as often as codes it does not.
void check_glyphs(c_Font* font, const String& text) {
    for (int i = 0; i < text.Length(); ++i) {
        c_Glyph* glyph = font->GetGlyph(text[i]);
        if (!glyph) continue;
        c_Image* page = font->PageOf(glyph);
        if (!page) continue;
        require(page->surface && page->frames.Length() > 0);
        require(glyph->page >= 0 && glyph->page < font->pages.Length());
    }
}

void draw_text(c_Font* font, const String& text) {
    BeginRender();
    SetFont(font);
    DrawText(text, 0, 0, 0.5f, 0.5f);
    DrawText(text.Split(String(U"\n")), 0, 0, 1, 1);
    EndRender();
}

}  // namespace

int FuzzFontDescription(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    FuzzHost& host = FuzzHost::Instance();
    host.SetStandInPages(true);
    host.WriteDataFile(DESCRIPTION_FILE, data, size);
    c_Font* font = LoadFont(String(U"font.txt"));
    require(font != nullptr);
    require(font->pages.Length() >= 0 && font->pages.Length() <= 256);
    String text = String::DecodeBytes(data, static_cast<int>(size));
    check_glyphs(font, text);
    draw_text(font, text);
    host.SetStandInPages(false);
    host.CollectGarbage();
    return 0;
}

VX_FUZZ_ENTRY(FuzzFontDescription)
