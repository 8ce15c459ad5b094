/*
 * Turns colour names, packed 0xRRGGBB integers, int arrays and other colours into the three
 * channels of c_Color, and packs them back. Each constructor forwards to the matching Set
 * overload, and each Set overload ends in the three-int Set, which clamps every channel to 0 to
 * 255. Set returns this so calls can be chained. LookupColor lower-cases the name and scans the
 * fixed table; an unknown name gives 0, the same value as black.
 */
#include "graphics/color.h"

#include <algorithm>

namespace {

struct NamedColor {
    const char32_t* name;
    // Packed as 0xRRGGBB, the layout that Set(int) unpacks.
    int rgb;
};

// Alphabetical, all lower case; the first match wins, as for a linear scan.
constexpr NamedColor NAMED_COLORS[] = {
    {U"aliceblue", 0xF0F8FF},
    {U"antiquewhite", 0xFAEBD7},
    {U"aqua", 0x00FFFF},
    {U"aquamarine", 0x7FFFD4},
    {U"azure", 0xF0FFFF},
    {U"beige", 0xF5F5DC},
    {U"bisque", 0xFFE4C4},
    {U"black", 0x000000},
    {U"blanchedalmond", 0xFFEBCD},
    {U"blue", 0x0000FF},
    {U"blueviolet", 0x8A2BE2},
    {U"brown", 0xA52A2A},
    {U"burlywood", 0xDEB887},
    {U"cadetblue", 0x5F9EA0},
    {U"chartreuse", 0x7FFF00},
    {U"chocolate", 0xD2691E},
    {U"coral", 0xFF7F50},
    {U"cornflowerblue", 0x6495ED},
    {U"cornsilk", 0xFFF8DC},
    {U"crimson", 0xDC143C},
    {U"cyan", 0x00FFFF},
    {U"darkblue", 0x00008B},
    {U"darkcyan", 0x008B8B},
    {U"darkgoldenrod", 0xB8860B},
    {U"darkgray", 0xA9A9A9},
    {U"darkgreen", 0x006400},
    {U"darkgrey", 0xA9A9A9},
    {U"darkkhaki", 0xBDB76B},
    {U"darkmagenta", 0x8B008B},
    {U"darkolivegreen", 0x556B2F},
    {U"darkorange", 0xFF8C00},
    {U"darkorchid", 0x9932CC},
    {U"darkred", 0x8B0000},
    {U"darksalmon", 0xE9967A},
    {U"darkseagreen", 0x8FBC8F},
    {U"darkslateblue", 0x483D8B},
    {U"darkslategray", 0x2F4F4F},
    {U"darkslategrey", 0x2F4F4F},
    {U"darkturquoise", 0x00CED1},
    {U"darkviolet", 0x9400D3},
    {U"deeppink", 0xFF1493},
    {U"deepskyblue", 0x00BFFF},
    {U"dimgray", 0x696969},
    {U"dimgrey", 0x696969},
    {U"dodgerblue", 0x1E90FF},
    {U"firebrick", 0xB22222},
    {U"floralwhite", 0xFFFAF0},
    {U"forestgreen", 0x228B22},
    {U"fuchsia", 0xFF00FF},
    {U"gainsboro", 0xDCDCDC},
    {U"ghostwhite", 0xF8F8FF},
    {U"gold", 0xFFD700},
    {U"goldenrod", 0xDAA520},
    {U"gray", 0x808080},
    {U"green", 0x008000},
    {U"greenyellow", 0xADFF2F},
    {U"grey", 0x808080},
    {U"honeydew", 0xF0FFF0},
    {U"hotpink", 0xFF69B4},
    {U"indianred", 0xCD5C5C},
    {U"indigo", 0x4B0082},
    {U"ivory", 0xFFFFF0},
    {U"khaki", 0xF0E68C},
    {U"lavender", 0xE6E6FA},
    {U"lavenderblush", 0xFFF0F5},
    {U"lawngreen", 0x7CFC00},
    {U"lemonchiffon", 0xFFFACD},
    {U"lightblue", 0xADD8E6},
    {U"lightcoral", 0xF08080},
    {U"lightcyan", 0xE0FFFF},
    {U"lightgoldenrodyellow", 0xFAFAD2},
    {U"lightgray", 0xD3D3D3},
    {U"lightgreen", 0x90EE90},
    {U"lightgrey", 0xD3D3D3},
    {U"lightpink", 0xFFB6C1},
    {U"lightsalmon", 0xFFA07A},
    {U"lightseagreen", 0x20B2AA},
    {U"lightskyblue", 0x87CEFA},
    {U"lightslategray", 0x778899},
    {U"lightslategrey", 0x778899},
    {U"lightsteelblue", 0xB0C4DE},
    {U"lightyellow", 0xFFFFE0},
    {U"lime", 0x00FF00},
    {U"limegreen", 0x32CD32},
    {U"linen", 0xFAF0E6},
    {U"magenta", 0xFF00FF},
    {U"maroon", 0x800000},
    {U"mediumaquamarine", 0x66CDAA},
    {U"mediumblue", 0x0000CD},
    {U"mediumorchid", 0xBA55D3},
    {U"mediumpurple", 0x9370DB},
    {U"mediumseagreen", 0x3CB371},
    {U"mediumslateblue", 0x7B68EE},
    {U"mediumspringgreen", 0x00FA9A},
    {U"mediumturquoise", 0x48D1CC},
    {U"mediumvioletred", 0xC71585},
    {U"midnightblue", 0x191970},
    {U"mintcream", 0xF5FFFA},
    {U"mistyrose", 0xFFE4E1},
    {U"moccasin", 0xFFE4B5},
    {U"navajowhite", 0xFFDEAD},
    {U"navy", 0x000080},
    {U"oldlace", 0xFDF5E6},
    {U"olive", 0x808000},
    {U"olivedrab", 0x6B8E23},
    {U"orange", 0xFFA500},
    {U"orangered", 0xFF4500},
    {U"orchid", 0xDA70D6},
    {U"palegoldenrod", 0xEEE8AA},
    {U"palegreen", 0x98FB98},
    {U"paleturquoise", 0xAFEEEE},
    {U"palevioletred", 0xDB7093},
    {U"papayawhip", 0xFFEFD5},
    {U"peachpuff", 0xFFDAB9},
    {U"peru", 0xCD853F},
    {U"pink", 0xFFC0CB},
    {U"plum", 0xDDA0DD},
    {U"powderblue", 0xB0E0E6},
    {U"purple", 0x800080},
    {U"rebeccapurple", 0x663399},
    {U"red", 0xFF0000},
    {U"rosybrown", 0xBC8F8F},
    {U"royalblue", 0x4169E1},
    {U"saddlebrown", 0x8B4513},
    {U"salmon", 0xFA8072},
    {U"sandybrown", 0xF4A460},
    {U"seagreen", 0x2E8B57},
    {U"seashell", 0xFFF5EE},
    {U"sienna", 0xA0522D},
    {U"silver", 0xC0C0C0},
    {U"skyblue", 0x87CEEB},
    {U"slateblue", 0x6A5ACD},
    {U"slategray", 0x708090},
    {U"slategrey", 0x708090},
    {U"snow", 0xFFFAFA},
    {U"springgreen", 0x00FF7F},
    {U"steelblue", 0x4682B4},
    {U"tan", 0xD2B48C},
    {U"teal", 0x008080},
    {U"thistle", 0xD8BFD8},
    {U"tomato", 0xFF6347},
    {U"turquoise", 0x40E0D0},
    {U"violet", 0xEE82EE},
    {U"wheat", 0xF5DEB3},
    {U"white", 0xFFFFFF},
    {U"whitesmoke", 0xF5F5F5},
    {U"yellow", 0xFFFF00},
    {U"yellowgreen", 0x9ACD32},
};
// Pins the table's size, so adding or removing an entry fails the build until this count is
// changed too.
static_assert(std::size(NAMED_COLORS) == 148);

// Out-of-range values are pinned to the nearest end rather than wrapped: 300 becomes 255 and -5
// becomes 0.
int ClampChannel(int value) { return std::clamp(value, 0, 255); }

// Compares a lower-case name with a table entry without building a String.
bool SameName(const String& name, const char32_t* entry) {
    // The entry is a zero-terminated string, so the loop stops at its terminator. The name's own
    // length is checked on each step.
    int i = 0;
    for (; entry[i]; ++i) {
        // A name shorter than the entry fails here. For example, "blue" against "blueviolet" stops
        // when i reaches 4.
        if (i >= name.Length() || name[i] != static_cast<String::Char>(entry[i])) return false;
    }
    // A name longer than the entry fails here. For example, "blueviolet" against "blue" ends the
    // loop at 4, which is not 10.
    return i == name.Length();
}

}  // namespace

int LookupColor(const String& name) {
    // Lower-casing first lets "Red" and "RED" match the all-lower-case table.
    String lower = name.ToLower();
    for (const NamedColor& color : NAMED_COLORS) {
        if (SameName(lower, color.name)) return color.rgb;
    }
    // An unknown name gives 0 here.
    return 0;
}

c_Color::c_Color(int red, int green, int blue) { Set(red, green, blue); }

c_Color::c_Color(Array<int> values) { Set(values); }

c_Color::c_Color(int rgb) { Set(rgb); }

c_Color::c_Color(const String& name) { Set(name); }

c_Color::c_Color(c_Color* other) { Set(other); }

c_Color* c_Color::Set(int red, int green, int blue) {
    r = ClampChannel(red);
    g = ClampChannel(green);
    b = ClampChannel(blue);
    return this;
}

c_Color* c_Color::Set(Array<int> values) {
    // Missing elements read as 0 and extra ones are ignored. For example, {200} gives (200, 0, 0).
    auto channel = [&values](int index) { return index < values.Length() ? values[index] : 0; };
    return Set(channel(0), channel(1), channel(2));
}

// Each masked byte is already within 0 to 255, even for a negative rgb. For example, 0x6495ED
// gives red 100, green 149 and blue 237.
c_Color* c_Color::Set(int rgb) { return Set((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255); }

// The name goes through LookupColor, so an unknown name sets black.
c_Color* c_Color::Set(const String& name) { return Set(LookupColor(name)); }

// other is dereferenced, so it must not be null.
c_Color* c_Color::Set(c_Color* other) { return Set(other->r, other->g, other->b); }

// This is the inverse of Set(int): the channels 100, 149 and 237 pack back to 0x6495ED.
int c_Color::ToRGB() const { return (r << 16) | (g << 8) | b; }
