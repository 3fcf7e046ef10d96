// SPDX-License-Identifier: GPL-3.0-or-later
// The video of a render through FFmpeg's libraries: H.264 in MP4 or VP9 in WebM, one video
// frame a frame of the render, the last one held, written into the safe writer's temporary and
// put in place once complete (a render that stops leaves no part of it).
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "batch/framewriter.h"
#include "model/visibletext.h"

namespace {

// FFmpeg's message for one of its error codes.
std::string avMessage(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Call open() once, then add() for each frame, then close(). Until close() succeeds, drop() or the
// destructor throws the output away. A non-null file means a temporary is still pending, and every
// failure after it is opened goes through failed(), which ends in drop().
class VideoWriter : public FrameWriter {
public:
    VideoWriter(const std::string& path, const AnimationTiming& settings, const OutputRules& rules)
        : path(path), settings(settings), rules(rules) {}
    ~VideoWriter() override { drop(); }

    bool open(const Frame& screen, std::string& error) override {
        bool webm = videoKindOf(path) == VideoKind::WebM;
        av_log_set_level(AV_LOG_ERROR);  // the encoders' own reports are not for the user
        if (!beginOutput(rules, output, path, error)) return false;
        file = replacementStream(output);
        if (!file) return failed(std::strerror(errno), error);
        // Even sides, as 4:2:0 colour needs: an odd one gets a column or row of black.
        width = (screen.width + 1) & ~1;
        // 349 becomes 350, while 480 stays 480.
        height = (screen.height + 1) & ~1;
        int code = avformat_alloc_output_context2(&format, nullptr, webm ? "webm" : "mp4", nullptr);
        if (code < 0 || !format) return failed(avMessage(code), error);
        const AVCodec* codec = avcodec_find_encoder_by_name(webm ? "libvpx-vp9" : "libx264");
        if (!codec) return failed(std::string("this FFmpeg has no ") + (webm ? "VP9" : "H.264") + " encoder", error);
        stream = avformat_new_stream(format, nullptr);
        encoder = avcodec_alloc_context3(codec);
        if (!stream || !encoder) return failed("out of memory", error);
        encoder->width = width;
        encoder->height = height;
        // One tick is one frame, so a frame's pts is its running number: at 25 frames a second,
        // pts 50 is shown at 2 seconds.
        encoder->time_base = AVRational{1, settings.fps};
        encoder->framerate = AVRational{settings.fps, 1};
        encoder->pix_fmt = AV_PIX_FMT_YUV420P;
        // At most two seconds between key frames, which bounds how far a player must decode after
        // a seek.
        encoder->gop_size = settings.fps * 2;
        encoder->color_range = AVCOL_RANGE_MPEG;
        encoder->colorspace = AVCOL_SPC_SMPTE170M;  // the matrix swscale converts with
        encoder->color_primaries = AVCOL_PRI_SMPTE170M;
        encoder->color_trc = AVCOL_TRC_SMPTE170M;
        // MP4 keeps the codec's headers in the file header, not in the stream. The flag must be
        // set before avcodec_open2, which produces them.
        if (format->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        // Thin lines on black: a low constant quality factor, at a speed that keeps up with the steps.
        if (webm) {
            av_opt_set(encoder->priv_data, "crf", "24", 0);
            av_opt_set(encoder->priv_data, "deadline", "realtime", 0);
            av_opt_set(encoder->priv_data, "cpu-used", "8", 0);
            av_opt_set(encoder->priv_data, "row-mt", "1", 0);
            // libvpx treats crf as true constant quality when the bit rate is zero; otherwise the
            // rate would act as a cap.
            encoder->bit_rate = 0;
        } else {
            av_opt_set(encoder->priv_data, "preset", "fast", 0);
            av_opt_set(encoder->priv_data, "crf", "18", 0);
        }
        if ((code = avcodec_open2(encoder, codec, nullptr)) < 0) return failed(avMessage(code), error);
        // Copied after the encoder is opened, because the codec headers exist from then on.
        if ((code = avcodec_parameters_from_context(stream->codecpar, encoder)) < 0) return failed(avMessage(code), error);
        // This is a request: avformat_write_header may choose another time base, so sendToMuxer()
        // reads the stream's own value again for each packet.
        stream->time_base = encoder->time_base;
        // The muxer writes through the temporary's stream (it seeks back to finish an MP4).
        constexpr int BufferBytes = 1 << 16;
        // From av_malloc, because FFmpeg may free or replace this buffer; release() therefore
        // frees io->buffer, not this pointer.
        auto* buffer = static_cast<unsigned char*>(av_malloc(BufferBytes));
        io = buffer ? avio_alloc_context(buffer, BufferBytes, 1, file, nullptr, writeBytes, seekBytes) : nullptr;
        if (!io) {
            av_free(buffer);
            return failed("out of memory", error);
        }
        format->pb = io;
        format->flags |= AVFMT_FLAG_CUSTOM_IO;
        if ((code = avformat_write_header(format, nullptr)) < 0) return failed(avMessage(code), error);
        picture = av_frame_alloc();
        packet = av_packet_alloc();
        if (!picture || !packet) return failed("out of memory", error);
        picture->format = AV_PIX_FMT_YUV420P;
        picture->width = width;
        picture->height = height;
        // The planes are sized from the format, width and height, which must be set first.
        if ((code = av_frame_get_buffer(picture, 0)) < 0) return failed(avMessage(code), error);
        // Input and output have the same size, so this changes the colour format without resizing
        // the picture.
        convert = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P, SWS_POINT,
                                 nullptr, nullptr, nullptr);
        if (!convert) return failed("cannot convert the colours", error);
        // Starts black. encodeFrame() writes just the pixels a frame covers, so the padding column
        // or row stays black.
        rgb.assign(size_t(width) * height * 3, 0);
        return true;
    }

    bool takesFrames() const override { return true; }
    bool takesLastFrame() const override { return true; }

    bool add(const Frame& frame, std::string& error) override {
        lastSteps = frame.system.steps;
        return encodeFrame(frame, 1, error);
    }

    bool close(const Frame& last, std::string& error) override {
        // The picture after the last step, when the frames did not end on it, then held.
        int held = int(settings.holdSeconds * settings.fps + 0.5);
        // The comparison adds one frame when the last picture has not been shown yet. With 60 held
        // frames, that makes 61, or 60 if add() already encoded this step. The null frame then
        // drains the packets the encoder still holds, which must precede the trailer.
        bool ok = encodeFrame(last, (last.system.steps != lastSteps || frames == 0) + held, error) &&
                  sendToMuxer(nullptr, error);
        // Skipped after a failure, since failed() has already freed format.
        int code = ok ? av_write_trailer(format) : 0;
        if (code < 0) ok = failed(avMessage(code), error);
        // Two buffers lie between the muxer and the file: FFmpeg's is emptied into the stdio
        // stream first, then that one by fflush.
        if (ok) avio_flush(io);
        if (ok && std::fflush(file) != 0) ok = failed(std::strerror(errno), error);
        if (!ok) return false;
        release();
        // Cleared so that a later drop(), the destructor's included, leaves the finished output
        // alone.
        file = nullptr;
        return finishReplacement(output, error);
    }

    void drop() override {
        // FFmpeg's side goes first, as io still points at file. Calling drop() again is harmless:
        // release() nulls what it frees, and a null file ends it.
        release();
        if (!file) return;
        file = nullptr;
        dropReplacement(output);
    }

private:
    std::string path;
    AnimationTiming settings;
    // Held by reference, so the rules must outlive the writer.
    const OutputRules& rules;
    Replacement output;
    std::FILE* file = nullptr;  // the stream into output's temporary
    int width = 0, height = 0;
    AVFormatContext* format = nullptr;
    AVStream* stream = nullptr;
    AVCodecContext* encoder = nullptr;
    AVIOContext* io = nullptr;
    AVFrame* picture = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* convert = nullptr;
    std::vector<uint8_t> rgb;
    // Frames sent so far, which is also the next pts.
    int64_t frames = 0;
    uint64_t lastSteps = 0;

    static int writeBytes(void* opaque, uint8_t* bytes, int count) {
        return std::fwrite(bytes, 1, size_t(count), static_cast<std::FILE*>(opaque)) == size_t(count) ? count
                                                                                                      : AVERROR(EIO);
    }
    static int64_t seekBytes(void* opaque, int64_t offset, int whence) {
        auto* f = static_cast<std::FILE*>(opaque);
        // FFmpeg is asking for the file's size, not for a move, so the position is put back
        // afterwards.
        if (whence == AVSEEK_SIZE) {
            long at = std::ftell(f);
            if (at < 0 || std::fseek(f, 0, SEEK_END) != 0) return -1;
            long size = std::ftell(f);
            std::fseek(f, at, SEEK_SET);
            return size;
        }
        // AVSEEK_FORCE is FFmpeg's own flag and means nothing to fseek, so it is masked off.
        if (std::fseek(f, long(offset), whence & ~AVSEEK_FORCE) != 0) return -1;
        return std::ftell(f);
    }

    // The frame's colours (a poster over black), count times in a row.
    bool encodeFrame(const Frame& frame, int count, std::string& error) {
        if (count <= 0) return true;
        for (int y = 0; y < frame.height && y < height; ++y)
            for (int x = 0; x < frame.width && x < width; ++x) {
                // The two indexes use different row lengths: for a frame 639 wide in a 640 wide
                // video, the second row starts at pixel 640 here but at 639 in the frame.
                uint8_t* to = &rgb[(size_t(y) * width + x) * 3];
                size_t i = size_t(y) * frame.width + x;
                if (frame.fullColour) {
                    const uint8_t* p = &frame.rgba[i * 4];
                    // Alpha over black, rounded: 255 at alpha 128 gives (32640 + 127) / 255 = 128.
                    for (int c = 0; c < 3; ++c) to[c] = uint8_t((p[c] * p[3] + 127) / 255);
                } else {
                    const uint8_t* p = frame.palette[frame.pixels[i]];
                    to[0] = p[0], to[1] = p[1], to[2] = p[2];
                }
            }
        // The encoder may still hold a reference to the previous picture's planes; this gives
        // picture fresh ones if so.
        int code = av_frame_make_writable(picture);
        if (code < 0) return failed(avMessage(code), error);
        const uint8_t* rows[1] = {rgb.data()};
        const int strides[1] = {width * 3};
        sws_scale(convert, rows, strides, 0, height, picture->data, picture->linesize);
        for (int k = 0; k < count; ++k) {
            // A repeated frame differs in its pts alone, so the conversion above is done once.
            picture->pts = frames++;
            if (!sendToMuxer(picture, error)) return false;
        }
        return true;
    }

    // Encodes a picture (null: the end) and writes the packets that come out.
    bool sendToMuxer(AVFrame* frame, std::string& error) {
        int code = avcodec_send_frame(encoder, frame);
        if (code < 0) return failed(avMessage(code), error);
        for (;;) {
            code = avcodec_receive_packet(encoder, packet);
            // EAGAIN means the encoder wants another frame, EOF that it is drained. Emptying it
            // each time leaves it ready to accept the next frame.
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
            if (code < 0) return failed(avMessage(code), error);
            if (packet->duration <= 0) packet->duration = 1;  // one frame, so that the last one counts too
            // From frames to the muxer's ticks: with a 1/1000 time base, frame 3 at 25 frames a
            // second becomes 120.
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // Takes over the packet's data and leaves it blank, so one packet serves for the whole
            // video.
            code = av_interleaved_write_frame(format, packet);
            if (code < 0) return failed(avMessage(code), error);
        }
    }

    // Works on a half-opened writer too: the FFmpeg free functions used here accept null, and io
    // and format are tested first.
    void release() {
        sws_freeContext(convert);
        convert = nullptr;
        av_packet_free(&packet);
        av_frame_free(&picture);
        avcodec_free_context(&encoder);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        if (format) {
            format->pb = nullptr;
            avformat_free_context(format);
            format = nullptr;
        }
    }

    bool failed(const std::string& why, std::string& error) {
        error = visibleText(path) + ": " + why;
        // Frees the encoder and muxer, so a caller must return at once and not touch them.
        drop();
        return false;
    }
};

}  // namespace

VideoKind videoKindOf(const std::string& path) {
    // Five characters hold the longest ending, ".webm"; "clip.MP4" gives "p.mp4" after lowering,
    // whose last four are then compared.
    std::string ext = path.size() >= 5 ? path.substr(path.size() - 5) : path;
    // The cast matters: tolower is undefined for negative values, which a plain char can hold in
    // non-ASCII names.
    for (char& c : ext) c = char(std::tolower((unsigned char)c));
    if (ext.size() >= 4 && ext.compare(ext.size() - 4, 4, ".mp4") == 0) return VideoKind::Mp4;
    if (ext == ".webm") return VideoKind::WebM;
    return VideoKind::None;
}

std::unique_ptr<FrameWriter> videoWriter(const std::string& path, const AnimationTiming& settings,
                                         const OutputRules& rules) {
    // Nothing is created on disk until open() is called.
    return std::make_unique<VideoWriter>(path, settings, rules);
}
