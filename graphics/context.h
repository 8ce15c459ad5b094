// The framework's drawing state and its free drawing functions.
//
// The context keeps its own copy of the state and forwards each change to the
// device at once, except the transform: that is composed here, on the
// context's matrix and stack, and reaches the device only when something is
// about to be drawn (ValidateMatrix), at most once per change.
//
// Drawing functions run only inside a render pass (BeginRender .. EndRender),
// when `renderDevice` is set.
#pragma once

#include "graphics/device.h"
#include "runtime/array.h"
#include "runtime/gc.h"

class c_Font;
class c_Color;

class c_GraphicsContext : public Object {
public:
    static constexpr int MATRIX_FLOATS = 6;
    static constexpr int INITIAL_STACK_FLOATS = 32 * MATRIX_FLOATS;

    c_GraphicsContext();
    void mark() override;

    gc_ref<c_Font> defaultFont;
    gc_ref<c_Font> font;
    int matrixSp = 0;
    float ix = 1, iy = 0, jx = 0, jy = 1, tx = 0, ty = 0;
    int transformed = 0;
    int matrixDirty = 0;
    float colorR = 0, colorG = 0, colorB = 0;
    float alpha = 0;
    int blend = 0;
    float scissorX = 0, scissorY = 0, scissorW = 0, scissorH = 0;
    Array<float> matrixStack;
};

// The one context, created by InitGraphicsGlobals and never replaced.
extern gc_root<c_GraphicsContext*> context;
// The device, set once by SetGraphicsDevice.
extern gc_root<gxtkGraphics*> device;
// `device` during a render pass, null otherwise.
extern gc_root<gxtkGraphics*> renderDevice;
// Image flags used for the images that fonts load.
extern int DefaultFlags;

// Gives the graphics module's globals their start values; run once by the
// program's global initialiser, after gc_init.
void InitGraphicsGlobals();

void SetGraphicsDevice(gxtkGraphics* new_device);
// Resets colour, alpha, blend, scissor and transform for a render pass; the
// font persists.
void BeginRender();
void EndRender();

void SetColor(float r, float g, float b);
// 0xRRGGBB.
void SetColor(int rgb);
void SetColor(c_Color* color);
void SetAlpha(float alpha);
void SetBlend(int mode);
void SetScissor(float x, float y, float w, float h);

void SetMatrix(float ix, float iy, float jx, float jy, float tx, float ty);
// The first six values; missing ones read as 0.
void SetMatrix(Array<float> matrix);
// Composes after the current transform: the argument acts on a point first.
void Transform(float ix, float iy, float jx, float jy, float tx, float ty);
void Transform(Array<float> matrix);
void Translate(float x, float y);
void Scale(float x, float y);
// Degrees; positive turns counter-clockwise on the y-down screen.
void Rotate(float angle);
void PushMatrix();
// Ignored on an empty stack: there is no saved transform to return to.
void PopMatrix();
// Hands a changed transform to the device; every draw calls it first.
void ValidateMatrix();

void Clear(float r, float g, float b);
void Clear(int rgb);
void Clear(c_Color* color);
void DrawLine(float x1, float y1, float x2, float y2);
void DrawRect(float x, float y, float w, float h);
