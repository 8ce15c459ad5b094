// The PNG decoder of stb_image, the only format the game ships; the desktop
// links the same code from Debian's libstb and checks for PNG before it.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
