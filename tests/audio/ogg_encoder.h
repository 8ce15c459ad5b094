// Encodes Ogg Vorbis files in the test itself, so a fixture can be as long,
// as damaged or as chained as its case needs; and finds the pages in one.
#pragma once

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ogg_encoder {

constexpr int HERTZ = 44100;

inline void AppendPage(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

// Sends every packet the analysis has ready into the stream, writing each page that fills.
inline void DrainPackets(vorbis_dsp_state& dsp, vorbis_block& block, ogg_stream_state& stream,
                         std::string& out) {
    ogg_packet packet;
    ogg_page page;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
            ogg_stream_packetin(&stream, &packet);
            while (ogg_stream_pageout(&stream, &page) != 0) AppendPage(out, page);
        }
    }
}

// One logical stream of `frames` frames of a 440 Hz tone (the channels a
// fifth apart), in pages of about 4 KB after the two header pages.
inline std::string EncodeTone(int frames, int channels, int serial) {
    vorbis_info info;
    vorbis_info_init(&info);
    vorbis_encode_init_vbr(&info, channels, HERTZ, 0.3f);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    std::string out;
    ogg_packet identification, comments, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &identification, &comments, &codebooks);
    ogg_stream_packetin(&stream, &identification);
    ogg_stream_packetin(&stream, &comments);
    ogg_stream_packetin(&stream, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);

    constexpr int CHUNK = 1024;
    for (int done = 0; done < frames; done += CHUNK) {
        int count = std::min(CHUNK, frames - done);
        float** buffer = vorbis_analysis_buffer(&dsp, count);
        for (int c = 0; c < channels; ++c) {
            for (int i = 0; i < count; ++i)
                buffer[c][i] = 0.5f * std::sin(6.2831853f * 440.0f * (1.0f + 0.5f * c) * (done + i) / HERTZ);
        }
        vorbis_analysis_wrote(&dsp, count);
        DrainPackets(dsp, block, stream, out);
    }
    vorbis_analysis_wrote(&dsp, 0);
    DrainPackets(dsp, block, stream, out);
    while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

struct Page {
    size_t offset;
    // Frames decoded up to the end of this page (-1: no packet ends on it).
    int64_t granule;
};

// The pages of a well-formed stream, in file order.
inline std::vector<Page> Pages(const std::string& bytes) {
    std::vector<Page> pages;
    constexpr size_t HEADER = 27;
    for (size_t at = 0; at + HEADER <= bytes.size();) {
        auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
        int64_t granule = 0;
        for (int i = 7; i >= 0; --i) granule = granule << 8 | byte(6 + static_cast<size_t>(i));
        size_t segments = byte(26), body = 0;
        for (size_t i = 0; i < segments; ++i) body += byte(HEADER + i);
        pages.push_back({at, granule});
        at += HEADER + segments + body;
    }
    return pages;
}

}  // namespace ogg_encoder
