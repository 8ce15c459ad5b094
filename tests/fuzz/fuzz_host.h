// The host the fuzz entry points load through: the real GLFW host (no window
// is ever opened) whose data directory is a scratch directory, so the real
// file reading, decoding and image loading run on the fuzz input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/glfw_game.h"

class FuzzHost : public VxGlfwGame {
public:
    // The one instance; the first call also sets up the drawing context and a
    // graphics device whose draws go nowhere, for the image loader's
    // surfaces and for drawing text.
    static FuzzHost& Instance();

    // "talvex://data/name" and "talvex://saved/name" are the scratch directory's "name".
    String ResolvePath(const String& path) override;
    // With stand-in pages on, every ".png" name loads as a small blank image
    // and any other name fails, so the font parser's page paths are exercised
    // without decoding an image per page.
    unsigned char* LoadImageData(const String& path, int* width, int* height, int* depth) override;

    // Writes the bytes as the data file "name".
    void WriteDataFile(const std::string& name, const uint8_t* data, size_t size);
    void RemoveDataFile(const std::string& name);
    void SetStandInPages(bool on) { stand_in_pages_ = on; }

private:
    FuzzHost();

    std::string directory_;
    bool stand_in_pages_ = false;
};
