/*
 * Implements the batching renderer. Each draw call asks Reserve for room in one vertex array, and
 * Reserve flushes the array first when the kind, texture, sampling or room no longer match. Put
 * then writes the transformed position and the packed, premultiplied colour into the vertex. Flush
 * binds the texture, picks nearest or linear sampling, turns blending off for batches that are
 * wholly opaque, and has DrawBatch issue the GL calls. BeginRender reads the host's view and sets
 * the projection, viewport, letterbox scissor and blend for the frame. Blend, scissor and pixel
 * reads flush pending vertices first, while Clear discards them.
 */
#include "graphics/device.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "host/glfw_game.h"
#include "runtime/assertion.h"

namespace {

// Used to space the vertices of an oval evenly around its full turn.
constexpr float TWO_PI = 6.2831855f;
// Ovals whose segment estimate is 11 or less still get 12 vertices.
constexpr int OVAL_MIN_VERTS = 12;

// Primitive kinds below 5; larger kinds are polygons of that many vertices.
enum { KIND_POINTS = 1, KIND_LINES = 2, KIND_TRIANGLES = 3, KIND_QUADS = 4 };
// Indexed by kind 1..3; entry 0 only fills the slot so that kinds can index the table directly.
// Quads and polygons are drawn by other paths.
constexpr GLenum SIMPLE_KIND_MODES[] = {0, GL_POINTS, GL_LINES, GL_TRIANGLES};

// All three arrays point into one interleaved array, so a vertex's position, texture coordinates
// and colour sit 20 bytes after the previous vertex's.
void point_client_arrays(const gxtkVertex* vertices) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(gxtkVertex), &vertices[0].x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(gxtkVertex), &vertices[0].u);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(gxtkVertex), &vertices[0].color);
}

// The bytes R, G, B, A read as one little-endian word, as 0xAARRGGBB.
uint32_t ArgbFromRgba(uint32_t rgba) {
    // Example: the bytes R = 0x11, G = 0x22, B = 0x33, A = 0xFF read as 0xFF332211; swapping the
    // outer bytes gives 0xFF112233.
    return (rgba & 0xFF00FF00u) | (rgba & 0xFFu) << 16 | (rgba >> 16 & 0xFFu);
}

}  // namespace

GLFWwindow* gxtkHostWindow() {
    auto* host = dynamic_cast<VxGlfwGame*>(vx_game);
    return host ? host->Window() : nullptr;
}

VxGameView gxtkHostView() {
    auto* host = dynamic_cast<VxGlfwGame*>(vx_game);
    return host && host->Window() ? host->GameView() : FitGameView(0, 0, 0, 0);
}

gxtkGraphics::gxtkGraphics() {
    VxGameView host_view = gxtkHostView();
    width = host_view.width;
    height = host_view.height;
    // Each quad 4q..4q+3 becomes the triangles (0,1,2) and (0,2,3); quad 1 gives 4,5,6 and 4,6,7.
    // The highest index, 1023, fits in 16 bits.
    for (int q = 0; q < MAX_QUADS; ++q) {
        int j = 4 * q;
        uint16_t* quad = quadIndices + 6 * q;
        quad[0] = j, quad[1] = j + 1, quad[2] = j + 2;
        quad[3] = j, quad[4] = j + 2, quad[5] = j + 3;
    }
}

void gxtkGraphics::mark() {
    gc_enqueue(primSurface);
    Object::mark();
}

int gxtkGraphics::Width() { return width; }

int gxtkGraphics::Height() { return height; }

int gxtkGraphics::BeginRender() {
    // The view is read again every frame, so a resized window takes effect at the next pass.
    view = gxtkHostView();
    width = view.width;
    height = view.height;
    // The projection works in the game's units and the viewport scales them
    // by whole pixels, so a larger screen shows the same game, only bigger.
    glViewport(view.x, ViewBottom(), width * view.scale, height * view.scale);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Top and bottom are swapped so that y runs down from 0 at the top.
    glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // A line or point as thick as one of the game's pixels.
    glLineWidth(static_cast<float>(view.scale));
    glPointSize(static_cast<float>(view.scale));
    // The whole frame buffer is cleared to black for the bars, then scissored to the game area so
    // that later clears stay inside it.
    if (Letterboxed()) {
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ScissorUnits(0, 0, width, height);
    }
    point_client_arrays(vertices);
    glEnable(GL_BLEND);
    // Vertex colours already carry alpha (see UpdatePackedColor), so the source is added as it is.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    blendMode = 0;
    glDisable(GL_TEXTURE_2D);
    vertCount = 0;
    return 1;
}

int gxtkGraphics::EndRender() {
    if (vertCount > 0) Flush();
    return 0;
}

int gxtkGraphics::DiscardResources() { return 0; }

gxtkSurface* gxtkGraphics::LoadSurface(const String& path) {
    gxtkSurface* surface = new gxtkSurface;
    if (!LoadSurfaceInto(surface, path)) return nullptr;
    surface->Bind();
    return surface;
}

gxtkSurface* gxtkGraphics::CreateSurface(int surface_width, int surface_height) {
    gxtkSurface* surface = new gxtkSurface;
    surface->width = surface_width;
    surface->height = surface_height;
    surface->depth = 4;
    surface->format = GL_RGBA;
    surface->Bind();
    return surface;
}

int gxtkGraphics::LoadSurfaceInto(gxtkSurface* surface, const String& path) {
    int image_width = 0, image_height = 0, image_depth = 0;
    unsigned char* pixels = vx_game->LoadImageData(path, &image_width, &image_height, &image_depth);
    if (!pixels) return 0;
    surface->SetData(pixels, image_width, image_height, image_depth);
    return 1;
}

int gxtkGraphics::Clear(float r, float g, float b) {
    // Pending vertices are dropped unseen because the clear would cover them anyway.
    vertCount = 0;
    glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    return 0;
}

int gxtkGraphics::SetAlpha(float new_alpha) {
    alpha = new_alpha;
    UpdatePackedColor();
    return 0;
}

int gxtkGraphics::SetColor(float r, float g, float b) {
    colorR = r, colorG = g, colorB = b;
    UpdatePackedColor();
    return 0;
}

void gxtkGraphics::UpdatePackedColor() {
    auto channel = [this](float value) { return static_cast<uint32_t>(static_cast<int>(value * alpha)); };
    // Each channel, alpha included, is scaled by alpha and truncated: white at alpha 0.5 packs as
    // 0x7F7F7F7F. Red sits in the low byte, so it comes first in memory on little-endian machines.
    packedColor = channel(255.0f) << 24 | channel(colorB) << 16 | channel(colorG) << 8 | channel(colorR);
}

int gxtkGraphics::SetBlend(int mode) {
    // The pending batch must be drawn under the old blend function.
    Flush();
    blendMode = mode;
    if (mode == 1) {
        glBlendFunc(GL_ONE, GL_ONE);
    } else {
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    return 0;
}

int gxtkGraphics::SetScissor(int x, int y, int w, int h) {
    if (vertCount > 0) Flush();
    // Scissoring is dropped only when the box is the whole game area and the game fills the frame
    // buffer; on a letterboxed view the box still keeps drawing off the bars.
    if (x == 0 && y == 0 && w == Width() && h == Height() && !Letterboxed()) {
        glDisable(GL_SCISSOR_TEST);
        return 0;
    }
    ScissorUnits(x, y, w, h);
    return 0;
}

// Example: a frame buffer 600 high with y = 60, height 240 and scale 2 gives 600 − 60 − 480 = 60.
int gxtkGraphics::ViewBottom() const { return view.framebuffer_height - view.y - height * view.scale; }

bool gxtkGraphics::Letterboxed() const {
    return view.x != 0 || view.y != 0 || width * view.scale != view.framebuffer_width ||
           height * view.scale != view.framebuffer_height;
}

// GL's box counts from the bottom left in frame buffer pixels.
void gxtkGraphics::ScissorUnits(int x, int y, int w, int h) {
    int left = std::max(x, 0), top = std::max(y, 0);
    // Clipped to the game area: x = −10, w = 50 gives left 0 and right 40.
    int right = std::min(x + w, width), bottom = std::min(y + h, height);
    int s = view.scale;
    glEnable(GL_SCISSOR_TEST);
    // An empty or inverted box becomes zero size instead of a negative one.
    glScissor(view.x + left * s, ViewBottom() + (height - bottom) * s, std::max(right - left, 0) * s,
              std::max(bottom - top, 0) * s);
}

int gxtkGraphics::SetMatrix(float new_ix, float new_iy, float new_jx, float new_jy, float new_tx,
                            float new_ty) {
    ix = new_ix, iy = new_iy, jx = new_jx, jy = new_jy, tx = new_tx, ty = new_ty;
    // Put skips the multiplication entirely while this flag is false.
    transformed = !(ix == 1 && iy == 0 && jx == 0 && jy == 1 && tx == 0 && ty == 0);
    return 0;
}

// An additive batch is never treated as opaque, even at full alpha.
bool gxtkGraphics::VerticesOpaque() const { return blendMode != 1 && packedColor >> 24 == 255; }

bool gxtkGraphics::WholeMagnification() const {
    if (view.scale < 2) return false;
    if (!transformed) return true;
    auto whole = [this](float factor) {
        float pixels = std::fabs(factor) * static_cast<float>(view.scale);
        // Example: at scale 3, a factor of 2 gives 6 pixels and is sharp, while 0.5 gives 1.5 and
        // is not.
        return pixels >= 1 && pixels == std::floor(pixels);
    };
    // Any rotation or shear turns off nearest sampling.
    return iy == 0 && jx == 0 && whole(ix) && whole(jy);
}

gxtkVertex* gxtkGraphics::Reserve(int kind, int count, gxtkSurface* surface) {
    // Untextured primitives are never sharp, so magnification never splits their batches.
    bool sharp = surface && WholeMagnification();
    if (kind == primType && surface == primSurface.get() && sharp == batchSharp &&
        vertCount + count <= MAX_VERTS) {
        gxtkVertex* first = vertices + vertCount;
        vertCount += count;
        // The batch stays opaque only while every vertex added to it is opaque.
        batchVerticesOpaque = batchVerticesOpaque && VerticesOpaque();
        return first;
    }
    // Starting a new batch moves the write position back to the front of the array.
    if (vertCount > 0) Flush();
    primType = kind;
    primSurface = surface;
    vertCount = count;
    batchVerticesOpaque = VerticesOpaque();
    batchSharp = sharp;
    return vertices;
}

void gxtkGraphics::Flush() {
    if (vertCount == 0) return;
    gxtkSurface* surface = primSurface;
    if (surface) {
        glEnable(GL_TEXTURE_2D);
        surface->Bind();
        surface->SampleNearest(batchSharp);
    }
    // Blending is skipped only when both the vertex colours and the bound texture are opaque; it
    // is restored right after the draw.
    bool opaque = batchVerticesOpaque && (!surface || surface->TextureOpaque());
    if (opaque) glDisable(GL_BLEND);
    DrawBatch();
    if (opaque) glEnable(GL_BLEND);
    if (surface) glDisable(GL_TEXTURE_2D);
    vertCount = 0;
}

void gxtkGraphics::DrawBatch() {
    if (primType == KIND_QUADS) {
        // Every four vertices use six indices: eight vertices draw twelve.
        glDrawElements(GL_TRIANGLES, vertCount / 4 * 6, GL_UNSIGNED_SHORT, quadIndices);
    } else if (primType < KIND_QUADS) {
#ifdef __EMSCRIPTEN__
        // The browser's GL 1.x emulation reuses the shader of the last draw
        // when only the mode changes, and that shader sets no point size:
        // a change of client state makes it choose again.
        if (primType == KIND_POINTS) {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        }
#endif
        glDrawArrays(SIMPLE_KIND_MODES[primType], 0, vertCount);
    } else {
        // One fan per polygon: kind 5 with 15 vertices issues fans starting at 0, 5 and 10.
        for (int first = 0; first < vertCount; first += primType)
            glDrawArrays(GL_TRIANGLE_FAN, first, primType);
    }
}

void gxtkGraphics::Put(gxtkVertex* vertex, float x, float y) {
    if (transformed) {
        vertex->x = ix * x + jx * y + tx;
        vertex->y = iy * x + jy * y + ty;
    } else {
        vertex->x = x;
        vertex->y = y;
    }
    vertex->color = packedColor;
}

void gxtkGraphics::PutTextured(gxtkVertex* vertex, float x, float y, float u, float v) {
    Put(vertex, x, y);
    vertex->u = u;
    vertex->v = v;
}

// Points and lines sit on pixel centres: the half-pixel goes on after the
// transform so that it does not scale with it.
int gxtkGraphics::DrawPoint(float x, float y) {
    gxtkVertex* vertex = Reserve(KIND_POINTS, 1, nullptr);
    Put(vertex, x, y);
    vertex->x += 0.5f, vertex->y += 0.5f;
    return 0;
}

int gxtkGraphics::DrawLine(float x1, float y1, float x2, float y2) {
    gxtkVertex* vertex = Reserve(KIND_LINES, 2, nullptr);
    Put(vertex, x1, y1);
    Put(vertex + 1, x2, y2);
    for (int i = 0; i < 2; ++i) vertex[i].x += 0.5f, vertex[i].y += 0.5f;
    return 0;
}

int gxtkGraphics::DrawRect(float x, float y, float w, float h) {
    gxtkVertex* vertex = Reserve(KIND_QUADS, 4, nullptr);
    // The corners go around from the top left, in the order quadIndices splits them.
    float x1 = x + w, y1 = y + h;
    Put(vertex, x, y);
    Put(vertex + 1, x1, y);
    Put(vertex + 2, x1, y1);
    Put(vertex + 3, x, y1);
    return 0;
}

int gxtkGraphics::OvalSegments(float xr, float yr) {
    // The estimate is the sum of the radii; under a transform, each radius is measured along its
    // transformed axis.
    if (!transformed) return static_cast<int>(std::fabs(double{xr}) + std::fabs(double{yr}));
    float along_i = std::sqrt((ix * xr) * (ix * xr) + (iy * xr) * (iy * xr));
    float along_j = std::sqrt((jx * yr) * (jx * yr) + (jy * yr) * (jy * yr));
    return static_cast<int>(along_i + along_j);
}

int gxtkGraphics::DrawOval(float x, float y, float w, float h) {
    float xr = w * 0.5f, yr = h * 0.5f;
    float cx = x + xr, cy = y + yr;
    int segments = OvalSegments(xr, yr);
    // Examples: 10 gives 12, 50 rounds down to a multiple of four (48), and 5000 is capped at
    // 1024.
    int count = segments <= 11 ? OVAL_MIN_VERTS : segments <= MAX_VERTS ? segments & ~3 : MAX_VERTS;
    // Using the vertex count as the kind lets ovals of equal count share one batch.
    gxtkVertex* vertex = Reserve(count, count, nullptr);
    for (int i = 0; i < count; ++i) {
        float theta = static_cast<float>(i) * TWO_PI / static_cast<float>(count);
        // sin is subtracted because y points down, so the angle turns counter-clockwise on screen.
        Put(vertex + i, cx + xr * std::cos(theta), cy - yr * std::sin(theta));
    }
    return 0;
}

int gxtkGraphics::DrawPoly(Array<float> points) {
    int count = points.Length() / 2;
    // A trailing odd value is ignored. Counts 1 to 4 fall onto the simple kinds, so two points
    // draw a line and four go through the quad indices.
    if (count < 1 || count > MAX_VERTS) return 0;
    gxtkVertex* vertex = Reserve(count, count, nullptr);
    for (int i = 0; i < count; ++i) Put(vertex + i, points[2 * i], points[2 * i + 1]);
    return 0;
}

int gxtkGraphics::DrawTexturedPoly(Array<float> points, gxtkSurface* surface, int srcX, int srcY) {
    int count = points.Length() / 4;
    if (count < 1 || count > MAX_VERTS) return 0;
    gxtkVertex* vertex = Reserve(count, count, surface);
    for (int i = 0; i < count; ++i) {
        const float* p = &points[4 * i];
        // Coordinates in surface pixels, shifted by srcX and srcY, become texture coordinates
        // through uscale and vscale.
        PutTextured(vertex + i, p[0], p[1], (p[2] + srcX) * surface->uscale, (p[3] + srcY) * surface->vscale);
    }
    return 0;
}

void gxtkGraphics::PutQuad(gxtkSurface* surface, float x, float y, float w, float h, float u0, float v0,
                           float u1, float v1) {
    gxtkVertex* vertex = Reserve(KIND_QUADS, 4, surface);
    float x1 = x + w, y1 = y + h;
    PutTextured(vertex, x, y, u0, v0);
    PutTextured(vertex + 1, x1, y, u1, v0);
    PutTextured(vertex + 2, x1, y1, u1, v1);
    PutTextured(vertex + 3, x, y1, u0, v1);
}

int gxtkGraphics::DrawSurface(gxtkSurface* surface, float x, float y) {
    float w = static_cast<float>(surface->Width()), h = static_cast<float>(surface->Height());
    PutQuad(surface, x, y, w, h, 0, 0, w * surface->uscale, h * surface->vscale);
    return 0;
}

int gxtkGraphics::DrawSurfaceRect(gxtkSurface* surface, float x, float y, int srcX, int srcY, int srcW,
                                  int srcH) {
    float u = surface->uscale, v = surface->vscale;
    // Summed in 64 bits: a rectangle may end beyond what an int holds.
    float right = static_cast<float>(int64_t{srcX} + srcW), bottom = static_cast<float>(int64_t{srcY} + srcH);
    PutQuad(surface, x, y, static_cast<float>(srcW), static_cast<float>(srcH), srcX * u, srcY * v, right * u,
            bottom * v);
    return 0;
}

int gxtkGraphics::ReadPixels(Array<int> pixels, int x, int y, int w, int h, int offset, int pitch) {
    VX_ASSERT(w >= 0 && h >= 0 && offset >= 0);
    VX_ASSERT(h == 0 || offset + (h - 1) * pitch + w <= pixels.Length());
    // Pending vertices are drawn first, so the read includes them.
    if (vertCount > 0) Flush();
    // Each of the game's pixels covers scale x scale frame buffer pixels; the
    // top-left one of each block stands for it.
    int s = view.scale;
    size_t row_pixels = static_cast<size_t>(w) * s;
    std::vector<uint32_t> rows(row_pixels * h * s);
    // RGBA is the one order every GL reads back, WebGL included.
    glReadPixels(view.x + x * s, ViewBottom() + (height - y - h) * s, w * s, h * s, GL_RGBA, GL_UNSIGNED_BYTE,
                 rows.data());
    // GL rows run bottom-up.
    for (int i = 0; i < h; ++i) {
        // GL rows run bottom-up, so game row i begins at frame row (h − i)·s − 1, the top row of
        // its block. With h = 2 and s = 2, row 0 reads frame row 3 and row 1 reads frame row 1.
        const uint32_t* row = rows.data() + static_cast<size_t>((h - i) * s - 1) * row_pixels;
        for (int c = 0; c < w; ++c)
            pixels[offset + i * pitch + c] = static_cast<int>(ArgbFromRgba(row[c * s]));
    }
    return 0;
}

int gxtkGraphics::WritePixels(gxtkSurface* surface, Array<int> pixels, int x, int y, int w, int h, int offset,
                              int pitch) {
    // Surfaces in any other format return without writing.
    if (surface->format != GL_RGBA) return 0;
    VX_ASSERT(x >= 0 && y >= 0 && w >= 0 && h >= 0 && x + w <= surface->width && y + h <= surface->height);
    VX_ASSERT(h == 0 || offset + (h - 1) * pitch + w <= pixels.Length());
    surface->SetSubData(x, y, w, h, &pixels[offset], pitch);
    return 0;
}
