/* The decoder of the stb release that the game links, compiled into the
   image fuzzer so that its branches are instrumented too. */
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
