/*
 * Binary file streams over stdio. A mode letter picks the fopen mode, with "a" opened as "u" and
 * then sought to its end. The file is unbuffered, and VxFileStream keeps its own position and
 * length, updated by each read, write and seek. Turn puts a seek between a read and a write, in
 * either order. c_FileStream wraps one VxFileStream for the program, and WriteAll turns a failed
 * write into a thrown c_StreamWriteError.
 */
#include "io/stream.h"

#include <algorithm>
#include <cerrno>

#include "host/game.h"
#include "runtime/error.h"

namespace {

struct StreamMode {
    const char32_t* mode;
    const char* fopen_mode;
};

const StreamMode STREAM_MODES[] = {
    {U"r", "rb"},
    {U"w", "wb"},
    {U"u", "rb+"},
};

// The stdio mode for a stream mode, compared exactly; null for any other.
const char* FopenMode(const String& mode) {
    // Example: "r" gives "rb"; "a" and "R" give null here, and "a" is handled by OpenFileStream.
    for (const StreamMode& known : STREAM_MODES) {
        if (mode == String(known.mode)) return known.fopen_mode;
    }
    return nullptr;
}

// The bytes of a transfer that lie inside the buffer's block; 0 when the
// range starts outside it or there is no block.
int FittingBytes(const VxDataBuffer* buffer, int offset, int count) {
    // Example: block 10, offset 7, count 5 gives 3; a null buffer, a negative offset or a count of
    // 0 gives 0.
    if (!buffer || !buffer->data || offset < 0 || offset > buffer->length || count <= 0) return 0;
    return std::min(count, buffer->length - offset);
}

// An "u" stream creates a missing file, but must never truncate one that
// exists and merely failed to open.
FILE* OpenForUpdate(const String& path) {
    FILE* file = vx_game->OpenFile(path, String(U"rb+"));
    // Only a missing file falls through to "wb+", which creates it; any other failure returns
    // null.
    if (!file && errno == ENOENT) file = vx_game->OpenFile(path, String(U"wb+"));
    return file;
}

FILE* OpenInMode(const String& path, const String& mode) {
    const char* fopen_mode = FopenMode(mode);
    if (!fopen_mode || !vx_game) return nullptr;
    if (mode == String(U"u")) return OpenForUpdate(path);
    return vx_game->OpenFile(path, String::From8Bit(fopen_mode));
}

int FileSize(FILE* file) {
    // A file that cannot seek counts as empty; the file is left at its start, where Open sets
    // position.
    if (std::fseek(file, 0, SEEK_END) != 0) return 0;
    long end = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    return static_cast<int>(std::clamp<long>(end, 0, INT32_MAX));
}

}  // namespace

VxFileStream::~VxFileStream() {
    if (file) std::fclose(file);
}

int VxFileStream::Eof() {
    if (!file) return -1;
    // -1 tells a closed stream apart from one that is not at its end.
    return position == length ? 1 : 0;
}

void VxFileStream::Close() {
    if (!file) return;
    std::fclose(file);
    file = nullptr;
    position = 0;
    length = 0;
}

int VxFileStream::Length() { return length; }

int VxFileStream::Position() { return position; }

int VxFileStream::Seek(int new_position) {
    if (!file) return 0;
    // position comes from ftell, not from new_position, so it follows where the file really is.
    // The seek also lets stdio switch direction, hence None.
    std::fseek(file, new_position, SEEK_SET);
    last_direction_ = Direction::None;
    position = static_cast<int>(std::clamp<long>(std::ftell(file), 0, INT32_MAX));
    return position;
}

int VxFileStream::Read(VxDataBuffer* buffer, int offset, int count) {
    if (!file) return 0;
    int wanted = FittingBytes(buffer, offset, count);
    if (wanted == 0) return 0;
    Turn(Direction::Reading);
    int got = static_cast<int>(std::fread(buffer->data + offset, 1, wanted, file));
    position += got;
    return got;
}

int VxFileStream::Write(VxDataBuffer* buffer, int offset, int count) {
    if (!file) return 0;
    int wanted = FittingBytes(buffer, offset, count);
    if (wanted == 0) return 0;
    Turn(Direction::Writing);
    int put = static_cast<int>(std::fwrite(buffer->data + offset, 1, wanted, file));
    position += put;
    // A write past the old end grows length; a write inside it leaves length alone.
    length = std::max(length, position);
    return put;
}

bool VxFileStream::Open(const String& path, const String& mode) {
    if (file) return false;
    FILE* opened = OpenInMode(path, mode);
    if (!opened) return false;
    // With no stdio buffer, each write reaches the file as it is made.
    std::setvbuf(opened, nullptr, _IONBF, 0);
    file = opened;
    length = FileSize(file);
    position = 0;
    last_direction_ = Direction::None;
    return true;
}

void VxFileStream::Turn(Direction direction) {
    // A seek by 0 from the current place moves nothing. It still meets stdio's rule that output
    // and input on an update stream need a seek between them.
    if (last_direction_ != Direction::None && last_direction_ != direction) std::fseek(file, 0, SEEK_CUR);
    last_direction_ = direction;
}

VxFileStream* OpenFileStream(const String& path, const String& mode) {
    bool append = mode == String(U"a");
    auto* stream = new VxFileStream;
    if (!stream->Open(path, append ? String(U"u") : mode)) return nullptr;
    // Appending starts at the end only here; a later Seek may still move the stream anywhere.
    if (append) stream->Seek(stream->Length());
    return stream;
}

void c_Stream::WriteAll(c_DataBuffer* buffer, int offset, int count) {
    while (count > 0) {
        // Write may store less than asked, and the loop goes on from where it stopped. A count of
        // 0 or less writes nothing and throws nothing.
        int written = Write(buffer, offset, count);
        if (written <= 0) throw static_cast<ThrowableObject*>((new c_StreamWriteError)->New(this));
        offset += written;
        count -= written;
    }
}

void c_Stream::WriteString(const String& value) {
    // Three bytes per character fit the longest UTF-8 result, so every byte PokeString reports is
    // in the buffer.
    c_DataBuffer* buffer = (new c_DataBuffer)->New(3 * value.Length());
    int bytes = buffer->PokeString(0, value, String(U"utf8"));
    WriteAll(buffer, 0, bytes);
}

c_FileStream* c_FileStream::Open(const String& path, const String& mode) {
    VxFileStream* opened = OpenFileStream(path, mode);
    // Open answers null where New raises "Failed to open stream".
    if (!opened) return nullptr;
    auto* stream = new c_FileStream;
    stream->stream = opened;
    return stream;
}

c_FileStream* c_FileStream::New(const String& path, const String& mode) {
    stream = OpenFileStream(path, mode);
    if (!stream) Error(String(U"Failed to open stream"));
    return this;
}

void c_FileStream::mark() {
    // The wrapped stream goes to the collector along with what the base class marks.
    gc_enqueue(stream);
    c_Stream::mark();
}

int c_FileStream::Write(c_DataBuffer* buffer, int offset, int count) {
    return stream ? stream->Write(buffer, offset, count) : 0;
}

void c_FileStream::Close() {
    if (!stream) return;
    stream->Close();
    // With the pointer dropped, later writes return 0, so WriteAll then throws.
    stream = nullptr;
}

c_StreamError* c_StreamError::New(c_Stream* failed) {
    stream = failed;
    return this;
}

void c_StreamError::mark() {
    gc_enqueue(stream);
    ThrowableObject::mark();
}

c_StreamWriteError* c_StreamWriteError::New(c_Stream* failed) {
    c_StreamError::New(failed);
    return this;
}
