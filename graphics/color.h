// Colour values with integer channels, and the named colours of CSS Color
// Level 4. Channels set through any constructor or Set lie in 0..255.
#pragma once

#include "runtime/array.h"
#include "runtime/gc.h"
#include "runtime/text.h"

class c_Color : public Object {
public:
    c_Color() = default;
    // Each channel clamped to 0..255.
    c_Color(int red, int green, int blue);
    // The first three values clamped; missing channels are 0.
    explicit c_Color(Array<int> values);
    // 0xRRGGBB.
    explicit c_Color(int rgb);
    // A colour name in any case; unknown names are black.
    explicit c_Color(const String& name);
    explicit c_Color(c_Color* other);

    // Each returns this colour, so calls chain.
    c_Color* Set(int red, int green, int blue);
    c_Color* Set(Array<int> values);
    c_Color* Set(int rgb);
    c_Color* Set(const String& name);
    c_Color* Set(c_Color* other);
    int ToRGB() const;

    int r = 0;
    int g = 0;
    int b = 0;
};

// 0xRRGGBB of a colour name compared without regard to case; 0 (black) for
// any other text, with no trimming or hexadecimal parsing.
int LookupColor(const String& name);
