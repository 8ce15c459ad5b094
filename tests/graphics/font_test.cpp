/*
 * Tests font loading and text drawing against a real GL window, using three kinds of font: grid
 * fonts cut from an image, fonts read from text description files, and fonts built by hand. Each
 * test writes its own image or description into the fixture directory and then loads it with
 * LoadFont. Geometry checks go through BoxOf, which flattens a glyph into a comparable GlyphBox.
 * Drawing checks read the vertices the device batched, four per drawn glyph, or read a window
 * pixel. Every test runs inside the render pass that GlTest opens.
 */
#include "graphics/font.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/graphics/gl_window.h"
#include "tests/graphics/image_fixtures.h"

namespace {

// A plain copy of a glyph's geometry, so EXPECT_EQ can compare it whole and print it on failure.
struct GlyphBox {
    int page, x, y, width, height, xadvance, xoffset, yoffset;
    bool operator==(const GlyphBox&) const = default;
    friend void PrintTo(const GlyphBox& g, std::ostream* out) {
        *out << "page " << g.page << " at " << g.x << "," << g.y << " size " << g.width << "x" << g.height
             << " advance " << g.xadvance << " offset " << g.xoffset << "," << g.yoffset;
    }
};

GlyphBox BoxOf(c_Font* font, int code) {
    const c_Glyph* g = font->GetGlyph(code);
    // A missing glyph becomes page -99, which no expected box in these tests uses, so it never
    // compares equal.
    if (!g) return {-99, 0, 0, 0, 0, 0, 0, 0};
    return {g->page, g->x, g->y, g->width, g->height, g->xadvance, g->xoffset, g->yoffset};
}

String Path(const std::string& name) { return String::From8Bit((FixtureDirectory() + "/" + name).c_str()); }

String WhitePng(const std::string& name, int w, int h) {
    // Four bytes per pixel make the page RGBA white, so drawn glyphs show the current color.
    return WriteSolidPng(name, w, h, {255, 255, 255, 255});
}

class FontTest : public GlTest {};

TEST_F(FontTest, DefaultFontGeometry) {
    // 96 cells across 768 pixels make each cell 8 wide. With padding on, each glyph is the 6x6
    // inside its 8x8 cell at (1,1) and advances 6, so code 33 starts at x 9 and code 127, cell 95,
    // at x 761.
    c_Font* font = LoadFont(WhitePng("grid768.png", 768, 8), 32, 96, true);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(BoxOf(font, 32), (GlyphBox{0, 1, 1, 6, 6, 6, 0, 0}));
    EXPECT_EQ(BoxOf(font, 33), (GlyphBox{0, 9, 1, 6, 6, 6, 0, 0}));
    EXPECT_EQ(BoxOf(font, 127), (GlyphBox{0, 1 + 8 * 95, 1, 6, 6, 6, 0, 0}));
    // Codes below the first character, or at or past first plus count, have no glyph.
    EXPECT_EQ(font->GetGlyph(31), nullptr);
    EXPECT_EQ(font->GetGlyph(128), nullptr);
    EXPECT_EQ(font->LineHeight(), 6);
    EXPECT_EQ(font->firstChar, 32);
    EXPECT_EQ(font->pageCount, 1);
    EXPECT_EQ(font->pages.Length(), 1);
}

TEST_F(FontTest, ExplicitGridWrapsRows) {
    // The cells are 10x12 with an 8x9 glyph at offset (1,2), covering five codes from 65; a
    // 30-pixel row holds three cells.
    c_Font* font = LoadFont(WhitePng("grid30.png", 30, 24), 10, 12, 1, 2, 8, 9, 65, 5);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(BoxOf(font, 65), (GlyphBox{0, 1, 2, 8, 9, 8, 0, 0}));
    EXPECT_EQ(BoxOf(font, 67), (GlyphBox{0, 21, 2, 8, 9, 8, 0, 0}));
    // Code 68 is the fourth cell, so it wraps to the second row at y 2 + 12 = 14.
    EXPECT_EQ(BoxOf(font, 68), (GlyphBox{0, 1, 14, 8, 9, 8, 0, 0}));
    EXPECT_EQ(font->LineHeight(), 9);
}

TEST_F(FontTest, GridGeometryThatWouldDivideByZeroGivesNoFont) {
    String path = WhitePng("grid50.png", 50, 8);
    // A zero or negative character count would be divided into the width.
    EXPECT_EQ(LoadFont(path, 32, 0, true), nullptr);
    EXPECT_EQ(LoadFont(path, 32, -3, true), nullptr);
    // 50 / 96 rounds the cell width down to 0.
    EXPECT_EQ(LoadFont(path, 32, 96, true), nullptr) << "narrower than the character count";
    EXPECT_EQ(LoadFont(path, 0, 8, 0, 0, 8, 8, 32, 10), nullptr);
    // A 64-pixel cell in a 50-pixel image leaves zero cells per row to divide by.
    EXPECT_EQ(LoadFont(path, 64, 8, 0, 0, 8, 8, 32, 10), nullptr) << "no whole cell in a row";
    EXPECT_EQ(LoadFont(Path("no_such_font.png"), 32, 96, true), nullptr);
}

// The default font comes from the data directory beside the executable.
TEST_F(FontTest, SetFontOfNullLoadsTheDefaultFontOnce) {
    char exe[4096];
    // readlink does not terminate the name, so the string is built from its length, and one byte
    // is left spare.
    ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(length, 0);
    std::string directory(exe, static_cast<size_t>(length));
    directory = directory.substr(0, directory.rfind('/')) + "/data";
    // The result is not checked, so an existing directory is fine.
    mkdir(directory.c_str(), 0755);
    std::vector<unsigned char> white(768 * 8 * 4, 255);
    // This is the same 768x8 grid as in DefaultFontGeometry, hence the line height of 6 below.
    stbi_write_png((directory + "/glint_font.png").c_str(), 768, 8, 4, white.data(), 768 * 4);

    // A null font selects the default, which is loaded from that file and kept in defaultFont.
    SetFont(nullptr);
    c_Font* font = context->font;
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font, context->defaultFont.get());
    EXPECT_EQ(font->LineHeight(), 6);
    c_Font* other = LoadFont(WhitePng("other.png", 96, 8), 32, 96, false);
    SetFont(other);
    EXPECT_EQ(context->font.get(), other);
    // Selecting null a second time returns the same font object instead of loading it again.
    SetFont(nullptr);
    EXPECT_EQ(context->font.get(), font);
}

// A one-page font with 'A' (advance 10) and 'B' (advance 12), no 'C'.
c_Font* TwoGlyphFont(float line_height) {
    c_Image* page = LoadImage(WhitePng("page.png", 32, 32), 0);
    c_IntMap* glyphs = new c_IntMap;
    glyphs->Insert('A', new c_Glyph(0, 'A', 0, 0, 8, 8, 10));
    glyphs->Insert('B', new c_Glyph(0, 'B', 8, 0, 8, 8, 12));
    return new c_Font(Array<c_Image*>{page}, 1, glyphs, -1, line_height);
}

TEST_F(FontTest, TextWidthSumsTheAdvancesOfKnownCharacters) {
    c_Font* font = TwoGlyphFont(16);
    // 10 + 12 = 22; the unknown 'C' adds nothing, and an empty string measures 0.
    EXPECT_EQ(TextWidth(font, String(U"AB")), 22);
    EXPECT_EQ(TextWidth(font, String(U"ACB")), 22);
    EXPECT_EQ(TextWidth(font, String()), 0);
}

TEST_F(FontTest, AlignmentMovesThePenStart) {
    SetFont(TwoGlyphFont(16));
    // A width of 22 and a line height of 16 at half alignment move the start to 100 - 11 = 89 and
    // 50 - 8 = 42. Only two quads are drawn because 'C' is skipped, and 'B' starts at 89 + 10 =
    // 99.
    DrawText(String(U"ACB"), 100, 50, 0.5f, 0.5f);
    const gxtkVertex* v = Device()->vertices;
    ASSERT_EQ(Device()->vertCount, 8);
    EXPECT_EQ(std::make_pair(v[0].x, v[0].y), std::make_pair(89.0f, 42.0f));
    EXPECT_EQ(std::make_pair(v[4].x, v[4].y), std::make_pair(99.0f, 42.0f));
}

TEST_F(FontTest, LinesAreAlignedAsOneBlock) {
    SetFont(TwoGlyphFont(16));
    // The two lines form a block 32 high, so its top is 50 - 32 = 18. Each line is right-aligned
    // by its own width: 'AB' starts at 100 - 22 = 78, and the second line's 'A', the third quad,
    // starts at 100 - 10 = 90 with y 18 + 16 = 34.
    DrawText(Array<String>{String(U"AB"), String(U"A")}, 100, 50, 1, 1);
    const gxtkVertex* v = Device()->vertices;
    ASSERT_EQ(Device()->vertCount, 12);
    EXPECT_EQ(std::make_pair(v[0].x, v[0].y), std::make_pair(78.0f, 18.0f));
    EXPECT_EQ(std::make_pair(v[8].x, v[8].y), std::make_pair(90.0f, 34.0f));
}

TEST_F(FontTest, TextFromOnePageDrawsAsOneBatch) {
    SetFont(TwoGlyphFont(16));
    SetColor(255, 0, 0);
    // Six glyphs from one page stay batched as 24 vertices. The point (12,12) falls inside the
    // first 'A', which spans 10..18, and the white page shows the red color.
    DrawText(String(U"ABABAB"), 10, 10, 0, 0);
    EXPECT_EQ(Device()->vertCount, 24);
    EXPECT_EQ(Pixel(12, 12), 0xFF0000);
}

TEST_F(FontTest, NoFontDrawsNothing) {
    // The font is cleared directly, because SetFont(nullptr) would load the default font instead.
    context->font = nullptr;
    DrawText(String(U"AB"), 0, 0, 0, 0);
    DrawText(Array<String>{String(U"AB")}, 0, 0, 0, 0);
    EXPECT_EQ(Device()->vertCount, 0);
}

// Description files, each written with the page images it names.
class FontFileTest : public FontTest {
protected:
    c_Font* Load(const std::string& name, const std::string& text) {
        WriteTextFile(name, text);
        // Called with only a path, LoadFont reads a description file.
        return LoadFont(Path(name));
    }
    void SetUp() override {
        FontTest::SetUp();
        // The page images that the descriptions name are written before each test.
        WhitePng("p0.png", 64, 64);
        WhitePng("p1.png", 64, 64);
    }
};

TEST_F(FontFileTest, TwoPagesAndTheirGlyphs) {
    // Lines end in CR LF, and page file names are read whether quoted or bare.
    c_Font* font =
        Load("two.fnt.txt",
             "info face=\"x\" size=8\r\n"
             "common lineHeight=11 base=9 scaleW=64 scaleH=64 pages=2 packed=0\r\n"
             "page id=0 file=\"p0.png\"\r\n"
             "page id=1 file=p1.png\r\n"
             "chars count=2\r\n"
             "char id=65 x=1 y=2 width=3 height=4 xoffset=-1 yoffset=5 xadvance=6 page=0 chnl=15\r\n"
             "char id=66 x=7 y=8 width=9 height=10 xoffset=2 yoffset=-3 xadvance=12 page=1 chnl=15\r\n");
    EXPECT_EQ(font->LineHeight(), 11);
    EXPECT_EQ(font->pageCount, 2);
    // A font read from a description has a first character of -1.
    EXPECT_EQ(font->firstChar, -1);
    ASSERT_EQ(font->pages.Length(), 2);
    EXPECT_NE(font->pages[0], nullptr);
    EXPECT_NE(font->pages[1], nullptr);
    EXPECT_EQ(BoxOf(font, 65), (GlyphBox{0, 1, 2, 3, 4, 6, -1, 5}));
    EXPECT_EQ(BoxOf(font, 66), (GlyphBox{1, 7, 8, 9, 10, 12, 2, -3}));
    SetFont(font);
    DrawText(String(U"AB"), 0, 0, 0, 0);
    // After drawing, the device holds the surface of page 1, which is the page of the last glyph,
    // 'B'.
    EXPECT_EQ(Device()->primSurface.get(), font->pages[1]->surface.get())
        << "the second glyph came from page 1";
}

TEST_F(FontFileTest, TokensAreFoundInAnyOrderAndOnAnyLine) {
    // Keys may come in any order, and a missing key reads as 0. '+3' reads as 3, '2x' as 2, and
    // 'height= 4', with its space, as 0. Only lines starting with the word char define glyphs, so
    // the padding and chars lines add none. The page line fills pages[0] even though it says id=5.
    c_Font* font = Load("odd.txt",
                        "char xoffset=7 x=3 page=0 id=70 xadvance=4\n"
                        "padding=1,1,1,1 id=99\n"
                        "\n"
                        "   common pages=1 lineHeight=9   \n"
                        "page file=p0.png id=5\n"
                        "chars id=71 x=1\n"
                        "char id=72 y=+3 width=2x height= 4\n");
    EXPECT_EQ(BoxOf(font, 70), (GlyphBox{0, 3, 0, 0, 0, 4, 7, 0}));
    EXPECT_EQ(BoxOf(font, 72), (GlyphBox{0, 0, 3, 2, 0, 0, 0, 0}));
    EXPECT_EQ(font->GetGlyph(71), nullptr) << "a chars line defines nothing";
    EXPECT_EQ(font->GetGlyph(99), nullptr);
    EXPECT_EQ(font->LineHeight(), 9);
    ASSERT_EQ(font->pages.Length(), 1);
    EXPECT_NE(font->pages[0], nullptr);
}

TEST_F(FontFileTest, TheFirstDefinitionOfACodeWins) {
    c_Font* font = Load("dup.txt",
                        "common lineHeight=8 pages=1\n"
                        "char id=65 x=1 xadvance=5\n"
                        "char id=65 x=2 xadvance=9\n");
    // The second line for code 65 is ignored.
    EXPECT_EQ(BoxOf(font, 65).x, 1);
    EXPECT_EQ(BoxOf(font, 65).xadvance, 5);
}

TEST_F(FontFileTest, GlyphsOnMissingOrUndeclaredPagesAreMeasuredButNotDrawn) {
    // The output from loading, with one page file absent, is captured so it stays out of the test
    // log.
    testing::internal::CaptureStdout();
    c_Font* font = Load("holes.txt",
                        "common lineHeight=8 pages=2\n"
                        "page id=0 file=p0.png\n"
                        "page id=1 file=absent.png\n"
                        "page id=2 file=p1.png\n"
                        "page id=3 file=p1.png\n"
                        "char id=65 width=4 height=4 xadvance=5 page=0\n"
                        "char id=66 width=4 height=4 xadvance=6 page=1\n"
                        "char id=67 width=4 height=4 xadvance=7 page=2\n"
                        "char id=68 width=4 height=4 xadvance=8 page=-1\n"
                        "char id=69 width=4 height=4 xadvance=9 page=1000000\n");
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(font->pages.Length(), 2) << "page lines beyond the declared count are ignored";
    EXPECT_EQ(font->pages[1], nullptr);
    SetFont(font);
    // Every glyph is measured whatever its page: 5 + 6 + 7 + 8 + 9 = 35.
    EXPECT_EQ(TextWidth(font, String(U"ABCDE")), 35);
    // Only 'A', on the loaded page 0, is drawn. B's page failed to load, C's page 2 is past the
    // declared count, and -1 and 1000000 are out of range. 'A' starts after 6 + 7 + 8 + 9 = 30.
    DrawText(String(U"BCDEA"), 0, 0, 0, 0);
    ASSERT_EQ(Device()->vertCount, 4);
    EXPECT_EQ(Device()->vertices[0].x, 30) << "the skipped glyphs still advance the pen";
}

TEST_F(FontFileTest, PagesWithoutACommonLineHaveNowhereToGo) {
    c_Font* font = Load("nocommon.txt",
                        "page id=0 file=p0.png\n"
                        "char id=65 width=4 height=4 xadvance=5\n");
    // Without a common line the page count stays 0, so the page line is dropped and the glyph has
    // no page to draw from.
    EXPECT_EQ(font->pages.Length(), 0);
    EXPECT_EQ(font->pageCount, 0);
    SetFont(font);
    DrawText(String(U"A"), 0, 0, 0, 0);
    EXPECT_EQ(Device()->vertCount, 0);
}

TEST_F(FontFileTest, AHugePageCountIsCapped) {
    c_Font* font = Load("huge.txt", "common lineHeight=8 pages=2000000000\n");
    // Page slots are capped at 256, and a negative count gives none.
    EXPECT_EQ(font->pages.Length(), 256);
    font = Load("negative.txt", "common lineHeight=8 pages=-4\n");
    EXPECT_EQ(font->pages.Length(), 0);
}

// Values no real page can have are corrupt: a glyph stating one is no
// definition, and such a line height reads as none.
TEST_F(FontFileTest, GeometryOutOfRangeDefinesNoGlyph) {
    // Each key is tried with each value. 65537 and -65537 lie just past 65536, which the later
    // tests show is accepted.
    for (const char* key : {"x", "y", "width", "height", "xoffset", "yoffset", "xadvance"}) {
        for (const char* value : {"2147483647", "-2147483648", "65537", "-65537"}) {
            std::string line = std::string("char id=65 ") + key + "=" + value + "\n";
            SCOPED_TRACE(line);
            c_Font* font =
                Load("range.txt", "common lineHeight=8 pages=1\n" + line + "char id=65 xadvance=3\n");
            EXPECT_EQ(BoxOf(font, 65).xadvance, 3) << "the next definition is the first valid one";
        }
    }
    // A line height of 2147483647 reads as 0, while 65536 is kept.
    EXPECT_EQ(Load("tall.txt", "common lineHeight=2147483647 pages=1\n")->lineHeight, 0);
    EXPECT_EQ(Load("edge.txt", "common lineHeight=65536 pages=1\n")->lineHeight, 65536);
}

// The largest advances and offsets a glyph may have, over a text long enough
// that an int pen would overflow.
TEST_F(FontFileTest, LongTextsOfTheLargestGlyphsKeepTheirPositions) {
    // Every value is 65536, the largest that is accepted, on a page 64 pixels wide.
    c_Font* font = Load("wide.txt",
                        "common lineHeight=65536 pages=1\n"
                        "page id=0 file=p0.png\n"
                        "char id=65 x=65536 width=65536 height=4 xoffset=65536 xadvance=65536\n");
    SetFont(font);
    String text = String(U"A");
    // Sixteen doublings give 65536 characters, so the width is 65536 x 65536 = 2^32, beyond any
    // int.
    for (int i = 0; i < 16; ++i) text = text + text;
    EXPECT_EQ(TextWidth(font, text), 65536.0f * 65536.0f);
    DrawText(text, 0, 0, 0, 0);
    const gxtkVertex* last = Device()->vertices + Device()->vertCount - 4;
    // The last glyph starts after 65535 advances plus its offset: 65535 x 65536 + 65536 = 65536 x
    // 65536.
    EXPECT_EQ(last->x, 65536.0f * 65536.0f) << "65535 advances and the offset";
    // u is the glyph's x of 65536 divided by the page width of 64.
    EXPECT_EQ(last->u, 1.0f * 65536 / 64) << "the source rectangle, in pixels of the page";
    // This call has no expectation. 40000 empty lines of height 65536 give a block height of
    // 2,621,440,000, past the int range, and bottom alignment uses that height.
    DrawText(Array<String>(40000), 0, 0, 0, 1);
}

TEST_F(FontFileTest, LineFeedOnlyFilesReadTheSame) {
    c_Font* font =
        Load("lf.txt", "common lineHeight=8 pages=1\npage id=0 file=p0.png\nchar id=65 x=3 xadvance=5\n");
    EXPECT_EQ(BoxOf(font, 65).x, 3);
    EXPECT_NE(font->pages[0], nullptr);
}

TEST_F(FontFileTest, TheDescriptionPathGetsTxtUnlessItHasIt) {
    WriteTextFile("plain.txt", "common lineHeight=5 pages=0\n");
    WriteTextFile("upper.TXT", "common lineHeight=7 pages=0\n");
    // 'plain' gains '.txt', while 'upper.TXT' keeps its ending, so the check for the extension
    // ignores case.
    EXPECT_EQ(LoadFont(Path("plain"))->LineHeight(), 5);
    EXPECT_EQ(LoadFont(Path("plain.txt"))->LineHeight(), 5);
    EXPECT_EQ(LoadFont(Path("upper.TXT"))->LineHeight(), 7);
}

TEST_F(FontFileTest, AMissingDescriptionGivesAnEmptyFont) {
    // A missing description still returns a font, with no pages, a line height of 0 and an empty
    // glyph map.
    c_Font* font = LoadFont(Path("nothing_here"));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->pages.Length(), 0);
    EXPECT_EQ(font->LineHeight(), 0);
    EXPECT_EQ(font->glyphs->root.get(), nullptr);
}

}  // namespace
