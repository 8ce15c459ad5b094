/*
 * Loads images as surfaces, splits each into frames and draws frames through the render device. An
 * image is set up once, by Init or InitFromArea. Each lays out the frame origins and then calls
 * ApplyFlags, which trims padding, places a centred handle and marks a single frame covering the
 * whole surface so it can be drawn with DrawSurface. Every draw function first asks drawable_frame
 * for a valid frame. It then either subtracts the handle itself or pushes a transform that does,
 * so the handle point lands on the given position.
 */
#include "graphics/image.h"

#include "graphics/context.h"
#include "host/data_path.h"
#include "runtime/error.h"

namespace {

gxtkSurface* load_surface(const String& path) {
    gxtkSurface* surface = device->LoadSurface(FixDataPath(path));
    if (!surface) Print(String(U"Error - Unable to load image: ") + path);
    return surface;
}

// The transform shared by the rotating forms: about the handle, in the
// image's own space.
void push_image_transform(const c_Image* image, float x, float y, float rotation, float scaleX,
                          float scaleY) {
    PushMatrix();
    Translate(x, y);
    Rotate(rotation);
    Scale(scaleX, scaleY);
    // Transforms apply to points in reverse order: the handle moves to the origin, then the image
    // is scaled, rotated and moved to (x, y), so rotation and scale happen about the handle.
    Translate(-image->handleX, -image->handleY);
}

// Draws the frame's top-left corner at (x, y); callers have taken the handle off.
void draw_frame(c_Image* image, const c_Frame* frame, float x, float y) {
    ValidateMatrix();
    if (image->flags & c_Image::WholeSurface) {
        renderDevice->DrawSurface(image->surface, x, y);
        return;
    }
    // width and height are read after ApplyFlags has trimmed any padding, so only the inner frame
    // area is copied.
    renderDevice->DrawSurfaceRect(image->surface, x, y, frame->x, frame->y, image->width, image->height);
}

void draw_frame_rect(c_Image* image, const c_Frame* frame, float x, float y, int srcX, int srcY, int srcW,
                     int srcH) {
    ValidateMatrix();
    // srcX and srcY are offsets from the frame's origin, not from the surface's corner.
    renderDevice->DrawSurfaceRect(image->surface, x, y, srcX + frame->x, srcY + frame->y, srcW, srcH);
}

// The frame to draw, or null when there is nothing to draw it from.
const c_Frame* drawable_frame(const c_Image* image, int frame) {
    if (!image || !image->surface || frame < 0 || frame >= image->frames.Length()) return nullptr;
    return image->frames[frame];
}

}  // namespace

void c_Image::mark() {
    gc_enqueue(surface);
    frames.enqueue_buffer();
    gc_enqueue(source);
    Object::mark();
}

void c_Image::SetSurfaceOnce(gxtkSurface* new_surface) {
    // Every frame layout depends on the surface, so a second initialisation is reported rather
    // than silently replacing it.
    if (surface) Error(String(U"Image already initialized"));
    surface = new_surface;
}

c_Image* c_Image::Init(gxtkSurface* new_surface, int frameCount, int new_flags) {
    SetSurfaceOnce(new_surface);
    // For example, a 256-pixel-wide surface with 4 frames gives width 64 and frames at x 0, 64,
    // 128 and 192. A count of 0 avoids dividing by zero.
    width = frameCount > 0 ? new_surface->Width() / frameCount : 0;
    height = new_surface->Height();
    frames = gc_mark_new(Array<c_Frame*>(frameCount));
    for (int i = 0; i < frames.Length(); ++i) frames[i] = new c_Frame(i * width, 0);
    ApplyFlags(new_flags);
    return this;
}

c_Image* c_Image::InitFromArea(gxtkSurface* new_surface, int x, int y, int frameWidth, int frameHeight,
                               int frameCount, int new_flags, c_Image* new_source, int srcX, int srcY,
                               int srcW, int srcH) {
    SetSurfaceOnce(new_surface);
    source = new_source;
    width = frameWidth;
    height = frameHeight;
    frames = gc_mark_new(Array<c_Frame*>(frameCount));
    int fx = x, fy = y;
    for (int i = 0; i < frames.Length(); ++i) {
        // A frame that would pass the area's right edge starts a new row at column 0, not at x.
        // For example, with srcW 100, width 40 and x 0, frames fall at 0 and 40, and the third
        // wraps to the next row.
        if (fx + width > srcW) {
            if (width > srcW) Error(String(U"Image frame outside surface"));
            fx = 0;
            fy += height;
        }
        if (fy + height > srcH) Error(String(U"Image frame outside surface"));
        // Frame origins are stored in surface coordinates, offset by the area's corner.
        frames[i] = new c_Frame(srcX + fx, srcY + fy);
        fx += width;
    }
    ApplyFlags(new_flags);
    return this;
}

void c_Image::ApplyFlags(int new_flags) {
    flags = new_flags;
    // Padding moves each frame in by one pixel and takes two off its size, so a 34-pixel cell
    // gives a 32-pixel frame.
    if (flags & PadX) {
        for (c_Frame* frame : frames) frame->x += 1;
        width -= 2;
    }
    if (flags & PadY) {
        for (c_Frame* frame : frames) frame->y += 1;
        height -= 2;
    }
    if (flags & CenterHandle) {
        // The bit is cleared once the handle is set, so later code sees only the handle values.
        flags &= ~CenterHandle;
        handleX = width * 0.5f;
        handleY = height * 0.5f;
    }
    // This test runs after padding, so a padded image never counts as whole-surface.
    bool whole = surface && frames.Length() == 1 && frames[0]->x == 0 && frames[0]->y == 0 &&
                 width == surface->Width() && height == surface->Height();
    if (whole) flags |= WholeSurface;
}

void c_Image::SetHandle(float x, float y) {
    handleX = x;
    handleY = y;
    flags &= ~CenterHandle;
}

c_Image* LoadImage(const String& path, int frameCount, int flags) {
    gxtkSurface* surface = load_surface(path);
    // A failed load has already been printed by load_surface; the caller gets null.
    return surface ? (new c_Image)->Init(surface, frameCount, flags) : nullptr;
}

c_Image* LoadImage(const String& path, int flags) { return LoadImage(path, 1, flags); }

c_Image* LoadImage(const String& path, int frameWidth, int frameHeight, int frameCount, int flags) {
    gxtkSurface* surface = load_surface(path);
    if (!surface) return nullptr;
    return (new c_Image)
        ->InitFromArea(surface, 0, 0, frameWidth, frameHeight, frameCount, flags, nullptr, 0, 0,
                       surface->Width(), surface->Height());
}

void DrawImage(c_Image* image, float x, float y, int frame) {
    if (const c_Frame* f = drawable_frame(image, frame))
        draw_frame(image, f, x - image->handleX, y - image->handleY);
}

void DrawImage(c_Image* image, float x, float y, float rotation, float scaleX, float scaleY, int frame) {
    const c_Frame* f = drawable_frame(image, frame);
    if (!f) return;
    push_image_transform(image, x, y, rotation, scaleX, scaleY);
    // The pushed transform already holds the position and the handle, so the frame is drawn at the
    // origin, and PopMatrix restores the caller's matrix.
    draw_frame(image, f, 0, 0);
    PopMatrix();
}

void DrawImageRect(c_Image* image, float x, float y, int srcX, int srcY, int srcW, int srcH, int frame) {
    const c_Frame* f = drawable_frame(image, frame);
    if (f) draw_frame_rect(image, f, x - image->handleX, y - image->handleY, srcX, srcY, srcW, srcH);
}

void DrawImageRect(c_Image* image, float x, float y, int srcX, int srcY, int srcW, int srcH, float rotation,
                   float scaleX, float scaleY, int frame) {
    const c_Frame* f = drawable_frame(image, frame);
    if (!f) return;
    push_image_transform(image, x, y, rotation, scaleX, scaleY);
    draw_frame_rect(image, f, 0, 0, srcX, srcY, srcW, srcH);
    PopMatrix();
}
