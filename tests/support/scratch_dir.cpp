/*
 * Makes a uniquely named directory with mkdtemp and records the process that made it. On
 * destruction, owner permissions are restored throughout the tree before removal, so a test that
 * locked a subdirectory cannot leave it behind. Read, Write and Exists all resolve names through
 * File, relative to that directory.
 */
#include "tests/support/scratch_dir.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Owner read, write and search are added first, because a directory's entries can be neither
// listed nor removed without them; symlinked directories are not followed.
void restore_permissions(const fs::path& directory) {
    std::error_code ignored;
    fs::permissions(directory, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (fs::directory_iterator it(directory, ignored), end; it != end; it.increment(ignored)) {
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) restore_permissions(it->path());
    }
}

}  // namespace

ScratchDir::ScratchDir(const std::string& prefix, const std::string& parent) : owner_(getpid()) {
    fs::path base = parent.empty() ? fs::temp_directory_path() : fs::path(parent);
    std::string pattern = (base / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch directory " + pattern);
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    // A forked child keeps the same owner_ but has a different pid, so it returns here and leaves
    // the directory alone.
    if (getpid() != owner_) return;
    restore_permissions(path_);
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void ScratchDir::Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(File(name), std::ios::binary) << bytes;
}

std::string ScratchDir::Read(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    if (!in) return "<missing>";
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool ScratchDir::Exists(const std::string& name) const {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(File(name), ignored));
}
