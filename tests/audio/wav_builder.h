// Builds WAV files byte by byte, so each fixture shows exactly the case it
// tests (including sizes that lie).
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace wav {

inline std::string Le16(int value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8 & 0xFF)};
}

inline std::string Le32(int32_t value) {
    auto bits = static_cast<uint32_t>(value);
    return Le16(static_cast<int>(bits & 0xFFFF)) + Le16(static_cast<int>(bits >> 16));
}

// A chunk whose size field states stated_size, whatever the body holds.
inline std::string ChunkStating(const std::string& tag, int32_t stated_size, const std::string& body) {
    return tag + Le32(stated_size) + body;
}

inline std::string Chunk(const std::string& tag, const std::string& body) {
    return ChunkStating(tag, static_cast<int32_t>(body.size()), body);
}

// The 16-byte core of a "fmt " chunk plus any extension bytes.
inline std::string FmtBody(int audio_format, int channels, int hertz, int bits,
                           const std::string& extra = "") {
    int block_align = channels * (bits / 8);
    return Le16(audio_format) + Le16(channels) + Le32(hertz) + Le32(hertz * block_align) + Le16(block_align) +
           Le16(bits) + extra;
}

inline std::string Fmt(int channels, int hertz, int bits) {
    return Chunk("fmt ", FmtBody(1, channels, hertz, bits));
}

inline std::string Riff(const std::string& chunks) {
    return "RIFF" + Le32(static_cast<int32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

// count bytes following a ramp, so a read from the wrong place shows.
inline std::string Samples(int count) {
    std::string bytes(count, '\0');
    for (int i = 0; i < count; ++i) bytes[i] = static_cast<char>(i * 7 + 3);
    return bytes;
}

// A whole PCM file: one fmt chunk and one data chunk of data_bytes.
inline std::string Pcm(int channels, int hertz, int bits, int data_bytes) {
    return Riff(Fmt(channels, hertz, bits) + Chunk("data", Samples(data_bytes)));
}

// A 16-bit mono square wave of frames frames at full swing.
inline std::string LoudTone(int frames, int hertz) {
    std::string data;
    for (int i = 0; i < frames; ++i) data += Le16((i / 25) % 2 ? 30000 : -30000);
    return Riff(Fmt(1, hertz, 16) + Chunk("data", data));
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace wav
