/*
 * Holds the framework's drawing state in one global context and passes it on to the device.
 * Colour, alpha, blend and scissor are stored and forwarded at once. Transforms are composed on
 * the context's six matrix floats and float stack, and are only marked dirty. ValidateMatrix sends
 * them to the device just before each draw. BeginRender copies `device` into `renderDevice` and
 * resets the state, and EndRender clears it again; the setters and draws use `renderDevice`, so
 * they are called between the two.
 */
#include "graphics/context.h"

#include <cmath>

#include "graphics/color.h"
#include "graphics/font.h"
#include "host/game.h"
#include "runtime/assertion.h"

gc_root<c_GraphicsContext*> context;
gc_root<gxtkGraphics*> device;
gc_root<gxtkGraphics*> renderDevice;
int DefaultFlags = 0;

namespace {

// π/180: Rotate multiplies degrees by it, so 90 becomes about 1.5708 radians.
constexpr float DEGREES_TO_RADIANS = 0.017453292f;

struct Rgb {
    float r, g, b;
};

// Example: 0x336699 splits into 51, 102 and 153.
Rgb SplitRgb(int rgb) {
    return {static_cast<float>((rgb >> 16) & 255), static_cast<float>((rgb >> 8) & 255),
            static_cast<float>(rgb & 255)};
}

bool IsIdentity(float ix, float iy, float jx, float jy, float tx, float ty) {
    return ix == 1 && iy == 0 && jx == 0 && jy == 1 && tx == 0 && ty == 0;
}

void StoreMatrix(float ix, float iy, float jx, float jy, float tx, float ty) {
    c_GraphicsContext* c = context;
    c->ix = ix, c->iy = iy, c->jx = jx, c->jy = jy, c->tx = tx, c->ty = ty;
    // The test compares floats exactly, so a matrix that is the identity only up to rounding still
    // counts as transformed.
    c->transformed = IsIdentity(ix, iy, jx, jy, tx, ty) ? 0 : 1;
    // The device gets the new matrix at the next ValidateMatrix, not here.
    c->matrixDirty = 1;
}

// A shorter array gives zeros for its missing values instead of a read past its end.
float ValueOrZero(const Array<float>& values, int index) {
    return index < values.Length() ? values[index] : 0.0f;
}

}  // namespace

// Room for 32 saved matrices of six floats each (192 floats); PushMatrix doubles it when full.
c_GraphicsContext::c_GraphicsContext() : matrixStack(gc_mark_new(Array<float>(INITIAL_STACK_FLOATS))) {}

void c_GraphicsContext::mark() {
    gc_enqueue(defaultFont);
    gc_enqueue(font);
    // The stack's buffer is enqueued along with the fonts, so the collector keeps all of them
    // alive.
    matrixStack.enqueue_buffer();
    Object::mark();
}

void InitGraphicsGlobals() {
    context = new c_GraphicsContext;
    device = nullptr;
    renderDevice = nullptr;
    DefaultFlags = 0;
}

void SetGraphicsDevice(gxtkGraphics* new_device) { device = new_device; }

void BeginRender() {
    // The draws below assert this snapshot is non-null, which ties them to the render pass.
    renderDevice = device.get();
    c_GraphicsContext* c = context;
    // Emptying the stack each pass drops any pushes that the last pass left unpopped.
    c->matrixSp = 0;
    StoreMatrix(1, 0, 0, 1, 0, 0);
    SetColor(255.0f, 255.0f, 255.0f);
    SetAlpha(1);
    SetBlend(0);
    // The host's window size is the size the framework reports for the device.
    SetScissor(0, 0, static_cast<float>(vx_game->WindowWidth()), static_cast<float>(vx_game->WindowHeight()));
}

void EndRender() { renderDevice = nullptr; }

void SetColor(float r, float g, float b) {
    c_GraphicsContext* c = context;
    c->colorR = r, c->colorG = g, c->colorB = b;
    renderDevice->SetColor(r, g, b);
}

void SetColor(int rgb) {
    Rgb split = SplitRgb(rgb);
    SetColor(split.r, split.g, split.b);
}

void SetColor(c_Color* color) {
    SetColor(static_cast<float>(color->r), static_cast<float>(color->g), static_cast<float>(color->b));
    renderDevice->SetAlpha(context->alpha);
}

void SetAlpha(float alpha) {
    context->alpha = alpha;
    renderDevice->SetAlpha(alpha);
}

void SetBlend(int mode) {
    context->blend = mode;
    renderDevice->SetBlend(mode);
}

void SetScissor(float x, float y, float w, float h) {
    c_GraphicsContext* c = context;
    c->scissorX = x, c->scissorY = y, c->scissorW = w, c->scissorH = h;
    // The device takes whole numbers, which truncate toward zero (10.7 becomes 10); the context
    // keeps the float values.
    renderDevice->SetScissor(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w),
                             static_cast<int>(h));
}

void SetMatrix(float ix, float iy, float jx, float jy, float tx, float ty) {
    StoreMatrix(ix, iy, jx, jy, tx, ty);
}

void SetMatrix(Array<float> m) {
    SetMatrix(ValueOrZero(m, 0), ValueOrZero(m, 1), ValueOrZero(m, 2), ValueOrZero(m, 3), ValueOrZero(m, 4),
              ValueOrZero(m, 5));
}

// Result = current × argument. Example: after Translate(10, 0), Scale(2, 2) gives ix = 2, jy = 2,
// tx = 10, so the point (1, 1) lands at (12, 2).
void Transform(float a, float b, float c, float d, float e, float f) {
    const c_GraphicsContext* m = context;
    StoreMatrix(m->ix * a + m->jx * b, m->iy * a + m->jy * b, m->ix * c + m->jx * d, m->iy * c + m->jy * d,
                m->ix * e + m->jx * f + m->tx, m->iy * e + m->jy * f + m->ty);
}

void Transform(Array<float> m) {
    Transform(ValueOrZero(m, 0), ValueOrZero(m, 1), ValueOrZero(m, 2), ValueOrZero(m, 3), ValueOrZero(m, 4),
              ValueOrZero(m, 5));
}

void Translate(float x, float y) { Transform(1, 0, 0, 1, x, y); }

void Scale(float x, float y) { Transform(x, 0, 0, y, 0, 0); }

void Rotate(float angle) {
    float radians = angle * DEGREES_TO_RADIANS;
    float s = static_cast<float>(std::sin(double{radians}));
    float c = static_cast<float>(std::cos(double{radians}));
    // At 90°, s = 1 and c = 0, so ix = 0 and iy = -1: the point (1, 0) maps to (0, -1), which is
    // upward on the y-down screen.
    Transform(c, -s, s, c, 0, 0);
}

void PushMatrix() {
    c_GraphicsContext* c = context;
    int sp = c->matrixSp;
    // A full stack doubles, for example from 192 to 384 floats, before the six values are written.
    if (sp == c->matrixStack.Length()) c->matrixStack = gc_mark_new(c->matrixStack.Resize(sp * 2));
    float* slot = &c->matrixStack[sp];
    slot[0] = c->ix, slot[1] = c->iy, slot[2] = c->jx, slot[3] = c->jy, slot[4] = c->tx, slot[5] = c->ty;
    // matrixSp counts floats rather than matrices, so it moves in steps of six.
    c->matrixSp = sp + c_GraphicsContext::MATRIX_FLOATS;
}

void PopMatrix() {
    c_GraphicsContext* c = context;
    if (c->matrixSp < c_GraphicsContext::MATRIX_FLOATS) return;
    c->matrixSp -= c_GraphicsContext::MATRIX_FLOATS;
    const float* slot = &c->matrixStack[c->matrixSp];
    // The restored matrix is marked dirty even when it equals the current one.
    StoreMatrix(slot[0], slot[1], slot[2], slot[3], slot[4], slot[5]);
}

void ValidateMatrix() {
    VX_ASSERT(renderDevice.get());
    c_GraphicsContext* c = context;
    // If the matrix has not changed, the device call is skipped, so a run of draws sends it only
    // once.
    if (!c->matrixDirty) return;
    renderDevice->SetMatrix(c->ix, c->iy, c->jx, c->jy, c->tx, c->ty);
    c->matrixDirty = 0;
}

void Clear(float r, float g, float b) {
    VX_ASSERT(renderDevice.get());
    renderDevice->Clear(r, g, b);
}

void Clear(int rgb) {
    Rgb split = SplitRgb(rgb);
    Clear(split.r, split.g, split.b);
}

void Clear(c_Color* color) {
    Clear(static_cast<float>(color->r), static_cast<float>(color->g), static_cast<float>(color->b));
}

void DrawLine(float x1, float y1, float x2, float y2) {
    // This must run first, because the device bakes its transform into each vertex as it queues
    // it.
    ValidateMatrix();
    renderDevice->DrawLine(x1, y1, x2, y2);
}

void DrawRect(float x, float y, float w, float h) {
    ValidateMatrix();
    renderDevice->DrawRect(x, y, w, h);
}
