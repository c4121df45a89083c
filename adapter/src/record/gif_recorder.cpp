// Animated GIF recording with giflib.
//
// A frame is written when the next one arrives, because its delay is the time
// until then. Delays are whole hundredths of a second taken from the rounded
// absolute times, so the 1.43 cs of a 70.086 Hz refresh alternates 1 and 2
// and the total stays exact. Frames whose palette equals the previous one
// carry only the rectangle that changed.
#include <fcntl.h>
#include <gif_lib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "device/timing.h"
#include "record/recorder.h"

namespace vga {

namespace {

struct Held {
    std::array<uint8_t, kPixels> pixels;
    std::array<GifColorType, 256> colours;
    uint64_t t = 0;
};

struct Rect {
    int x0, y0, x1, y1;   // x1, y1 exclusive
    bool empty() const { return x1 <= x0; }
};

class GifRecorder final : public Recorder {
public:
    // Opened here rather than by giflib, which would make the file private
    // to its owner; a recording is an ordinary file, subject to the umask.
    explicit GifRecorder(std::string path) : path_(std::move(path)) {
        const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) {
            fail(std::strerror(errno));
            return;
        }
        regular_file_ = is_regular_file();
        int err = 0;
        gif_ = EGifOpenFileHandle(fd, &err);
        if (!gif_) {
            close(fd);
            fail(GifErrorString(err));
        }
    }

    ~GifRecorder() override {
        if (gif_) finish(held_t());
    }

    void frame(const Picture &p, uint64_t t) override {
        if (!gif_) return;
        if (holding_) write_held(t);
        for (int i = 0; i < 256; i++)
            held_.colours[i] = GifColorType{widen6(p.dac[i][0]), widen6(p.dac[i][1]), widen6(p.dac[i][2])};
        std::memcpy(held_.pixels.data(), p.pixels, kPixels);
        held_.t = t;
        holding_ = true;
    }

    void pause(uint64_t t) override {
        if (gif_ && holding_) write_held(t);
        holding_ = false;
    }

    void finish(uint64_t t) override {
        if (!gif_) return;
        pause(t);
        if (!started_ && gif_) start(nullptr);   // a valid, empty picture
        int err = 0;
        GifFileType *g = gif_;
        gif_ = nullptr;
        errno = 0;
        if (EGifCloseFile(g, &err) == GIF_ERROR) fail(reason(err));
    }

private:
    uint64_t held_t() const { return holding_ ? held_.t : 0; }

    bool is_regular_file() const {
        struct stat st;
        return stat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }

    // giflib's own word for a failed write says less than the system's
    // (a full device, a file size limit: giflib says "disk full?" to both).
    static std::string reason(int err) {
        const bool system_error =
            err == E_GIF_ERR_WRITE_FAILED || err == E_GIF_ERR_DISK_IS_FULL || err == E_GIF_ERR_CLOSE_FAILED;
        if (system_error && errno != 0) return std::strerror(errno);
        const char *text = GifErrorString(err);
        return text ? text : "write failed";
    }

    void fail(const std::string &why) {
        std::fprintf(stderr, "vga: cannot record to %s: %s; the run goes on without a recording\n", path_.c_str(),
                     why.c_str());
        if (gif_) {
            int ignored;
            EGifCloseFile(gif_, &ignored);
            gif_ = nullptr;
        }
        if (regular_file_) unlink(path_.c_str());
    }

    bool check(int rc) {
        if (rc != GIF_ERROR) return true;
        fail(reason(gif_ ? gif_->Error : 0));
        return false;
    }

    // The first frame's palette becomes the global one; frames that share
    // it carry no table of their own.
    bool start(const GifColorType *colours) {
        started_ = true;
        std::array<GifColorType, 256> black{};
        ColorMapObject *map = GifMakeMapObject(256, colours ? colours : black.data());
        const bool ok = check(EGifPutScreenDesc(gif_, kWidth, kHeight, 8, 0, map));
        GifFreeMapObject(map);
        if (!ok) return false;
        std::memcpy(global_.data(), colours ? colours : black.data(), sizeof global_);
        EGifSetGifVersion(gif_, true);
        // Loop forever.
        const char app[] = "NETSCAPE2.0";
        const unsigned char loop[] = {0x01, 0x00, 0x00};
        return check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE)) &&
               check(EGifPutExtensionBlock(gif_, 11, app)) &&
               check(EGifPutExtensionBlock(gif_, sizeof loop, loop)) && check(EGifPutExtensionTrailer(gif_));
    }

    Rect changed_rect() const {
        if (!have_shown_ || std::memcmp(held_.colours.data(), shown_colours_.data(), sizeof shown_colours_) != 0)
            return {0, 0, kWidth, kHeight};
        Rect r{kWidth, kHeight, 0, 0};
        for (int y = 0; y < kHeight; y++) {
            const uint8_t *a = held_.pixels.data() + y * kWidth;
            const uint8_t *b = shown_.data() + y * kWidth;
            if (std::memcmp(a, b, kWidth) == 0) continue;
            int x0 = 0, x1 = kWidth;
            while (a[x0] == b[x0]) x0++;
            while (a[x1 - 1] == b[x1 - 1]) x1--;
            r = {std::min(r.x0, x0), std::min(r.y0, y), std::max(r.x1, x1), std::max(r.y1, y + 1)};
        }
        if (r.empty()) r = {0, 0, 1, 1};   // same picture: a 1x1 frame keeps the timing
        return r;
    }

    void write_held(uint64_t until) {
        if (!started_ && !start(held_.colours.data())) return;
        const uint64_t cs = std::min<uint64_t>(centiseconds(until) - centiseconds(held_.t), 65535);
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSE_DO_NOT;
        gcb.DelayTime = (int)cs;
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        if (!check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, ext))) return;

        const Rect r = changed_rect();
        const bool own_table = std::memcmp(held_.colours.data(), global_.data(), sizeof global_) != 0;
        ColorMapObject *map = own_table ? GifMakeMapObject(256, held_.colours.data()) : nullptr;
        // giflib (5.2) keeps a copy of the last frame's own table and, when a
        // frame comes without one, drops that copy without freeing it.
        if (!map && gif_->Image.ColorMap) {
            GifFreeMapObject(gif_->Image.ColorMap);
            gif_->Image.ColorMap = nullptr;
        }
        const bool ok = check(EGifPutImageDesc(gif_, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0, false, map));
        if (map) GifFreeMapObject(map);
        if (!ok) return;
        for (int y = r.y0; y < r.y1; y++)
            if (!check(EGifPutLine(gif_, held_.pixels.data() + y * kWidth + r.x0, r.x1 - r.x0))) return;
        shown_ = held_.pixels;
        shown_colours_ = held_.colours;
        have_shown_ = true;
    }

    std::string path_;
    GifFileType *gif_ = nullptr;
    bool regular_file_ = false;
    bool started_ = false;
    bool holding_ = false;
    bool have_shown_ = false;
    Held held_;
    std::array<uint8_t, kPixels> shown_{};
    std::array<GifColorType, 256> shown_colours_{};
    std::array<GifColorType, 256> global_{};
};

}  // namespace

std::unique_ptr<Recorder> make_gif_recorder(const std::string &path) { return std::make_unique<GifRecorder>(path); }

}  // namespace vga
