#include "host/sound_file.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "host/glfw_game.h"

namespace {

constexpr int WAV_FORMAT_PCM = 1;
constexpr int32_t FMT_CORE_BYTES = 16;
// Free room, in frames, kept before every Ogg decoding call.
constexpr int64_t OGG_MIN_FREE_FRAMES = 4096;

// The decoded sound before it is handed out through the out-values.
struct Pcm {
    unsigned char* block = nullptr;
    int length = 0;
    int channels = 0;
    int format = 0;
    int hertz = 0;
};

unsigned char* HandOut(const Pcm& pcm, int* length, int* channels, int* format, int* hertz) {
    *length = pcm.length;
    *channels = pcm.channels;
    *format = pcm.format;
    *hertz = pcm.hertz;
    return pcm.block;
}

// Bytes from the file's position to its end, or -1 when the file cannot seek.
int64_t BytesToEnd(FILE* file) {
    long start = std::ftell(file);
    if (start < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
    long end = std::ftell(file);
    if (std::fseek(file, start, SEEK_SET) != 0 || end < start) return -1;
    return end - start;
}

// Reads a RIFF file while counting the bytes left, so that no size stated in
// the file can make the reader read, skip or allocate past its end.
class RiffReader {
public:
    explicit RiffReader(FILE* file) : file_(file), remaining_(BytesToEnd(file)) {}

    bool Usable() const { return remaining_ >= 0; }
    int64_t Remaining() const { return remaining_; }

    bool Read(void* out, int64_t count) {
        if (count < 0 || count > remaining_) return false;
        if (std::fread(out, 1, static_cast<size_t>(count), file_) != static_cast<size_t>(count)) return false;
        remaining_ -= count;
        return true;
    }
    bool Skip(int64_t count) {
        if (count < 0 || count > remaining_ || std::fseek(file_, static_cast<long>(count), SEEK_CUR) != 0)
            return false;
        remaining_ -= count;
        return true;
    }
    // Chunks of odd size are followed by a pad byte, which a last chunk may lack.
    bool SkipChunkBody(int32_t size) {
        if (!Skip(size)) return false;
        return size % 2 == 0 || remaining_ == 0 || Skip(1);
    }
    bool ReadTag(char tag[4]) { return Read(tag, 4); }
    bool ExpectTag(const char* expected) {
        char tag[4];
        return ReadTag(tag) && std::memcmp(tag, expected, 4) == 0;
    }
    bool ReadU16(int* value) {
        unsigned char bytes[2];
        if (!Read(bytes, 2)) return false;
        *value = bytes[0] | bytes[1] << 8;
        return true;
    }
    bool ReadS32(int32_t* value) {
        unsigned char bytes[4];
        if (!Read(bytes, 4)) return false;
        *value = static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                      static_cast<uint32_t>(bytes[2]) << 16 |
                                      static_cast<uint32_t>(bytes[3]) << 24);
        return true;
    }

private:
    FILE* file_;
    int64_t remaining_;
};

bool ReadRiffHeader(RiffReader& in) {
    int32_t riff_size;
    return in.ExpectTag("RIFF") && in.ReadS32(&riff_size) && in.ExpectTag("WAVE");
}

// The "fmt " chunk must follow "WAVE" directly. Zero channels or fewer than
// 8 bits per sample would make a frame of zero bytes: refused.
bool ReadFormatChunk(RiffReader& in, Pcm& pcm) {
    int32_t size, byte_rate;
    int audio_format, channels, block_align, bits;
    if (!in.ExpectTag("fmt ") || !in.ReadS32(&size)) return false;
    if (size < FMT_CORE_BYTES || size > in.Remaining()) return false;
    if (!in.ReadU16(&audio_format) || audio_format != WAV_FORMAT_PCM) return false;
    if (!in.ReadU16(&channels) || !in.ReadS32(&pcm.hertz) || !in.ReadS32(&byte_rate)) return false;
    if (!in.ReadU16(&block_align) || !in.ReadU16(&bits)) return false;
    if (channels < 1 || bits < 8) return false;
    pcm.channels = channels;
    pcm.format = bits / 8;
    return in.SkipChunkBody(size - FMT_CORE_BYTES);
}

// Skips every chunk up to "data" and returns that chunk's size, or -1.
int32_t FindDataChunk(RiffReader& in) {
    for (;;) {
        char tag[4];
        int32_t size;
        if (!in.ReadTag(tag) || !in.ReadS32(&size) || size < 0 || size > in.Remaining()) return -1;
        if (std::memcmp(tag, "data", 4) == 0) return size;
        if (!in.SkipChunkBody(size)) return -1;
    }
}

// malloc(0) may return null, which would read as a failure.
unsigned char* ReadBlock(RiffReader& in, int32_t size) {
    auto* block = static_cast<unsigned char*>(std::malloc(size > 0 ? size : 1));
    if (block && !in.Read(block, size)) {
        std::free(block);
        return nullptr;
    }
    return block;
}

// Doubles the room of values; false (block untouched) when the bytes of the
// doubled room would not fit an int or cannot be allocated.
bool GrowRoom(int16_t*& values, int64_t& room) {
    int64_t doubled = room * 2;
    if (doubled * static_cast<int64_t>(sizeof(int16_t)) > INT32_MAX) return false;
    void* grown = std::realloc(values, static_cast<size_t>(doubled) * sizeof(int16_t));
    if (!grown) return false;
    values = static_cast<int16_t*>(grown);
    room = doubled;
    return true;
}

// What one decoding call gave besides frames: the end of the first link, or
// a hole (a page lost to damage, decoding goes on after it).
constexpr int64_t LINK_END = 0;
constexpr int64_t HOLE = -1;

// Decodes into the free values and returns the frames decoded, LINK_END or
// HOLE. Only the first link is read: the next one may have another channel
// count, whose frames would not interleave with the earlier ones. The gap
// between two links reads as a hole too, one that the new link's serial
// number tells apart.
int64_t DecodeSome(OggVorbis_File& vorbis, long first_serial, int channels, int16_t* values,
                   int64_t free_values) {
    int link = 0;
    int bytes_free = static_cast<int>(std::min<int64_t>(free_values * sizeof(int16_t), INT32_MAX));
    long bytes = ov_read(&vorbis, reinterpret_cast<char*>(values), bytes_free, 0, sizeof(int16_t), 1, &link);
    bool first_link = link == 0 && ov_serialnumber(&vorbis, -1) == first_serial;
    if (bytes == OV_HOLE && first_link) return HOLE;
    if (bytes <= 0 || !first_link) return LINK_END;
    return bytes / (static_cast<int64_t>(sizeof(int16_t)) * channels);
}

// Decodes the first link to its end or to an error other than a hole, and
// keeps what came before. The room grows by doubling, each size checked
// before it is allocated, so only what really decodes takes memory, whatever
// the stream claims about its length; each hole costs a page or more of the
// file, so holes cannot go on for ever. Null when out of memory or when the
// sound would not fit an int of bytes.
unsigned char* DecodeVorbis(OggVorbis_File& vorbis, Pcm& pcm) {
    const int64_t min_free = pcm.channels * OGG_MIN_FREE_FRAMES;
    const long first_serial = ov_serialnumber(&vorbis, -1);
    int64_t room = min_free;
    int64_t written = 0;
    auto* values = static_cast<int16_t*>(std::malloc(static_cast<size_t>(room) * sizeof(int16_t)));
    if (!values) return nullptr;
    for (;;) {
        int64_t frames = DecodeSome(vorbis, first_serial, pcm.channels, values + written, room - written);
        if (frames == HOLE) continue;
        if (frames == LINK_END) break;
        written += frames * pcm.channels;
        if (room - written < min_free && !GrowRoom(values, room)) {
            std::free(values);
            return nullptr;
        }
    }
    pcm.length = static_cast<int>(written / pcm.channels);
    return reinterpret_cast<unsigned char*>(values);
}

using SoundReader = unsigned char* (*)(FILE*, int*, int*, int*, int*);

struct SoundKind {
    const char32_t* extension;
    SoundReader reader;
};

const SoundKind SOUND_KINDS[] = {
    {U".wav", ReadWavFile},
    {U".ogg", ReadOggFile},
};

SoundReader ReaderFor(const String& path) {
    String lower = path.ToLower();
    for (const SoundKind& kind : SOUND_KINDS) {
        if (lower.EndsWith(String(kind.extension))) return kind.reader;
    }
    return nullptr;
}

}  // namespace

unsigned char* ReadWavFile(FILE* file, int* length, int* channels, int* format, int* hertz) {
    RiffReader in(file);
    Pcm pcm;
    if (!in.Usable() || !ReadRiffHeader(in) || !ReadFormatChunk(in, pcm)) return nullptr;
    int32_t data_bytes = FindDataChunk(in);
    if (data_bytes < 0) return nullptr;
    pcm.block = ReadBlock(in, data_bytes);
    if (!pcm.block) return nullptr;
    pcm.length = data_bytes / (pcm.format * pcm.channels);
    return HandOut(pcm, length, channels, format, hertz);
}

unsigned char* ReadOggFile(FILE* file, int* length, int* channels, int* format, int* hertz) {
    OggVorbis_File vorbis;
    // Read as a stream, front to back, as it is decoded: opening a seekable
    // file would first search it for every link's end, work that crafted
    // files make long and that leaks on some refusals. A failed open has
    // released everything else it took.
    if (ov_open_callbacks(file, &vorbis, nullptr, 0, OV_CALLBACKS_STREAMONLY_NOCLOSE) != 0) return nullptr;
    Pcm pcm;
    if (const vorbis_info* info = ov_info(&vorbis, -1)) {
        pcm.channels = info->channels;
        pcm.format = 2;
        pcm.hertz = static_cast<int>(info->rate);
        if (pcm.channels > 0) pcm.block = DecodeVorbis(vorbis, pcm);
    }
    ov_clear(&vorbis);
    if (!pcm.block) return nullptr;
    return HandOut(pcm, length, channels, format, hertz);
}

unsigned char* LoadSoundFile(VxGame& game, const String& path, int* length, int* channels, int* format,
                             int* hertz) {
    FILE* file = game.OpenFile(path, String(U"rb"));
    if (!file) return nullptr;
    SoundReader reader = ReaderFor(path);
    unsigned char* block = reader ? reader(file, length, channels, format, hertz) : nullptr;
    std::fclose(file);
    if (block) gc_add_external_bytes(*length * *channels * *format);
    return block;
}

unsigned char* VxGlfwGame::LoadAudioData(const String& path, int* length, int* channels, int* format,
                                         int* hertz) {
    return LoadSoundFile(*this, path, length, channels, format, hertz);
}
