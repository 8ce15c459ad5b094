// The drawing device: an immediate-mode 2-D renderer over fixed-function
// OpenGL 1.x that collects primitives into one client-side vertex batch.
//
// Invariants:
// - The batch holds primitives of one kind (`primType`: 1 points, 2 lines,
//   3 triangles, 4 quads, n >= 5 polygons of n vertices), one texture
//   (`primSurface`, null for untextured) and one sampling of it only; a
//   primitive of another kind, texture or sampling, or one that would
//   overflow MAX_VERTS, flushes it first. Sampling differs only on a scaled
//   view (nearest at whole magnifications, linear otherwise).
// - Colour, alpha and the transform are baked into each vertex as it enters
//   the batch (vertex colours premultiplied by alpha), so changing them never
//   flushes; blend, scissor and reading pixels do.
// - The GL model-view matrix stays the identity; the projection maps the
//   game's units with the origin at the top left, y down, and the viewport
//   puts them on whole pixels of the frame buffer (the host's view). Nothing
//   drawn or cleared reaches the frame buffer outside the view.
#pragma once

#include <cstdint>

#include "graphics/pixel_cover.h"
#include "graphics/surface.h"
#include "host/glfw_game.h"
#include "runtime/array.h"
#include "runtime/gc.h"
#include "runtime/text.h"

// One batch vertex; the GL client arrays point into these with stride 20.
struct gxtkVertex {
    float x, y;
    float u, v;
    // Bytes R, G, B, A in memory: a copy of packedColor.
    uint32_t color;
};
static_assert(sizeof(gxtkVertex) == 20, "the GL arrays use a stride of 20 bytes");

class gxtkGraphics : public Object {
public:
    static constexpr int MAX_VERTS = 1024;
    static constexpr int MAX_QUADS = MAX_VERTS / 4;

    // Reads the game's size when the host already has a window.
    gxtkGraphics();
    void mark() override;

    virtual int Width();
    virtual int Height();
    // Sets up the whole GL state for a frame; returns 1.
    virtual int BeginRender();
    virtual int EndRender();
    virtual int DiscardResources();
    // A new surface from an image file, or null when it cannot be loaded.
    virtual gxtkSurface* LoadSurface(const String& path);
    virtual gxtkSurface* CreateSurface(int width, int height);
    // 1 when the image file was loaded into the surface, 0 otherwise.
    virtual int LoadSurfaceInto(gxtkSurface* surface, const String& path);
    // Drops the pending primitives unseen, then clears the frame buffer.
    virtual int Clear(float r, float g, float b);
    virtual int SetAlpha(float alpha);
    virtual int SetColor(float r, float g, float b);
    // 1 additive, anything else premultiplied alpha.
    virtual int SetBlend(int mode);
    // The whole game area lifts the scissor box.
    virtual int SetScissor(int x, int y, int w, int h);
    virtual int SetMatrix(float ix, float iy, float jx, float jy, float tx, float ty);
    virtual int DrawPoint(float x, float y);
    virtual int DrawRect(float x, float y, float w, float h);
    virtual int DrawLine(float x1, float y1, float x2, float y2);
    virtual int DrawOval(float x, float y, float w, float h);
    // x0, y0, x1, y1, ...; nothing drawn for fewer than 1 or more than MAX_VERTS vertices.
    virtual int DrawPoly(Array<float> vertices);
    // x, y, u, v per vertex, u and v in pixels of the surface.
    virtual int DrawTexturedPoly(Array<float> vertices, gxtkSurface* surface, int srcX, int srcY);
    virtual int DrawSurface(gxtkSurface* surface, float x, float y);
    virtual int DrawSurfaceRect(gxtkSurface* surface, float x, float y, int srcX, int srcY, int srcW,
                                int srcH);
    // Copies a rectangle of the frame buffer as 0xAARRGGBB, top row first.
    virtual int ReadPixels(Array<int> pixels, int x, int y, int w, int h, int offset, int pitch);
    // Only for RGBA surfaces; others are left alone.
    virtual int WritePixels(gxtkSurface* surface, Array<int> pixels, int x, int y, int w, int h, int offset,
                            int pitch);

    int width = 0;
    int height = 0;
    uint32_t packedColor = 0;
    float colorR = 0, colorG = 0, colorB = 0;
    float alpha = 0;
    float ix = 1, iy = 0, jx = 0, jy = 1, tx = 0, ty = 0;
    bool transformed = false;
    gxtkVertex vertices[MAX_VERTS];
    uint16_t quadIndices[MAX_QUADS * 6];
    int primType = 0;
    int vertCount = 0;
    // Kept after a flush so the next primitive of the same texture refills
    // the empty buffer; marked so that comparison never meets a dead surface.
    gc_ref<gxtkSurface> primSurface;

private:
    // Blending an opaque source over the screen with GL_ONE,
    // GL_ONE_MINUS_SRC_ALPHA replaces it, so such a batch is drawn without
    // blending: the same pixels, without reading back every covered pixel
    // (the bulk of a software rasteriser's work for the background).
    // Vertex colours are fixed when queued, so their part of the decision is
    // made then; the texture may still be written or re-uploaded before the
    // flush, so its part is made at the flush, from what is bound.
    int blendMode = 0;
    bool batchVerticesOpaque = false;
    bool VerticesOpaque() const;

    // Where the game's units land in the frame buffer, read at BeginRender.
    VxGameView view{};
    // Nearest sampling keeps magnified pixel art sharp: the batch's texture
    // is drawn at a whole magnification.
    bool batchSharp = false;
    bool WholeMagnification() const;
    // GL's y of the view's bottom edge.
    int ViewBottom() const;
    bool Letterboxed() const;
    // A rectangle of game units as the scissor box, kept inside the view.
    void ScissorUnits(int x, int y, int w, int h);

    void UpdatePackedColor();
    // The first of `count` new vertices of this kind and texture, flushing
    // the batch first when they do not fit into it.
    gxtkVertex* Reserve(int kind, int count, gxtkSurface* surface);
    void Flush();
    void DrawBatch();
    void Transform(float x, float y, float* out_x, float* out_y) const;
    // Position through the transform, current colour; u and v untouched.
    void Put(gxtkVertex* vertex, float x, float y);
    void PutTextured(gxtkVertex* vertex, float x, float y, float u, float v);
    // Whether points, lines and polygons are drawn as the game pixels they
    // cover (see device.cpp), and where those go.
    bool CoversGamePixels() const;
    gxtkPixelRectSink GamePixelSink();
    void PutGamePixels(const gxtkPixelRect& rect);
    // An untextured polygon of `count` transformed points, of kind `count`.
    void DrawFan(const float* xy, int count);
    // Vertex count of an oval of radii xr, yr under the current transform.
    int OvalSegments(float xr, float yr);
    void PutQuad(gxtkSurface* surface, float x, float y, float w, float h, float u0, float v0, float u1,
                 float v1);
};

// The host's window, or null when there is none (or the host is not GLFW's).
GLFWwindow* gxtkHostWindow();
// The host's view of its window; an empty one without a window.
VxGameView gxtkHostView();
