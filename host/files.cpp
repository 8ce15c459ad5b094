#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/file_replacement.h"
#include "host/game.h"

// Whole-file loading and the saved-state file.

namespace {

constexpr int LOAD_BLOCK_BYTES = 4096;
constexpr char STATE_FILE[] = "./.talvexstate";

// Reads the rest of file into bytes, one block at a time, until a short read.
// Returns false on a read error (a directory opens but cannot be read) or when
// the total would not fit an int length.
bool ReadWholeFile(FILE* file, std::vector<unsigned char>& bytes) {
    size_t got = LOAD_BLOCK_BYTES;
    while (got == LOAD_BLOCK_BYTES) {
        size_t old_size = bytes.size();
        if (old_size > static_cast<size_t>(INT32_MAX) - LOAD_BLOCK_BYTES) return false;
        bytes.resize(old_size + LOAD_BLOCK_BYTES);
        got = std::fread(bytes.data() + old_size, 1, LOAD_BLOCK_BYTES, file);
        bytes.resize(old_size + got);
    }
    return !std::ferror(file);
}

// The decoded text of an open file, which it closes; empty when unreadable.
String ReadTextAndClose(FILE* file) {
    if (!file) return String();
    std::vector<unsigned char> bytes;
    bool complete = ReadWholeFile(file, bytes);
    std::fclose(file);
    if (!complete) return String();
    return String::DecodeBytes(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace

FILE* VxGame::OpenFile(const String& path, const String& mode) {
    String resolved = ResolvePath(path);
    if (resolved.Length() == 0) return nullptr;
    return std::fopen(resolved.To8Bit().c_str(), mode.To8Bit().c_str());
}

unsigned char* VxGame::LoadData(const String& path, int* length) {
    FILE* file = OpenFile(path, String(U"rb"));
    if (!file) return nullptr;
    std::vector<unsigned char> bytes;
    bool complete = ReadWholeFile(file, bytes);
    std::fclose(file);
    if (!complete) return nullptr;
    // malloc(0) may return null, which would read as "cannot open".
    auto* data = static_cast<unsigned char*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
    if (!data) return nullptr;
    if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
    *length = static_cast<int>(bytes.size());
    gc_add_external_bytes(*length);
    return data;
}

String VxGame::LoadTextFile(const String& path) { return ReadTextAndClose(OpenFile(path, String(U"rb"))); }

String VxGame::LoadState() { return ReadTextAndClose(OpenFile(String::From8Bit(STATE_FILE), String(U"rb"))); }

// The state replaces the old file only once it is complete on disk, so a
// failed write never leaves a truncated state.
int VxGame::SaveState(const String& state) {
    VxFileReplacement replacement;
    std::string temporary = replacement.Add(ResolvePath(String::From8Bit(STATE_FILE)).To8Bit());
    if (temporary.empty()) return -1;
    FILE* file = OpenFile(String::From8Bit(temporary.c_str()), String(U"wb"));
    if (!file) return -1;
    std::string bytes = state.ToUtf8();
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written) return -2;
    return replacement.Commit() < 0 ? 0 : -1;
}
