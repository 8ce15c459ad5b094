/*
 * Creates a unique directory under the system temp path, reads and writes files in it by name
 * through File, and deletes it with its contents on destruction.
 */
#include "tests/game/scratch_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vx-game-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable string.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void ScratchDir::Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(File(name), std::ios::binary) << bytes;
}

std::string ScratchDir::Read(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    if (!in) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool ScratchDir::Exists(const std::string& name) const {
    std::error_code ignored;
    // A dangling symlink counts as present, and an error gives false.
    return std::filesystem::exists(std::filesystem::symlink_status(File(name), ignored));
}
