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
// The most bytes a character takes as the text decoder reads it (UTF-8 of
// 16-bit characters), and the longest byte-order mark before the first.
constexpr int MAX_CHARACTER_BYTES = 3;
constexpr int MAX_ORDER_MARK_BYTES = 3;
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

// Length of the UTF-8 sequence that lead begins; 0 when it begins none.
int Utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    return (lead & 0xF0) == 0xE0 ? 3 : 0;
}

// Drops a UTF-8 sequence that the end of a partial read cut short: the
// decoder takes a text with one for Latin-1 throughout.
void DropCutSequence(std::vector<unsigned char>& bytes) {
    for (size_t back = 1; back <= MAX_CHARACTER_BYTES && back <= bytes.size(); ++back) {
        unsigned char byte = bytes[bytes.size() - back];
        if ((byte & 0xC0) == 0x80) continue;
        if (Utf8SequenceLength(byte) > static_cast<int>(back)) bytes.resize(bytes.size() - back);
        return;
    }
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

// One byte more than the characters can take tells a file that goes on from
// one that ends there.
String VxGame::LoadTextStart(const String& path, int max_chars) {
    FILE* file = OpenFile(path, String(U"rb"));
    if (!file) return String();
    size_t limit = MAX_ORDER_MARK_BYTES + MAX_CHARACTER_BYTES * static_cast<size_t>(max_chars);
    std::vector<unsigned char> bytes(limit + 1);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    bool failed = std::ferror(file);
    std::fclose(file);
    if (failed) return String();
    if (bytes.size() > limit) {
        bytes.resize(limit);
        DropCutSequence(bytes);
    }
    String text = String::DecodeBytes(bytes.data(), static_cast<int>(bytes.size()));
    return text.Slice(0, max_chars);
}

String VxGame::LoadState() { return ReadTextAndClose(OpenFile(String::From8Bit(STATE_FILE), String(U"rb"))); }

// The state replaces the old file only once it is complete on disk, so a
// failed write never leaves a truncated state. A directory the player may not
// write can still hold a state file the player may: a plain overwrite of the
// file then still works, so the state is written in place as that would, at
// the risk of a truncated file that the replacement otherwise rules out.
int VxGame::SaveState(const String& state) {
    VxFileReplacement replacement;
    std::string path = replacement.AddOrInPlace(ResolvePath(String::From8Bit(STATE_FILE)).To8Bit());
    if (path.empty()) return -1;
    FILE* file = OpenFile(String::From8Bit(path.c_str()), String(U"wb"));
    if (!file) return -1;
    std::string bytes = state.ToUtf8();
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written) return -2;
    return replacement.Commit() < 0 ? 0 : -1;
}
