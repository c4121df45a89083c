// The beam: the picture of each refresh scanned row by row as time passes.
//
// A VGA draws the 400 visible lines of mode 0x13 one after another, each of
// the 200 rows twice, and each line shows video memory, the DAC (through
// the pel mask) and the border colour as they are when the beam draws it.
// The machine tells the beam the time of every bus access; the rows whose
// first line the beam began since the previous access are taken then, from
// things as they stand. So a DAC, mask or border change shows from the
// first row the beam begins after it: a change made while the beam is in a
// row's two lines shows from the next row. A store into video memory is not
// an access, so it shows from the row the beam reaches at the program's
// next access.
//
// When the last row of a refresh is taken the refresh's picture is whole
// and goes to the monitor, stamped with the time its scan began. A refresh
// some of whose rows passed while nothing was shown (a text mode that the
// program has not drawn on) is not shown. A text mode's refresh carries its
// characters (picture.text) beside the pixels. A refresh whose
// picture is video memory as it stands when it is made whole (the rows
// taken before unchanged since, no pel mask) goes to the monitor as video
// memory itself, uncopied.
#ifndef VGA_SCAN_OUT_H
#define VGA_SCAN_OUT_H

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/planar_scan.h"
#include "device/dac.h"
#include "device/beam_timing.h"
#include "device/timing.h"
#include "contracts/picture.h"

namespace vga {

// What the beam reads, at one moment.
struct ScanSource {
    const uint8_t *memory;   // mode 0x13's 64000 bytes
    const Dac &dac;          // its entries, generation and mask
    uint8_t border;          // palette index of the overscan
    // False: the lines passing now show nothing of the program's (a text
    // mode it has not drawn on, which the host's console stands for).
    bool shown;
    // The VGA's registers and planes; null: video memory is mode 0x13's.
    const VgaRegisters *vga = nullptr;
    uint16_t start = 0;      // the start address latched at the last vertical sync
};

class ScanOut {
public:
    // Rows are one line pair in mode 0x13: row y of a refresh begins at line
    // 2y. A timing of other displayed lines has its 200 rows spread evenly
    // over them.
    static constexpr uint64_t kDotsPerRow = 2 * kDotsPerLine;

    // Refreshes begin and end as `timing` says (the machine's).
    explicit ScanOut(const BeamTiming &timing = BeamTiming::mode13());

    // The beam is at `t`: every row begun by then and not yet taken is taken
    // from `source`; each refresh that becomes whole is handed to `show`
    // (the picture, the time its scan began). Cheap when no row is due.
    template <class Show>
    void advance(uint64_t t, const ScanSource &source, Show &&show) {
        // A step takes every row begun by `t`, so three at most are due: the
        // refresh in progress made whole, the newest of those passed since,
        // and the one the beam is in. A step that leaves `due_` behind `t`
        // past that is a fault in the rows' count: the rows stop being
        // taken (and the pictures show it) rather than the caller hanging.
        for (int steps = 0; t >= due_ && steps < kMostSteps; steps++)
            if (step(t, source)) show(picture(), timing_.frame_start(frame_));
    }

    // The refresh being scanned, its rows still to come taken from `source`
    // now (the mode is being left, or the run ends) and handed to `show` when
    // it began shown; the rows that pass after it are not shown.
    template <class Show>
    void complete(const ScanSource &source, Show &&show) {
        if (next_row_ == 0 || next_row_ == kMode13Height || spoiled_) return;
        take_rows(kMode13Height, source, true, true);
        shown_ = planar_ ? planar_pixels_.data() : pixels_.data();
        show(picture(), timing_.frame_start(frame_));
        next_frame_ = frame_ + 1;
        due_ = timing_.frame_start(next_frame_);
    }

    // When the next row begins: no scan is due before.
    uint64_t due() const { return due_; }
    // When the last row of the refresh being scanned (or, once it is whole,
    // of the next) begins: the refresh becomes whole at the first access
    // from then on.
    uint64_t whole_at() const {
        const uint64_t frame = next_row_ == kMode13Height ? next_frame_ : frame_;
        return timing_.frame_start(frame) + (uint64_t)(kMode13Height - 1) * row_dots(frame);
    }

    // The picture of the last refresh made whole, as handed to `show` (and,
    // for tests and the benchmark, until the next row is taken). When the
    // refresh was handed over as video memory itself (see whole_as_memory),
    // its pixels are video memory: they show that refresh only until the
    // program stores into it again.
    Picture picture() const;

private:
    struct Palette {
        uint8_t entries[256][3];
    };
    static constexpr int kMostSteps = 4;   // per advance(): three are ever needed

    // Takes the rows due at `t`; true when that made the refresh whole and
    // to be shown.
    bool step(uint64_t t, const ScanSource &source);
    bool whole_as_memory(const ScanSource &source) const;
    // Takes the rows up to `end`: their palettes and borders, and their
    // pixels unless `copy_pixels` is false (they are to be shown from video
    // memory itself).
    void take_rows(int end, const ScanSource &source, bool shown, bool copy_pixels);
    const Palette &palette_now(const Dac &dac);
    void start_frame(uint64_t frame);
    // How long each of refresh n's 200 rows lasts.
    uint64_t row_dots(uint64_t n) const {
        const FrameShape &s = timing_.shape(timing_.frame_start(n));
        return s.display_lines * s.line_dots / kMode13Height;
    }
    // Rows of a refresh whose registers lay memory out otherwise than mode
    // 0x13 (planar_scan.h): its displayed lines in step with the beam's
    // rows, up to row `end`.
    void take_planar_rows(int end, const ScanSource &source, const Rgb6 *palette, uint8_t border);

    const BeamTiming &timing_;
    uint64_t frame_ = 0;      // the refresh being scanned (timing_.frame_start(frame_) its start)
    int next_row_ = 0;        // its next row to take; kMode13Height: it is whole
    uint64_t next_frame_ = 0; // once whole: the refresh to scan next
    uint64_t due_ = 0;        // when its next row (or the next refresh) begins
    bool spoiled_ = false;    // some of its rows passed in text mode
    bool planar_ = false;     // its picture is made by planar_scan_
    PlanarScan planar_scan_;
    std::vector<uint8_t> planar_pixels_;
    std::unique_ptr<TextScreen> text_;   // a text mode's characters, once one was scanned

    std::array<uint8_t, kMode13Pixels> pixels_{};
    // The pixels of the refresh last made whole: pixels_, or video memory
    // when the refresh was made whole at one take and showed it unchanged.
    const uint8_t *shown_ = pixels_.data();
    // The distinct palettes of this refresh's rows, in the order met;
    // `used_` of them are valid. A row adds at most one: kMode13Height, and the
    // one the refresh began with.
    std::unique_ptr<Palette[]> palettes_;
    int used_ = 0;
    uint64_t generation_ = 0;   // the DAC's when palettes_[used_ - 1] was taken
    bool borders_differ_ = false;
    RowPalettes rows_{};
};

}  // namespace vga

#endif
