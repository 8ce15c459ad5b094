/*
 * Exercises file streams: VxFileStream opened through OpenFileStream with single-letter modes, and
 * the framework's c_FileStream, which holds one. Each test writes its files into the fixture's
 * scratch directory, drives the stream, then checks Position, Length and Eof against the bytes
 * read back independently. Failures take two forms: VxFileStream calls return zero, false or null,
 * and c_FileStream::Open returns null, while New and write failures end in runtime errors or
 * thrown objects.
 */
#include "io/stream.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/io/io_test_support.h"

namespace {

class FileStreams : public IoTest {
protected:
    // Converts the path and mode to the runtime's String. A null result means the open failed.
    VxFileStream* OpenStream(const std::string& path, const char* mode) {
        return OpenFileStream(String::From8Bit(path.c_str()), String::From8Bit(mode));
    }
    // Rewrites ten.bin on each call, so every caller starts from the same ten bytes.
    std::string ExistingTenBytes() {
        std::string path = Path("ten.bin");
        Write(path, "0123456789");
        return path;
    }
};

struct OpenCase {
    const char* mode;
    bool file_exists;
    bool opens;
    int position, length;
    const char* contents_after;
};

TEST_F(FileStreams, ModesOpenAndPlaceTheStream) {
    // Traced: r needs an existing file and keeps it; w creates or truncates; u opens for update
    // and creates a missing file; a places the stream at the end, so Eof is already 1 at position
    // 10. Uppercase, "rb" and empty modes are refused and leave the file unchanged.
    const OpenCase cases[] = {
        {"r", true, true, 0, 10, "0123456789"},
        {"r", false, false, 0, 0, ""},
        {"w", true, true, 0, 0, ""},
        {"w", false, true, 0, 0, ""},
        {"u", true, true, 0, 10, "0123456789"},
        {"u", false, true, 0, 0, ""},
        {"a", true, true, 10, 10, "0123456789"},
        {"a", false, true, 0, 0, ""},
        {"R", true, false, 0, 0, "0123456789"},
        {"rb", true, false, 0, 0, "0123456789"},
        {"", true, false, 0, 0, "0123456789"},
    };
    for (const OpenCase& open_case : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode '" << open_case.mode << "', file exists " << open_case.file_exists);
        std::string path = Path("mode.bin");
        // The file is removed first, so file_exists alone decides whether one is there.
        std::remove(path.c_str());
        if (open_case.file_exists) Write(path, "0123456789");
        VxFileStream* stream = OpenStream(path, open_case.mode);
        ASSERT_EQ(stream != nullptr, open_case.opens);
        if (stream) {
            EXPECT_EQ(stream->Position(), open_case.position);
            EXPECT_EQ(stream->Length(), open_case.length);
            // Eof is 1 exactly when position equals length, which includes a new empty file at 0.
            EXPECT_EQ(stream->Eof(), open_case.position == open_case.length ? 1 : 0);
            stream->Close();
        }
        EXPECT_EQ(Contents(path), open_case.contents_after);
    }
}

TEST_F(FileStreams, WritesRaiseLengthOnlyPastTheEnd) {
    std::string path = Path("new.bin");
    VxFileStream* stream = OpenStream(path, "w");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->Write(BufferOf("abcde"), 0, 5), 5);
    EXPECT_EQ(stream->Position(), 5);
    EXPECT_EQ(stream->Length(), 5);
    // Seeking back and overwriting one byte moves the position to 3 but keeps length at 5. Only
    // writing past the end raises it.
    EXPECT_EQ(stream->Seek(2), 2);
    EXPECT_EQ(stream->Write(BufferOf("X"), 0, 1), 1);
    EXPECT_EQ(stream->Position(), 3);
    EXPECT_EQ(stream->Length(), 5);
    stream->Close();
    EXPECT_EQ(Contents(path), "abXde");
}

TEST_F(FileStreams, AppendModeWritesAtTheEnd) {
    std::string path = ExistingTenBytes();
    VxFileStream* stream = OpenStream(path, "a");
    ASSERT_NE(stream, nullptr);
    // Append mode writes after the ten existing bytes, so length grows to 12.
    stream->Write(BufferOf("xy"), 0, 2);
    EXPECT_EQ(stream->Length(), 12);
    stream->Close();
    EXPECT_EQ(Contents(path), "0123456789xy");
}

// stdio needs a seek between reading and writing; the stream inserts it.
TEST_F(FileStreams, UpdateModeMixesReadsAndWrites) {
    std::string path = ExistingTenBytes();
    VxFileStream* stream = OpenStream(path, "u");
    ASSERT_NE(stream, nullptr);
    c_DataBuffer* buffer = BufferOf(std::string(10, '.'));
    // Traced: reading 3 gives "012" and leaves position 3. The write replaces "34" with "ab". The
    // next read of 2 picks up "56" and ends at 7. Rereading from 0 shows "012ab56789".
    EXPECT_EQ(stream->Read(buffer, 0, 3), 3);
    EXPECT_EQ(stream->Write(BufferOf("ab"), 0, 2), 2);
    EXPECT_EQ(stream->Read(buffer, 3, 2), 2);
    EXPECT_EQ(stream->Position(), 7);
    EXPECT_EQ(BytesOf(buffer), "01256.....");
    stream->Seek(0);
    EXPECT_EQ(stream->Read(buffer, 0, 10), 10);
    EXPECT_EQ(BytesOf(buffer), "012ab56789");
    EXPECT_EQ(stream->Eof(), 1);
}

TEST_F(FileStreams, ReadsStopAtTheEndOfTheFile) {
    VxFileStream* stream = OpenStream(ExistingTenBytes(), "r");
    ASSERT_NE(stream, nullptr);
    c_DataBuffer* buffer = BufferOf(std::string(16, '.'));
    // Asking for 16 yields the 10 bytes that remain and sets Eof. A further read returns 0.
    EXPECT_EQ(stream->Read(buffer, 0, 16), 10);
    EXPECT_EQ(stream->Position(), 10);
    EXPECT_EQ(stream->Eof(), 1);
    EXPECT_EQ(stream->Read(buffer, 0, 16), 0);
}

struct RangeCase {
    const char* name;
    int offset, count, transferred;
};

// A 4-byte buffer against a 10-byte file.
TEST_F(FileStreams, TransfersStayInsideTheBuffer) {
    // Read and Write share one rule: offset and count are cut to the 4-byte buffer. So offset 2
    // with count 9 moves 2 bytes, while anything starting at or past the buffer's end, or
    // negative, moves none. Position after a read and length after a write equal the bytes moved.
    const RangeCase cases[] = {
        {"inside", 1, 2, 2},
        {"count cut at the end", 2, 9, 2},
        {"offset at the end", 4, 1, 0},
        {"offset past the end", 5, 1, 0},
        {"negative offset", -1, 2, 0},
        {"negative count", 0, -1, 0},
    };
    for (const RangeCase& range : cases) {
        SCOPED_TRACE(range.name);
        VxFileStream* reader = OpenStream(ExistingTenBytes(), "r");
        EXPECT_EQ(reader->Read(BufferOf("...."), range.offset, range.count), range.transferred);
        EXPECT_EQ(reader->Position(), range.transferred);
        reader->Close();
        VxFileStream* writer = OpenStream(Path("out.bin"), "w");
        EXPECT_EQ(writer->Write(BufferOf("abcd"), range.offset, range.count), range.transferred);
        EXPECT_EQ(writer->Length(), range.transferred);
        writer->Close();
    }
    VxFileStream* stream = OpenStream(Path("out.bin"), "w");
    // A null buffer and a buffer that was never allocated both write nothing.
    EXPECT_EQ(stream->Write(nullptr, 0, 4), 0);
    EXPECT_EQ(stream->Write(new c_DataBuffer, 0, 4), 0);
}

TEST_F(FileStreams, ClosedStreamDoesNothingAndCanReopen) {
    std::string path = ExistingTenBytes();
    VxFileStream* stream = OpenStream(path, "u");
    ASSERT_NE(stream, nullptr);
    // Open on a stream that is already open fails. After Close, queries read 0, Eof reads -1,
    // transfers move nothing, a second Close is accepted, and Open works again.
    EXPECT_FALSE(stream->Open(String::From8Bit(path.c_str()), String(U"r")));
    stream->Close();
    EXPECT_EQ(stream->Eof(), -1);
    EXPECT_EQ(stream->Position(), 0);
    EXPECT_EQ(stream->Length(), 0);
    EXPECT_EQ(stream->Seek(3), 0);
    EXPECT_EQ(stream->Read(BufferOf("...."), 0, 4), 0);
    EXPECT_EQ(stream->Write(BufferOf("abcd"), 0, 4), 0);
    stream->Close();
    EXPECT_EQ(Contents(path), "0123456789");
    EXPECT_TRUE(stream->Open(String::From8Bit(path.c_str()), String(U"r")));
    EXPECT_EQ(stream->Length(), 10);
}

TEST_F(FileStreams, FrameworkStreamWritesStrings) {
    std::string path = Path("names.dat");
    c_FileStream* stream = c_FileStream::Open(String::From8Bit(path.c_str()), String(U"w"));
    ASSERT_NE(stream, nullptr);
    // WriteString writes the UTF-8 bytes with nothing between strings, so the three writes, one of
    // them empty, simply concatenate. Close drops the held stream, after which Write returns 0 and
    // Close can run again.
    stream->WriteString(String(U"A\u00E9"));
    stream->WriteString(String());
    stream->WriteString(String(U"\u20AC\n"));
    stream->Close();
    EXPECT_EQ(Contents(path), "A\xC3\xA9\xE2\x82\xAC\n");
    EXPECT_EQ(stream->stream.get(), nullptr);
    EXPECT_EQ(stream->Write(BufferOf("abc"), 0, 3), 0);
    stream->Close();
}

TEST_F(FileStreams, FrameworkStreamOpenFailsSoftlyAndNewFailsHard) {
    String missing = String::From8Bit(Path("missing.dat").c_str());
    // Open returns null both for a missing file and for a path beneath a regular file. New with
    // the same missing path ends the process with a runtime error.
    EXPECT_EQ(c_FileStream::Open(missing, String(U"r")), nullptr);
    EXPECT_EQ(c_FileStream::Open(String(U"/etc/hostname/x"), String(U"w")), nullptr);
    EXPECT_RUNTIME_ERROR((new c_FileStream)->New(missing, String(U"r")),
                         "Talvex Runtime Error : Failed to open stream\n");
    c_FileStream* stream = (new c_FileStream)->New(String::From8Bit(Path("made.dat").c_str()), String(U"w"));
    EXPECT_NE(stream->stream.get(), nullptr);
}

// Without the unbuffered file the write would vanish into the stdio buffer and
// the failure would surface, unreported, only when the file is closed.
TEST_F(FileStreams, WriteToAFullDiskThrowsStreamWriteError) {
    // Opening /dev/full succeeds, but writes to it fail as on a full disk. The thrown object must
    // be a c_StreamWriteError naming this stream.
    c_FileStream* stream = c_FileStream::Open(String(U"/dev/full"), String(U"w"));
    ASSERT_NE(stream, nullptr);
    try {
        stream->WriteString(String(U"AAA"));
        FAIL() << "no exception";
    } catch (ThrowableObject* thrown) {
        auto* error = dynamic_cast<c_StreamWriteError*>(thrown);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->stream.get(), stream);
    }
}

TEST_F(FileStreams, WriteAllThrowsWhenARangeCannotBeWritten) {
    c_FileStream* stream = c_FileStream::Open(String::From8Bit(Path("range.dat").c_str()), String(U"w"));
    ASSERT_NE(stream, nullptr);
    // A zero count writes nothing and does not throw. Offset 2 with count 4 reaches past the
    // 4-byte buffer, so two bytes are written before WriteAll throws. After Close, any write
    // throws.
    EXPECT_NO_THROW(stream->WriteAll(BufferOf("abcd"), 0, 0));
    EXPECT_THROW(stream->WriteAll(BufferOf("abcd"), 2, 4), ThrowableObject*);
    EXPECT_EQ(stream->stream->Length(), 2);
    stream->Close();
    EXPECT_THROW(stream->WriteAll(BufferOf("abcd"), 0, 4), ThrowableObject*);
}

}  // namespace
