/*
 * Feeds one DV frame at a time to libavcodec and turns the planar YUV picture into packed BGR
 * rows. decode and probe both go through decodeToFrame, which creates the codec state on first use
 * and leaves the picture in the shared AVFrame, its size in m_width and m_height and any failure
 * in m_error. That state is reused by later calls, so one object must not decode on two threads at
 * once.
 */
#include "platform/dv_codec.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
}

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {

// Owns the libavcodec objects. Their free functions accept null pointers, so a partly built Impl
// can be destroyed too.
struct DvDecoder::Impl {
    AVCodecContext *context = nullptr;
    AVFrame *frame = nullptr;
    AVPacket *packet = nullptr;
    std::vector<uint8_t> padded;
    ~Impl()
    {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&context);
    }
};

namespace {

inline uint8_t clamp255(int v)
{
    return uint8_t(std::clamp(v, 0, 255));
}

// ITU-R BT.601 studio range to full-range RGB, fixed point.
inline void yuvToBgr(int y, int u, int v, uint8_t *out)
{
    // White, y = 235 with u = v = 128, gives c = 65262 and (65262 + 128) >> 8 = 255 in each
    // channel; other mixes can leave 0..255, hence the clamp.
    const int c = (y - 16) * 298;
    const int d = u - 128;
    const int e = v - 128;
    out[0] = clamp255((c + 516 * d + 128) >> 8);
    out[1] = clamp255((c - 100 * d - 208 * e + 128) >> 8);
    out[2] = clamp255((c + 409 * e + 128) >> 8);
}

} // namespace

DvDecoder::DvDecoder() = default;
DvDecoder::~DvDecoder() = default;

bool DvDecoder::decodeToFrame(const uint8_t *data, int length)
{
    m_error.clear();
    // DV frames are 12 or 10 DIF sequences of 12000 bytes; anything shorter is no frame.
    if (!data || length < 120000) {
        m_error = QStringLiteral("DV frame too short");
        return false;
    }
    if (!m_impl) {
        av_log_set_level(AV_LOG_QUIET);
        auto impl = std::make_unique<Impl>();
        const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_DVVIDEO);
        if (!codec) {
            m_error = QStringLiteral("No DV decoder in libavcodec");
            return false;
        }
        impl->context = avcodec_alloc_context3(codec);
        impl->frame = av_frame_alloc();
        impl->packet = av_packet_alloc();
        if (!impl->context || !impl->frame || !impl->packet || avcodec_open2(impl->context, codec, nullptr) < 0) {
            m_error = QStringLiteral("DV decoder cannot start");
            return false;
        }
        // Kept only once the codec is open, so a failed start is tried again on the next call.
        m_impl = std::move(impl);
    }
    Impl &d = *m_impl;
    // libavcodec may read a little past the end of a packet, so the input is copied in front of
    // zeroed padding. The packet only borrows this buffer.
    d.padded.assign(size_t(length) + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    std::memcpy(d.padded.data(), data, size_t(length));
    d.packet->data = d.padded.data();
    d.packet->size = length;
    if (avcodec_send_packet(d.context, d.packet) < 0 || avcodec_receive_frame(d.context, d.frame) < 0) {
        m_error = QStringLiteral("Not a DV frame");
        // A failed packet leaves the decoder expecting more: start afresh next time.
        avcodec_flush_buffers(d.context);
        return false;
    }
    m_width = d.frame->width;
    m_height = d.frame->height;
    return true;
}

// Needs a full decode, as the size comes from the decoded frame.
bool DvDecoder::probe(const uint8_t *frame, int length, int &width, int &height)
{
    if (!decodeToFrame(frame, length))
        return false;
    width = m_width;
    height = m_height;
    return true;
}

bool DvDecoder::decode(const uint8_t *frame, int length, uint8_t *pixels, int width, int height, int pitch,
                       bool bottomUp)
{
    if (!decodeToFrame(frame, length))
        return false;
    const AVFrame *f = m_impl->frame;
    // The loops below index the planes with the caller's size, so it must match the decoded one.
    if (f->width != width || f->height != height || pitch < width * 3) {
        m_error = QStringLiteral("DV picture is %1 x %2, not %3 x %4").arg(f->width).arg(f->height).arg(width).arg(height);
        return false;
    }
    // Chroma subsampling of the DV pixel formats (4:2:0 PAL, 4:1:1 NTSC, 4:2:2 50 Mbit/s).
    int shiftX = 0, shiftY = 0;
    switch (f->format) {
    case AV_PIX_FMT_YUV420P: shiftX = 1; shiftY = 1; break;
    case AV_PIX_FMT_YUV411P: shiftX = 2; break;
    case AV_PIX_FMT_YUV422P: shiftX = 1; break;
    default: m_error = QStringLiteral("Unexpected DV picture format"); return false;
    }
    for (int y = 0; y < height; ++y) {
        const uint8_t *ly = f->data[0] + size_t(y) * size_t(f->linesize[0]);
        // One chroma sample serves several pixels: with 4:1:1, x = 4 to 7 all use sample 1 of the
        // line.
        const uint8_t *lu = f->data[1] + size_t(y >> shiftY) * size_t(f->linesize[1]);
        const uint8_t *lv = f->data[2] + size_t(y >> shiftY) * size_t(f->linesize[2]);
        uint8_t *out = pixels + size_t(bottomUp ? height - 1 - y : y) * size_t(pitch);
        for (int x = 0; x < width; ++x)
            yuvToBgr(ly[x], lu[x >> shiftX], lv[x >> shiftX], out + 3 * x);
    }
    return true;
}

} // namespace platform
