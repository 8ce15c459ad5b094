// One frame of the game's shape: a 192 x 416 background, 8 small sprites, 21
// grid lines, 81 tiles from one sheet and about 40 glyphs from one font page.
// Drawn through the drawing context and the batching device, and through a
// naive renderer that issues one glBegin/glEnd per primitive. Reported per
// frame: CPU time of the drawing thread up to the last GL call (the wait for
// the rasteriser at the frame's end is excluded) and GL draw calls.
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/gl_draw_count.h"
#include "graphics/context.h"
#include "graphics/device.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "host/glfw_game.h"

namespace {

constexpr int SPRITES = 8;
constexpr int LINES = 21;
constexpr int TILE_COLUMNS = 9;
constexpr int TILE_ROWS = 9;
constexpr int TILE = 20;
constexpr int GLYPH = 8;
const char32_t* const TEXT[] = {U"SCORE 0001230 HI 0009990", U"LEVEL 07", U"LINES 000042"};

}  // namespace

namespace {

// The images and the font of the frame, made in memory.
struct Scene {
    c_Image* background;
    c_Image* sprites;
    c_Image* tiles;
    c_Font* font;
};

gxtkSurface* FilledSurface(int w, int h, int argb) {
    gxtkSurface* surface = device->CreateSurface(w, h);
    Array<int> pixels(w * h);
    for (int i = 0; i < w * h; ++i) pixels[i] = argb ^ (i & 0x3F);
    device->WritePixels(surface, pixels, 0, 0, w, h, 0, w);
    return surface;
}

c_Font* GridFont() {
    c_Image* page =
        (new c_Image)->Init(FilledSurface(96 * GLYPH, GLYPH, static_cast<int>(0xFFFFFFFFu)), 1, 0);
    c_IntMap* glyphs = new c_IntMap;
    for (int i = 0; i < 96; ++i) {
        glyphs->Insert(32 + i, new c_Glyph(0, 32 + i, 1 + i * GLYPH, 1, GLYPH - 2, GLYPH - 2, GLYPH - 2));
    }
    return new c_Font(Array<c_Image*>{page}, 1, glyphs, 32, GLYPH - 2);
}

Scene& TheScene() {
    static Scene scene = [] {
        if (!glfwInit()) std::abort();
        VxGlfwGame* host = new VxTalvexGame;
        host->OpenWindow(GAME_WINDOW_WIDTH, GAME_WINDOW_HEIGHT, GAME_WINDOW_FLAGS);
        host->SetSwapInterval(0);
        InitGraphicsGlobals();
        SetGraphicsDevice(new gxtkGraphics);
        Scene s;
        s.background = (new c_Image)->Init(FilledSurface(192, 416, static_cast<int>(0xFF203040u)), 1, 0);
        s.sprites = (new c_Image)
                        ->Init(FilledSurface(16 * SPRITES, 16, static_cast<int>(0xC0FF8000u)), SPRITES,
                               c_Image::CenterHandle);
        s.tiles = (new c_Image)->Init(FilledSurface(6 * TILE, TILE, static_cast<int>(0xFF00A0FFu)), 6, 0);
        s.font = GridFont();
        SetFont(s.font);
        return s;
    }();
    return scene;
}

void DrawFrameThroughContext(const Scene& s) {
    device->BeginRender();
    BeginRender();
    Clear(0, 0, 0);
    DrawImage(s.background, 24, 32, 0);
    for (int i = 0; i < SPRITES; ++i)
        DrawImage(s.sprites, 30.0f + 24 * i, 16, static_cast<float>(i * 10), 1, 1, i);
    SetColor(80, 80, 120);
    for (int i = 0; i < LINES; ++i) {
        float x = 24.0f + 9.6f * i;
        DrawLine(x, 32, x, 448);
    }
    SetColor(255, 255, 255);
    for (int row = 0; row < TILE_ROWS; ++row) {
        for (int column = 0; column < TILE_COLUMNS; ++column) {
            DrawImage(s.tiles, 30.0f + TILE * column, 100.0f + TILE * row, (row + column) % 6);
        }
    }
    for (int i = 0; i < 3; ++i) DrawText(String(TEXT[i]), 120, 456 + 8 * (i % 2), 0.5f, 0);
    EndRender();
    device->EndRender();
}

// The naive renderer: the same primitives, each in its own glBegin/glEnd.
struct NaiveTexture {
    GLuint name;
    float width, height;
};

NaiveTexture UploadNaive(gxtkSurface* surface) {
    NaiveTexture texture{0, static_cast<float>(surface->width), static_cast<float>(surface->height)};
    glGenTextures(1, &texture.name);
    glBindTexture(GL_TEXTURE_2D, texture.name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, surface->width, surface->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 surface->data);
    return texture;
}

void NaiveQuad(const NaiveTexture& t, float x, float y, float sx, float sy, float w, float h) {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, t.name);
    glBegin(GL_QUADS);
    glTexCoord2f(sx / t.width, sy / t.height);
    glVertex2f(x, y);
    glTexCoord2f((sx + w) / t.width, sy / t.height);
    glVertex2f(x + w, y);
    glTexCoord2f((sx + w) / t.width, (sy + h) / t.height);
    glVertex2f(x + w, y + h);
    glTexCoord2f(sx / t.width, (sy + h) / t.height);
    glVertex2f(x, y + h);
    glEnd();
    ++gl_draw_calls;
    glDisable(GL_TEXTURE_2D);
}

void DrawFrameNaively(const Scene& s) {
    static NaiveTexture background = UploadNaive(s.background->surface);
    static NaiveTexture sprites = UploadNaive(s.sprites->surface);
    static NaiveTexture tiles = UploadNaive(s.tiles->surface);
    static NaiveTexture font = UploadNaive(s.font->pages[0]->surface);
    // Like the device, it follows the window's size every frame.
    int width = 0, height = 0, framebuffer_width = 0, framebuffer_height = 0;
    glfwGetWindowSize(gxtkHostWindow(), &width, &height);
    glfwGetFramebufferSize(gxtkHostWindow(), &framebuffer_width, &framebuffer_height);
    glViewport(0, 0, framebuffer_width, framebuffer_height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4ub(255, 255, 255, 255);
    NaiveQuad(background, 24, 32, 0, 0, 192, 416);
    for (int i = 0; i < SPRITES; ++i) {
        glPushMatrix();
        glTranslatef(30.0f + 24 * i, 16, 0);
        glRotatef(static_cast<float>(-i * 10), 0, 0, 1);
        NaiveQuad(sprites, -8, -8, 16.0f * i, 0, 16, 16);
        glPopMatrix();
    }
    glColor4ub(80, 80, 120, 255);
    for (int i = 0; i < LINES; ++i) {
        float x = 24.0f + 9.6f * i + 0.5f;
        glBegin(GL_LINES);
        glVertex2f(x, 32.5f);
        glVertex2f(x, 448.5f);
        glEnd();
        ++gl_draw_calls;
    }
    glColor4ub(255, 255, 255, 255);
    for (int row = 0; row < TILE_ROWS; ++row) {
        for (int column = 0; column < TILE_COLUMNS; ++column) {
            NaiveQuad(tiles, 30.0f + TILE * column, 100.0f + TILE * row,
                      static_cast<float>(TILE * ((row + column) % 6)), 0, TILE, TILE);
        }
    }
    for (int i = 0; i < 3; ++i) {
        String text(TEXT[i]);
        float x = 120 - text.Length() * (GLYPH - 2) * 0.5f;
        for (int c = 0; c < text.Length(); ++c) {
            NaiveQuad(font, x + c * (GLYPH - 2), 456.0f + 8 * (i % 2), 1.0f + (text[c] - 32) * GLYPH, 1,
                      GLYPH - 2, GLYPH - 2);
        }
    }
}

template <void (*draw)(const Scene&)>
void BM_Frame(benchmark::State& state) {
    Scene& scene = TheScene();
    draw(scene);
    glFinish();
    long calls = 0;
    for (auto _ : state) {
        gl_draw_calls = 0;
        draw(scene);
        calls = gl_draw_calls;
        // Each iteration is one whole frame, but the time the drawing thread
        // waits for the rasteriser is not the renderer's work: the wait is
        // left out, so the figures compare what each renderer costs the CPU.
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["draw_calls"] = static_cast<double>(calls);
}

BENCHMARK(BM_Frame<DrawFrameThroughContext>)->Name("frame/context_and_batching_device");
BENCHMARK(BM_Frame<DrawFrameNaively>)->Name("frame/naive_begin_end");

}  // namespace
