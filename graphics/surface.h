// Texture surfaces: a rectangle of pixels kept in main memory for its whole
// life, turned into a GL texture lazily.
//
// Invariants:
// - `data` holds width*height*depth bytes, rows top to bottom, or is null.
// - Colour bytes of depth 2 and 4 data are premultiplied by their alpha
//   (byte*alpha/255, truncated) from the moment they are installed, matching
//   the device's blend function GL_ONE, GL_ONE_MINUS_SRC_ALPHA.
// - `texture` names a live GL texture only while `contextId` equals the host's
//   context_generation; after the window is re-created the old name is simply
//   forgotten and the next bind uploads `data` again.
#pragma once

#include <GL/gl.h>

#include "host/game.h"
#include "runtime/gc.h"

class gxtkSurface : public Object {
public:
    // Runs Discard's work: the collector's release path is the only owner.
    ~gxtkSurface() override;

    virtual int Discard();
    virtual int Width();
    virtual int Height();
    virtual int IsLoaded();
    // Makes sure the texture exists in the current context.
    virtual int CompleteLoad();

    // Takes ownership of a malloc'd block of w*h*depth bytes and premultiplies it.
    void SetData(unsigned char* bytes, int w, int h, int bytes_per_pixel);
    // Writes a rectangle of 0xAARRGGBB values (premultiplied on the way) into
    // `data` and, when the texture is current, into the texture. RGBA only.
    void SetSubData(int x, int y, int w, int h, const int* src, int pitch);
    // Makes the texture current, creating and uploading it first if this
    // context has none yet. Does nothing before the first context exists.
    void Bind();

    unsigned char* data = nullptr;
    int width = 0;
    int height = 0;
    int depth = 0;
    GLenum format = 0;
    int contextId = -1;
    GLuint texture = 0;
    float uscale = 0;
    float vscale = 0;
    // Every pixel of `data` has full alpha (or the format has none). Every
    // write that may lower an alpha clears it; only new data sets it again.
    bool opaque = false;

    // Whether every texel of the texture that Bind made current has full
    // alpha, so that drawing it at full alpha covers what is below. A
    // texture rounded up to a power of two is not: linear filtering reaches
    // its transparent padding at the image's edges.
    bool TextureOpaque() const { return opaque && !padded && contextId == context_generation; }

private:
    // The texture is larger than the image (rounded up to a power of two).
    bool padded = false;

    void ForgetTexture();
    void CreateTexture();
    void UploadRows(int x, int y, int w, int h);
};

// The texture storage call of Bind, the one place where the GL may reject a
// size. Tests replace it to make the first attempt fail; everything else
// leaves it alone.
using gxtkTexImageFunction = void (*)(GLenum format, int width, int height);
extern gxtkTexImageFunction gxtk_tex_image_2d;

// byte*alpha/255 truncated, the stored form of every colour byte.
inline unsigned char gxtkPremultiply(unsigned int byte, unsigned int alpha) {
    unsigned int x = byte * alpha;
    // Exact x/255 for x <= 255*255, written without a division so loops over
    // whole images vectorise.
    return static_cast<unsigned char>((x + 1 + (x >> 8)) >> 8);
}

// Premultiplies `count` pixels of `depth` bytes in place; depths 1 and 3 carry
// no alpha and are left alone.
void gxtkPremultiplyPixels(unsigned char* pixels, int count, int depth);
