#include "record/video_recorder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <vector>

#include "device/timing.h"
#include "record/recording_file.h"

namespace vga {

namespace {

// One scan line of 800 dots, the unit of every frame's time (4/125875 s):
// every refresh of the 25 MHz modes is a whole number of them (mode 0x13's
// 449, 640x480's 525, 320x240's 527), so frames are stamped at the
// emulated time their picture was first shown whatever the mode's rate.
constexpr uint64_t kTickDots = kDotsPerLine;
constexpr AVRational kTick{(int)(kTickDots / 200), (int)(kDotClockHz / 200)};
// The rate players are told is the refresh rate of the first picture's
// mode (each frame's own time is its pts): mode 0x13's 125875/1796 Hz until
// the first picture comes.
constexpr AVRational kMode13Rate{(int)(kDotClockHz / 200), (int)(kDotsPerFrame / 200)};

// A mode's refresh rate as the fraction it is: the dot clock over a
// refresh's whole number of dots.
AVRational rate_of(const PictureFormat &format) {
    const double dots = (double)kDotClockHz / format.refresh_hz;
    if (!(dots >= 1 && dots < 1e9)) return kMode13Rate;
    AVRational rate;
    av_reduce(&rate.num, &rate.den, (int64_t)kDotClockHz, std::llround(dots), INT32_MAX);
    return rate;
}
constexpr AVRational kPixelShape{5, 6};
constexpr size_t kIoBuffer = 64 * 1024;

// Whole lines in `dots`, to nearest.
int64_t ticks_in(uint64_t dots) { return (int64_t)((dots + kTickDots / 2) / kTickDots); }

std::string av_reason(int err) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(err, text, sizeof text);
    return text;
}

class VideoRecorder final : public Recorder {
public:
    VideoRecorder(const std::string &path, const RecordOptions &options, const VideoFormat &format)
        : file_(path), format_(format), start_(options.start) {
        // MP4 in fragments and Matroska in clusters: the file cut after the
        // last one closed is a whole video, which is how a handler ends it.
        // An animated PNG says its frame count first and ends with a chunk
        // of its own: a handler leaves no file of it.
        if (cuts_whole()) file_.complete_in_haste_as_cut();
        if (!file_.ok()) return;
        // The libraries' own messages (x264's figures at the end, a muxer's
        // complaint) are not the run's business: a failure is said once, here.
        if (av_log_get_level() == AV_LOG_INFO) av_log_set_level(AV_LOG_QUIET);
        const std::string why = open_pipeline();
        if (!why.empty()) abandon(why);
    }

    ~VideoRecorder() override { close_pipeline(); }

    void frame(const Picture &p, uint64_t t) override {
        if (!running()) return;
        if (!open_) {
            open_ = true;
            segment_start_ = t;
        }
        int64_t pts = recorded_ + ticks_in(t - segment_start_);
        if (pts <= last_pts_) pts = last_pts_ + 1;
        encode(p, pts);
    }

    void emergency_finish() noexcept override { file_.complete_in_haste(); }

    void pause(uint64_t t) override {
        if (!running() || !open_) return;
        open_ = false;
        const int64_t shown = recorded_ + ticks_in(t - segment_start_);
        recorded_ = std::max(shown, last_pts_ + 1);
    }

    bool finish(uint64_t t) override {
        if (!running()) return false;
        pause(t);
        if (last_pts_ < 0) {
            // Nothing was shown: what the screen showed, black, for the run's time.
            static const uint8_t black_pixels[kMode13Pixels] = {};
            static const uint8_t black_dac[256][3] = {};
            encode(Picture{black_pixels, black_dac, 0}, 0);
            recorded_ = std::max<int64_t>(1, ticks_in(t - std::min(t, start_)));
        }
        if (!running()) return false;
        int rc = avcodec_send_frame(codec_, nullptr);
        if (rc >= 0) rc = drain();
        if (rc >= 0 && held_->data) {
            // APNG's muxer takes a frame's delay from the next frame, and
            // the last one's from this option rather than its duration. It
            // cuts the fraction to 16 bits without reducing it: reduced here.
            if (std::strcmp(format_.muxer, "apng") == 0) {
                const AVRational last = av_mul_q(AVRational{(int)(recorded_ - held_->pts), 1}, kTick);
                AVRational delay;
                av_reduce(&delay.num, &delay.den, last.num, last.den, 65535);
                av_opt_set_q(muxer_->priv_data, "final_delay", delay, 0);
            }
            rc = write_held(recorded_);
        }
        if (rc >= 0) rc = av_write_trailer(muxer_);
        if (rc >= 0 && muxer_->pb) {
            avio_flush(muxer_->pb);
            rc = muxer_->pb->error;
        }
        if (rc < 0) {
            abandon(av_reason(rc));
            return false;
        }
        close_pipeline();
        return file_.commit();
    }

private:
    bool running() const { return muxer_ && file_.ok(); }

    bool cuts_whole() const {
        return std::strcmp(format_.muxer, "mp4") == 0 || std::strcmp(format_.muxer, "matroska") == 0 ||
               std::strcmp(format_.muxer, "webm") == 0;
    }

    static int write_bytes(void *opaque, uint8_t *bytes, int n) {
        auto *self = static_cast<VideoRecorder *>(opaque);
        return self->file_.write(bytes, (size_t)n) ? n : AVERROR(EIO);
    }

    static int64_t seek_bytes(void *opaque, int64_t offset, int whence) {
        auto *self = static_cast<VideoRecorder *>(opaque);
        if (whence & AVSEEK_SIZE) {
            const off_t here = self->file_.seek(0, SEEK_CUR);
            const off_t end = self->file_.seek(0, SEEK_END);
            self->file_.seek(here, SEEK_SET);
            return end < 0 ? AVERROR(errno) : end;
        }
        const off_t at = self->file_.seek((off_t)offset, whence & ~AVSEEK_FORCE);
        return at < 0 ? AVERROR(errno) : at;
    }

    // Returns "" or why the recording cannot be made.
    std::string open_pipeline() {
        const AVCodec *encoder = avcodec_find_encoder_by_name(format_.encoder);
        if (!encoder) return std::string("FFmpeg's libraries here have no ") + format_.encoder + " encoder";
        int rc = avformat_alloc_output_context2(&muxer_, nullptr, format_.muxer, nullptr);
        if (rc < 0 || !muxer_) return av_reason(rc);

        const std::string why = open_encoder(encoder, kMode13Rate);
        if (!why.empty()) return why;

        stream_ = avformat_new_stream(muxer_, nullptr);
        if (!stream_) return "out of memory";
        stream_->time_base = kTick;

        uint8_t *buffer = (uint8_t *)av_malloc(kIoBuffer);
        if (!buffer) return "out of memory";
        muxer_->pb = avio_alloc_context(buffer, kIoBuffer, 1, this, nullptr, write_bytes, seek_bytes);
        if (!muxer_->pb) {
            av_free(buffer);
            return "out of memory";
        }
        // A pipe cannot go back to fill in sizes: the muxer is told, so it
        // writes a form that needs none (MP4 in fragments) or says it cannot.
        const bool seekable = file_.seek(0, SEEK_CUR) >= 0;
        if (!seekable && std::strcmp(format_.muxer, "apng") == 0)
            return "an animated PNG needs a file, not a pipe (its frame count comes first)";
        muxer_->pb->seekable = seekable ? AVIO_SEEKABLE_NORMAL : 0;

        rgb_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        held_ = av_packet_alloc();
        if (!rgb_ || !packet_ || !held_) return "out of memory";
        rgb_->format = AV_PIX_FMT_RGB24;
        rgb_->width = codec_->width;
        rgb_->height = codec_->height;
        if ((rc = av_frame_get_buffer(rgb_, 0)) < 0) return av_reason(rc);
        const AVPixelFormat pixels = (AVPixelFormat)format_.pixel_format;
        if (pixels == AV_PIX_FMT_RGB24) return "";

        out_ = av_frame_alloc();
        if (!out_) return "out of memory";
        out_->format = pixels;
        out_->width = codec_->width;
        out_->height = codec_->height;
        if ((rc = av_frame_get_buffer(out_, 0)) < 0) return av_reason(rc);
        // Same size in and out: a colour conversion only. Point sampling, so
        // a chroma sample is the colour of the pixel under it.
        scaler_ = sws_getContext(codec_->width, codec_->height, AV_PIX_FMT_RGB24, codec_->width, codec_->height,
                                 pixels, SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
        if (!scaler_) return "no conversion from RGB to the encoder's pixels";
        const int *bt709 = sws_getCoefficients(SWS_CS_ITU709);
        sws_setColorspaceDetails(scaler_, sws_getCoefficients(SWS_CS_DEFAULT), 1, bt709, 0, 0, 1 << 16, 1 << 16);
        return "";
    }

    // The encoder for pictures shown at `rate` a second (its rate control
    // and the stream's timing follow it). Opened when the recording opens,
    // so that an encoder that will not start is said at once, and again
    // for the first picture when its mode has another rate.
    std::string open_encoder(const AVCodec *encoder, AVRational rate) {
        avcodec_free_context(&codec_);
        codec_ = avcodec_alloc_context3(encoder);
        if (!codec_) return "out of memory";
        rate_ = rate;
        const AVPixelFormat pixels = (AVPixelFormat)format_.pixel_format;
        codec_->width = kMode13Width * format_.scale;
        codec_->height = kMode13Height * format_.scale;
        codec_->pix_fmt = pixels;
        codec_->time_base = kTick;
        codec_->framerate = rate;
        // FFmpeg's PNG encoder writes the sample aspect ratio into pHYs as
        // it stands (x the width, y the height), but pHYs counts pixels per
        // unit: a pixel 5 wide by 6 tall is 6 a unit across and 5 down, as
        // the screenshot says. The animated PNG is given the ratio that way.
        codec_->sample_aspect_ratio =
            std::strcmp(format_.muxer, "apng") == 0 ? AVRational{kPixelShape.den, kPixelShape.num} : kPixelShape;
        codec_->max_b_frames = 0;
        codec_->thread_count = 4;
        if (pixels != AV_PIX_FMT_RGB24) {
            // The colours are converted with BT.709 and said to be so, in
            // studio range: what players assume of an untagged stream.
            codec_->colorspace = AVCOL_SPC_BT709;
            codec_->color_primaries = AVCOL_PRI_BT709;
            codec_->color_trc = AVCOL_TRC_BT709;
            codec_->color_range = AVCOL_RANGE_MPEG;
        }
        if (muxer_->oformat->flags & AVFMT_GLOBALHEADER) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary *options = nullptr;
        for (const auto &[key, value] : format_.encoder_options) av_dict_set(&options, key, value, 0);
        const int rc = avcodec_open2(codec_, encoder, &options);
        av_dict_free(&options);
        if (rc < 0) return std::string("the ") + format_.encoder + " encoder did not start: " + av_reason(rc);
        return "";
    }

    // The stream declared at the first picture's rate and the file's header
    // written: "" or why not.
    std::string begin_stream(AVRational rate) {
        if (av_cmp_q(rate, rate_) != 0) {
            const std::string why = open_encoder(codec_->codec, rate);
            if (!why.empty()) return why;
        }
        stream_->avg_frame_rate = rate;
        stream_->r_frame_rate = rate;
        stream_->sample_aspect_ratio = codec_->sample_aspect_ratio;
        int rc = avcodec_parameters_from_context(stream_->codecpar, codec_);
        if (rc < 0) return av_reason(rc);
        AVDictionary *options = nullptr;
        for (const auto &[key, value] : format_.muxer_options) av_dict_set(&options, key, value, 0);
        // In fragments, each closed when a packet is written (write_held):
        // a pipe takes it as it comes, and a file cut after any fragment
        // plays.
        if (std::strcmp(format_.muxer, "mp4") == 0)
            av_dict_set(&options, "movflags", "frag_custom+empty_moov+default_base_moof", 0);
        rc = avformat_write_header(muxer_, &options);
        av_dict_free(&options);
        if (rc < 0) return av_reason(rc);
        begun_ = true;
        return "";
    }

    void close_pipeline() {
        sws_freeContext(scaler_);
        scaler_ = nullptr;
        av_frame_free(&rgb_);
        av_frame_free(&out_);
        av_packet_free(&packet_);
        av_packet_free(&held_);
        avcodec_free_context(&codec_);
        if (muxer_) {
            if (muxer_->pb) {
                av_freep(&muxer_->pb->buffer);
                avio_context_free(&muxer_->pb);
            }
            avformat_free_context(muxer_);
            muxer_ = nullptr;
        }
    }

    void abandon(const std::string &why) {
        file_.fail(why);   // said once: a failed write has said so already
        close_pipeline();
    }

    // The picture in 24-bit colour, each pixel a square of `scale` pixels,
    // each row through the palette it was scanned with. The stream's size is
    // fixed when it opens, at mode 0x13's picture: a picture of another mode
    // is scaled to it.
    void paint(const Picture &p) {
        if (p.width() != kMode13Width || p.height() != kMode13Height) {
            fitted_.resize((size_t)kMode13Pixels);
            scale_nearest(p.pixels, p.width(), p.height(), fitted_.data(), kMode13Width, kMode13Height);
            Picture fitted = p;
            fitted.pixels = fitted_.data();
            fitted.format = mode13_format();
            fitted.rows = nullptr;   // the rows no longer line up: the picture's own palette
            paint(fitted);
            return;
        }
        uint8_t rgb[256][3];
        const Rgb6 *widened = nullptr;
        const int s = format_.scale;
        for (int y = 0; y < kMode13Height; y++) {
            if (p.palette(y) != widened) {
                widened = p.palette(y);
                for (int i = 0; i < 256; i++)
                    for (int c = 0; c < 3; c++) rgb[i][c] = widen6(widened[i][c]);
            }
            uint8_t *row = rgb_->data[0] + (size_t)y * s * rgb_->linesize[0];
            const uint8_t *src = p.pixels + y * kMode13Width;
            uint8_t *d = row;
            for (int x = 0; x < kMode13Width; x++) {
                const uint8_t *c = rgb[src[x]];
                for (int k = 0; k < s; k++, d += 3) {
                    d[0] = c[0];
                    d[1] = c[1];
                    d[2] = c[2];
                }
            }
            for (int k = 1; k < s; k++) std::memcpy(row + (size_t)k * rgb_->linesize[0], row, (size_t)kMode13Width * s * 3);
        }
    }

    void encode(const Picture &p, int64_t pts) {
        if (!begun_) {
            const std::string why = begin_stream(rate_of(p.format));
            if (!why.empty()) {
                abandon(why);
                return;
            }
        }
        int rc = 0;
        AVFrame *frame = scaler_ ? out_ : rgb_;
        // The encoder may still hold the last frame's buffers.
        if ((rc = av_frame_make_writable(rgb_)) < 0 || (scaler_ && (rc = av_frame_make_writable(out_)) < 0)) {
            abandon(av_reason(rc));
            return;
        }
        paint(p);
        if (scaler_) sws_scale(scaler_, rgb_->data, rgb_->linesize, 0, rgb_->height, out_->data, out_->linesize);
        frame->pts = pts;
        last_pts_ = pts;
        if ((rc = avcodec_send_frame(codec_, frame)) >= 0) rc = drain();
        if (rc < 0) abandon(av_reason(rc));
    }

    // Each packet is written when the next one comes: its duration is the
    // time until then.
    int drain() {
        for (;;) {
            int rc = avcodec_receive_packet(codec_, packet_);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return 0;
            if (rc < 0) return rc;
            if (held_->data && (rc = write_held(packet_->pts)) < 0) return rc;
            av_packet_move_ref(held_, packet_);
        }
    }

    int write_held(int64_t until) {
        held_->duration = std::max<int64_t>(1, until - held_->pts);
        held_->stream_index = stream_->index;
        av_packet_rescale_ts(held_, codec_->time_base, stream_->time_base);
        int rc = av_write_frame(muxer_, held_);
        av_packet_unref(held_);
        if (rc >= 0 && cuts_whole()) {
            // The fragment (cluster) closed and in the file: a whole piece.
            rc = av_write_frame(muxer_, nullptr);
            avio_flush(muxer_->pb);
            if (rc >= 0 && muxer_->pb->error >= 0) file_.whole();
        }
        if (rc >= 0 && muxer_->pb->error < 0) return muxer_->pb->error;
        return rc;
    }

    std::vector<uint8_t> fitted_;   // a picture of another mode, at the stream's size
    RecordingFile file_;
    const VideoFormat &format_;
    const uint64_t start_;
    AVFormatContext *muxer_ = nullptr;
    AVCodecContext *codec_ = nullptr;
    AVStream *stream_ = nullptr;
    SwsContext *scaler_ = nullptr;
    AVFrame *rgb_ = nullptr;     // the enlarged picture in RGB
    AVFrame *out_ = nullptr;     // the same in the encoder's pixels, when not RGB
    AVPacket *packet_ = nullptr;
    AVPacket *held_ = nullptr;   // the last packet, waiting for its duration
    AVRational rate_{};          // the rate the encoder was opened with
    bool begun_ = false;         // the header written, at the first picture's rate
    bool open_ = false;          // a picture is shown since segment_start_
    uint64_t segment_start_ = 0;
    int64_t recorded_ = 0;       // lines of time in the recording before this segment
    int64_t last_pts_ = -1;
};

}  // namespace

std::unique_ptr<Recorder> open_video_recorder(const std::string &path, const RecordOptions &options,
                                              const VideoFormat &format) {
    return std::make_unique<VideoRecorder>(path, options, format);
}

}  // namespace vga
