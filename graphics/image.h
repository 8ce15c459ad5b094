// Images: a surface plus frames (equal sub-rectangles of it), a handle (the
// point of the image that lands on the drawing position) and flags. An image
// is initialised once; drawing uses the render device and runs only inside a
// render pass.
#pragma once

#include "graphics/surface.h"
#include "runtime/array.h"
#include "runtime/gc.h"
#include "runtime/text.h"

class c_Frame : public Object {
public:
    c_Frame(int frame_x, int frame_y) : x(frame_x), y(frame_y) {}
    int x;
    int y;
};

class c_Image : public Object {
public:
    // Flag bits.
    static constexpr int CenterHandle = 1;
    static constexpr int PadX = 2;
    static constexpr int PadY = 4;
    // Set internally for one frame covering the whole surface, drawn with
    // the device's DrawSurface.
    static constexpr int WholeSurface = 65536;

    void mark() override;

    // A horizontal strip of frameCount frames across the whole surface; a
    // count of 0 gives no frames and width 0.
    c_Image* Init(gxtkSurface* new_surface, int frameCount, int new_flags);
    // Frames of the given size, left to right and then top to bottom, from the
    // area (srcX, srcY, srcW, srcH); the first row starts at x, y.
    c_Image* InitFromArea(gxtkSurface* new_surface, int x, int y, int frameWidth, int frameHeight,
                          int frameCount, int new_flags, c_Image* new_source, int srcX, int srcY, int srcW,
                          int srcH);
    void ApplyFlags(int new_flags);
    void SetHandle(float x, float y);
    int Width() const { return width; }
    int Height() const { return height; }

    gc_ref<gxtkSurface> surface;
    int width = 0;
    int height = 0;
    Array<c_Frame*> frames;
    int flags = 0;
    float handleX = 0;
    float handleY = 0;
    gc_ref<c_Image> source;

private:
    void SetSurfaceOnce(gxtkSurface* new_surface);
};

// Each resolves the path with the data-path rule and loads through the global
// device, so they work outside a render pass. Null when the file cannot be
// loaded, after printing "Error - Unable to load image: " and the path.
c_Image* LoadImage(const String& path, int frameCount, int flags);
c_Image* LoadImage(const String& path, int flags);
c_Image* LoadImage(const String& path, int frameWidth, int frameHeight, int frameCount, int flags);

// The drawing functions skip an image with nothing to draw: a null image or
// surface (a failed load that is still drawn) or a frame index outside its frames.
void DrawImage(c_Image* image, float x, float y, int frame);
// Rotates (degrees) and scales about the image's handle.
void DrawImage(c_Image* image, float x, float y, float rotation, float scaleX, float scaleY, int frame);
void DrawImageRect(c_Image* image, float x, float y, int srcX, int srcY, int srcW, int srcH, int frame);
void DrawImageRect(c_Image* image, float x, float y, int srcX, int srcY, int srcW, int srcH, float rotation,
                   float scaleX, float scaleY, int frame);
