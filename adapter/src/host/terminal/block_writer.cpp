// Half blocks: the picture resampled into cells (cell_picture.h) and the
// cells that changed written (cell_encoder.h).
#include <vector>

#include "host/terminal/cell_encoder.h"
#include "host/terminal/cell_geometry.h"
#include "host/terminal/cell_picture.h"
#include "host/terminal/picture_writer.h"

namespace vga {

namespace {

class BlockWriter final : public PictureWriter {
public:
    explicit BlockWriter(ColourDepth depth) : colours_(depth) {}

    void relayout(const TerminalGeometry &g) override {
        const double aspect = half_cell_aspect(g.cols, g.rows, g.cell_width * g.cols, g.cell_height * g.rows);
        composer_ = std::make_unique<CellPicture>(fit_picture(g.cols, g.rows, aspect));
        shown_valid_ = false;
    }

    void draw(const Picture &picture, bool everything, std::string &out) override {
        if (!composer_) relayout(TerminalGeometry{});
        composer_->compose(picture, next_, &colours_);
        const uint8_t *b = picture.dac[picture.border];
        const TermColour border = colours_.map(rgb32(widen6(b[0]), widen6(b[1]), widen6(b[2])));
        const CellLayout &l = composer_->layout();
        // Outside the area the border is all there is: erased anew with the
        // whole area when its colour changes.
        const bool whole = everything || !shown_valid_ || (l.has_surround() && border != shown_border_);
        encode_cells(whole ? nullptr : shown_.data(), next_.data(), l, out,
                     whole && l.has_surround() ? &border : nullptr, colours_.dark_backgrounds());
        std::swap(shown_, next_);
        shown_border_ = border;
        shown_valid_ = true;
    }

private:
    ColourMapper colours_;
    std::unique_ptr<CellPicture> composer_;
    std::vector<Cell> shown_, next_;
    TermColour shown_border_ = 0;
    bool shown_valid_ = false;
};

}  // namespace

std::unique_ptr<PictureWriter> make_block_writer(ColourDepth depth) { return std::make_unique<BlockWriter>(depth); }

}  // namespace vga
