// Animated GIF recording with giflib: GIF89a, looping forever, each frame
// with the palette it was scanned with. A picture whose rows were scanned
// with palettes of their own (the program raced the beam) is one frame with
// a table made for it (frame_table.h): never sub-frames of no delay, which
// browsers show one after another.
//
// GIF delays are whole hundredths of a second, taken here from rounded
// absolute times so that the total stays exact. By default no frame is
// shorter than 2 hundredths, since viewers show shorter frames as 10: the
// time is cut into 2-hundredth steps from the first frame, each step shows
// the picture last scanned in it (as a 50 Hz monitor would), and a run of
// steps with one picture is one frame. With the exact rate every changed
// refresh is a frame of 1 or 2 hundredths (at 70.086 Hz, 1 or 2 too at
// 640x480's 59.94), for tools that read the frames. Times are the emulated
// times the pictures were first shown, whatever the mode's refresh rate.
//
// A frame is written once its end is known, and one frame is held back so
// that a step that shows the same picture again lengthens it. A frame
// carries only the rectangle around the changes the monitor found since the
// frame written before (a new palette changes every row: a whole frame).
//
// Each frame written is a whole piece of the file, so a signal that ends
// the process can complete the recording with the frames written so far
// (emergency_finish); a pause (the switch to text mode) writes the held
// frame, so a recording completed in text mode has every picture.
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "device/timing.h"
#include "record/frame_table.h"
#include "contracts/recorder.h"
#include "record/recording_file.h"

namespace vga {

namespace {

constexpr uint64_t kStepCs = 2;          // the shortest frame every viewer plays as asked
constexpr uint64_t kLongestDelay = 65535;

// A picture as the recording holds it, at the recording's size: the first
// picture's. It is kept, not shown through, because a frame is written only
// when its step ends, after the program has drawn the next.
struct Shot {
    int width = kMode13Width, height = kMode13Height;
    std::vector<uint8_t> pixels = std::vector<uint8_t>((size_t)kMode13Pixels);
    std::array<GifColorType, 256> colours{};
    // What changed since the shot before it (the one shown before this
    // step); all of it for a shot with none before.
    PictureChanges changes = PictureChanges::everything();

    Shot() = default;
    Shot(int w, int h)
        : width(w), height(h), pixels((size_t)w * (size_t)h), changes(PictureChanges::everything(w, h)) {}

    // A picture for this shot. `replacing`: the shot already held one that
    // no frame showed, whose changes count too. A picture of another size
    // (another mode) is scaled to the recording's, and changes all of it.
    void take(const Picture &p, bool replacing) {
        const bool fits = p.width() == width && p.height() == height;
        std::vector<uint8_t> indices;
        const uint8_t *src = p.pixels;
        if (p.one_palette()) {
            for (int i = 0; i < 256; i++)
                colours[i] = GifColorType{widen6(p.dac[i][0]), widen6(p.dac[i][1]), widen6(p.dac[i][2])};
        } else {
            // Rows with palettes of their own: a table made for this frame.
            FrameTable table;
            if (!fits) indices.resize((size_t)p.format.pixels());
            make_frame_table(p, fits ? pixels.data() : indices.data(), table);
            src = fits ? nullptr : indices.data();
            for (int i = 0; i < 256; i++)
                colours[i] = GifColorType{table.colours[i][0], table.colours[i][1], table.colours[i][2]};
        }
        if (fits && src) std::memcpy(pixels.data(), src, pixels.size());
        else if (!fits) scale_nearest(src, p.width(), p.height(), pixels.data(), width, height);
        const PictureChanges these = p.changes && fits ? *p.changes : PictureChanges::everything(width, height);
        if (replacing) changes.merge(these);
        else changes = these;
    }
    bool same_colours(const Shot &o) const { return std::memcmp(colours.data(), o.colours.data(), sizeof colours) == 0; }
    // The same picture as `before`, the shot before it: only the rows its
    // changes name can differ (a picture that changed and changed back).
    bool same_as(const Shot &before) const {
        if (!changes.any()) return true;
        if (!same_colours(before)) return false;
        for (int y = changes.first_row(); y <= changes.last_row(); y++)
            if (changes.row(y).changed() &&
                std::memcmp(&pixels[(size_t)y * width], &before.pixels[(size_t)y * width], (size_t)width) != 0)
                return false;
        return true;
    }
};

struct Rect {
    int x0, y0, x1, y1;   // x1, y1 exclusive
    bool empty() const { return x1 <= x0; }
};

int append_to_string(GifFileType *gif, const GifByteType *bytes, int n) {
    static_cast<std::string *>(gif->UserData)->append(reinterpret_cast<const char *>(bytes), (size_t)n);
    return n;
}

// A whole recording of one black frame, for a file completed in haste before
// its first frame was written: what a recording with no frame holds.
std::string black_recording() {
    std::string bytes;
    int err = 0;
    GifFileType *g = EGifOpen(&bytes, append_to_string, &err);
    if (!g) return bytes;
    EGifSetGifVersion(g, true);
    std::array<GifColorType, 256> black{};
    ColorMapObject *map = GifMakeMapObject(256, black.data());
    std::array<uint8_t, kMode13Width> row{};   // giflib masks the line it is given, in place
    bool ok = EGifPutScreenDesc(g, kMode13Width, kMode13Height, 8, 0, map) != GIF_ERROR &&
              EGifPutImageDesc(g, 0, 0, kMode13Width, kMode13Height, false, nullptr) != GIF_ERROR;
    for (int y = 0; ok && y < kMode13Height; y++) ok = EGifPutLine(g, row.data(), kMode13Width) != GIF_ERROR;
    GifFreeMapObject(map);
    EGifCloseFile(g, &err);
    return bytes;
}

class GifRecorder final : public Recorder {
public:
    GifRecorder(const std::string &path, const RecordOptions &options)
        : file_(path), exact_(options.exact_rate), start_cs_(centiseconds(options.start)) {
        // Every frame ends whole in the file, so a handler completes it with
        // the trailer; before the first, it is the one black frame of a
        // recording with none.
        file_.complete_in_haste_with(trailer_, black_);
        if (!file_.ok()) return;
        int err = 0;
        gif_ = EGifOpen(this, write_bytes, &err);
        if (!gif_) file_.fail(GifErrorString(err));
    }

    ~GifRecorder() override {
        if (gif_) {
            int ignored;
            EGifCloseFile(gif_, &ignored);
        }
    }

    void frame(const Picture &p, uint64_t t) override {
        if (!gif_) return;
        if (!sized_) {
            // The first picture's size is the recording's.
            sized_ = true;
            pending_ = Shot(p.width(), p.height());
            held_ = Shot(p.width(), p.height());
            shown_ = Shot(p.width(), p.height());
            since_written_ = PictureChanges(p.width(), p.height());
        }
        const uint64_t c = centiseconds(t);
        if (!open_) {
            open_ = true;
            steps_ = 1;
            step_ = c;
        } else if (exact_) {
            emit(step_, c);
            step_ = c;
        } else if (c < step_ + kStepCs) {
            // Still in this step: the newer picture is the one it shows.
        } else {
            const uint64_t next = step_ + (c - step_) / kStepCs * kStepCs;
            emit(step_, next);
            step_ = next;
            steps_++;
        }
        pending_.take(p, pending_waiting_);
        pending_waiting_ = true;
    }

    void pause(uint64_t t) override {
        if (!gif_ || !open_) return;
        end_steps(t);
        // Nothing after a pause lengthens the held frame: it is written.
        if (holding_) write_held(!written_);
    }

    void emergency_finish() noexcept override { file_.complete_in_haste(); }

    bool finish(uint64_t t) override {
        if (!gif_) return false;
        if (open_) end_steps(t);
        if (holding_) write_held(!written_);
        if (!written_ && gif_) {
            // Nothing was shown: what the screen showed, black, for the run's time.
            held_ = Shot(pending_.width, pending_.height);
            held_start_ = start_cs_;
            held_end_ = std::max(centiseconds(t), start_cs_);
            write_held(true);
        }
        if (!gif_) return false;
        int err = 0;
        GifFileType *g = gif_;
        gif_ = nullptr;
        if (EGifCloseFile(g, &err) == GIF_ERROR) {
            file_.fail(giflib_reason(err));
            return false;
        }
        return file_.commit();
    }

private:
    // The open step ends at `t`: the pending picture is emitted.
    void end_steps(uint64_t t) {
        const uint64_t end = std::max(centiseconds(t), step_);
        // A last step too short to play right joins the one before it,
        // showing the newer picture.
        if (!exact_ && end - step_ < kStepCs && steps_ > 1 && holding_ && held_end_ == step_) {
            held_end_ -= kStepCs;
            if (held_end_ == held_start_) {
                holding_ = false;   // never shown: what it changed goes with the next
                since_written_.merge(held_.changes);
            }
            step_ -= kStepCs;
        }
        emit(step_, end);
        open_ = false;
    }

    static int write_bytes(GifFileType *gif, const GifByteType *bytes, int n) {
        auto *self = static_cast<GifRecorder *>(gif->UserData);
        return self->file_.write(bytes, (size_t)n) ? n : 0;
    }

    // giflib's own words for a failed write ("disk full?") say less than the
    // system's, which the file has already reported.
    static std::string giflib_reason(int err) {
        const char *text = GifErrorString(err);
        return text ? text : "write failed";
    }

    bool check(int rc) {
        if (rc != GIF_ERROR) return true;
        file_.fail(giflib_reason(gif_->Error));   // said once: a write failure was said already
        close_quietly();
        return false;
    }

    // The pending picture is shown from `start` to `end` (hundredths).
    void emit(uint64_t start, uint64_t end) {
        pending_waiting_ = false;
        if (holding_ && held_end_ == start && pending_.same_as(held_)) {
            held_end_ = end;
            return;
        }
        if (holding_) write_held(false);
        std::swap(held_, pending_);
        held_start_ = start;
        held_end_ = end;
        holding_ = true;
    }

    // The first frame's palette becomes the global one; frames that share
    // it carry no table of their own.
    bool start(const Shot &first) {
        started_ = true;
        // Before the screen descriptor, which writes the version.
        EGifSetGifVersion(gif_, true);
        ColorMapObject *map = GifMakeMapObject(256, first.colours.data());
        const bool ok = check(EGifPutScreenDesc(gif_, first.width, first.height, 8, 0, map));
        GifFreeMapObject(map);
        if (!ok) return false;
        global_ = first.colours;
        // Loop forever.
        const char app[] = "NETSCAPE2.0";
        const unsigned char loop[] = {0x01, 0x00, 0x00};
        return check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE)) &&
               check(EGifPutExtensionBlock(gif_, 11, app)) &&
               check(EGifPutExtensionBlock(gif_, sizeof loop, loop)) && check(EGifPutExtensionTrailer(gif_));
    }

    // The rectangle around what changed since the frame last written. The
    // monitor names the rows and columns; pictures this recording dropped
    // (two in one step) may have changed some back, so within those only
    // the pixels that differ from the last frame count.
    Rect changed_rect() const {
        const int width = held_.width, height = held_.height;
        if (!written_ || !held_.same_colours(shown_)) return {0, 0, width, height};
        const PictureChanges &c = since_written_;
        Rect r{width, height, 0, 0};
        for (int y = c.first_row(); y <= c.last_row(); y++) {
            const uint8_t *a = held_.pixels.data() + (size_t)y * width;
            const uint8_t *b = shown_.pixels.data() + (size_t)y * width;
            int x0 = c.row(y).x0, x1 = c.row(y).x1;
            while (x0 < x1 && a[x0] == b[x0]) x0++;
            while (x1 > x0 && a[x1 - 1] == b[x1 - 1]) x1--;
            if (x1 > x0) r = {std::min(r.x0, x0), std::min(r.y0, y), std::max(r.x1, x1), std::max(r.y1, y + 1)};
        }
        if (r.empty()) r = {0, 0, 1, 1};   // same picture: a 1x1 frame keeps the timing
        return r;
    }

    // A frame of no time is left out, unless it would be the file's only one.
    void write_held(bool even_if_empty) {
        holding_ = false;
        since_written_.merge(held_.changes);
        uint64_t cs = held_end_ - held_start_;
        if (cs == 0 && !even_if_empty) return;
        if (!started_ && !start(held_)) return;
        do {
            // Longer than a GIF delay can say: the same picture again.
            const uint64_t delay = std::min(cs, kLongestDelay);
            if (!write_frame(delay)) return;
            cs -= delay;
        } while (cs > 0);
        if (!file_.whole()) close_quietly();
    }

    // The file has failed and said so: giflib's state goes too.
    void close_quietly() {
        int ignored;
        EGifCloseFile(gif_, &ignored);
        gif_ = nullptr;
    }

    bool write_frame(uint64_t delay) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSE_DO_NOT;
        gcb.DelayTime = (int)delay;
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        if (!check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, ext))) return false;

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
        if (!ok) return false;
        for (int y = r.y0; y < r.y1; y++)
            if (!check(EGifPutLine(gif_, held_.pixels.data() + (size_t)y * held_.width + r.x0, r.x1 - r.x0)))
                return false;
        shown_.pixels = held_.pixels;
        shown_.colours = held_.colours;
        since_written_ = PictureChanges(held_.width, held_.height);
        written_ = true;
        return true;
    }

    RecordingFile file_;
    const std::string black_ = black_recording();
    const std::string trailer_ = ";";   // what ends every GIF
    GifFileType *gif_ = nullptr;
    const bool exact_;
    const uint64_t start_cs_;
    bool sized_ = false;      // the first picture has set the recording's size
    bool started_ = false;    // the header is written
    bool written_ = false;    // a frame is written; shown_ holds it
    bool open_ = false;       // a picture is being shown: pending_ from step_
    uint64_t step_ = 0;       // start of the open step (exact rate: of the pending picture)
    uint64_t steps_ = 0;      // steps since the picture was last paused
    bool holding_ = false;    // held_ waits to be written
    uint64_t held_start_ = 0, held_end_ = 0;
    bool pending_waiting_ = false;   // pending_ holds a picture no step has shown yet
    Shot pending_, held_, shown_;
    PictureChanges since_written_;   // between shown_ and held_
    std::array<GifColorType, 256> global_{};
};

}  // namespace

std::unique_ptr<Recorder> open_gif_recorder(const std::string &path, const RecordOptions &options) {
    return std::make_unique<GifRecorder>(path, options);
}

}  // namespace vga
