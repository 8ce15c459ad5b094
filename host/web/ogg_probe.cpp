// What the page's tests may ask of the program's Ogg reader: the browser
// build decodes with the desktop's reader, and the page hands it any file's
// bytes through Module.vxDescribeOggFile (prelude.js).
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>

#include "host/sound_file.h"

// "LENGTH CHANNELS HERTZ" of the Ogg file at path, or "null" when the reader
// refuses it. The answer lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vx_describe_ogg_file(const char* path) {
    static char answer[48];
    FILE* file = std::fopen(path, "rb");
    int length = 0, channels = 0, format = 0, hertz = 0;
    unsigned char* block = file ? ReadOggFile(file, &length, &channels, &format, &hertz) : nullptr;
    if (file) std::fclose(file);
    if (block) {
        std::snprintf(answer, sizeof answer, "%d %d %d", length, channels, hertz);
    } else {
        std::snprintf(answer, sizeof answer, "null");
    }
    std::free(block);
    return answer;
}
