// File streams in two layers: VxFileStream, a stdio file with its own
// position and length bookkeeping, and the framework's c_FileStream, which
// adds whole-range and string writing and reports writes that make no
// progress by throwing c_StreamWriteError.
//
// A VxFileStream is closed (no file, position 0, length 0) or open. Its file
// is unbuffered, so a failed write (a full disk) is reported by the very
// Write that failed instead of being lost in a later flush. Reads and writes
// touch only the buffer's block: a range starting outside it transfers
// nothing and a count reaching past its end is cut at the end.
#pragma once

#include <cstdio>

#include "io/data_buffer.h"
#include "runtime/gc.h"
#include "runtime/text.h"

class VxStream : public Object {
public:
    virtual int Eof() = 0;
    virtual void Close() = 0;
    virtual int Length() = 0;
    virtual int Position() = 0;
    virtual int Seek(int position) = 0;
    virtual int Read(VxDataBuffer* buffer, int offset, int count) = 0;
    virtual int Write(VxDataBuffer* buffer, int offset, int count) = 0;
};

class VxFileStream : public VxStream {
public:
    ~VxFileStream() override;

    // -1 while closed; 1 when the position is at the length, else 0.
    int Eof() override;
    void Close() override;
    int Length() override;
    int Position() override;
    // The position the file reports after seeking; 0 while closed.
    int Seek(int position) override;
    // The bytes transferred; 0 while closed.
    int Read(VxDataBuffer* buffer, int offset, int count) override;
    int Write(VxDataBuffer* buffer, int offset, int count) override;
    // Modes "r", "w" and "u" (read and write, created when missing). False
    // when already open, for any other mode, or when the file cannot be opened.
    bool Open(const String& path, const String& mode);

    FILE* file = nullptr;
    int position = 0;
    int length = 0;

private:
    enum class Direction { None, Reading, Writing };
    // stdio needs a seek between a write and a following read, and back.
    void Turn(Direction direction);
    Direction last_direction_ = Direction::None;
};

// An open stream for modes "r", "w", "u" and "a" (like "u", positioned at
// the end), or null.
VxFileStream* OpenFileStream(const String& path, const String& mode);

class c_Stream : public Object {
public:
    virtual int Write(c_DataBuffer* buffer, int offset, int count) = 0;
    virtual void Close() = 0;
    // Writes the whole range; throws c_StreamWriteError when a write makes no
    // progress (bytes written before it stay written).
    void WriteAll(c_DataBuffer* buffer, int offset, int count);
    // Writes the string as UTF-8, without length or terminator.
    void WriteString(const String& value);
};

class c_FileStream : public c_Stream {
public:
    // A new stream, or null when the file cannot be opened.
    static c_FileStream* Open(const String& path, const String& mode);
    // A runtime error ("Failed to open stream") when the file cannot be opened.
    c_FileStream* New(const String& path, const String& mode);
    void mark() override;
    // 0 after Close.
    int Write(c_DataBuffer* buffer, int offset, int count) override;
    void Close() override;

    // Null after Close.
    gc_ref<VxFileStream> stream;
};

class c_StreamError : public ThrowableObject {
public:
    c_StreamError* New(c_Stream* failed);
    void mark() override;

    gc_ref<c_Stream> stream;
};

class c_StreamWriteError : public c_StreamError {
public:
    c_StreamWriteError* New(c_Stream* failed);
};
