// Image files written by the test itself, so each fixture shows exactly the
// case it tests. Files live in one temporary directory per process, removed
// when it ends.
#pragma once

#include <stb/stb_image_write.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/text.h"
#include "tests/support/scratch_dir.h"

inline const std::string& FixtureDirectory() {
    static ScratchDir directory("vx-graphics");
    return directory.Path();
}

// Writes a PNG of w x h pixels of `channels` bytes each and returns its path.
inline String WritePng(const std::string& name, int w, int h, int channels,
                       const std::vector<unsigned char>& bytes) {
    std::string path = FixtureDirectory() + "/" + name;
    stbi_write_png(path.c_str(), w, h, channels, bytes.data(), w * channels);
    return String::From8Bit(path.c_str());
}

// A PNG filled with one pixel value.
inline String WriteSolidPng(const std::string& name, int w, int h, const std::vector<unsigned char>& pixel) {
    std::vector<unsigned char> bytes;
    for (int i = 0; i < w * h; ++i) bytes.insert(bytes.end(), pixel.begin(), pixel.end());
    return WritePng(name, w, h, static_cast<int>(pixel.size()), bytes);
}

inline String WriteTextFile(const std::string& name, const std::string& text) {
    std::string path = FixtureDirectory() + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return String::From8Bit(path.c_str());
}
