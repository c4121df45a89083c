// Sixel: the picture's own pixels, enlarged by whole numbers with rows
// repeated for the monitor's shape (picture_placement.h), each DAC colour a
// colour register of its own (only those the image uses). A changed picture
// sends only the rows of cells its changes touch, as images of their own
// laid over the last at those rows; the rest of the terminal is the border
// colour, erased anew when it changes.
//
// The cursor is kept beside the image after it is drawn (mode 8452) and
// images go where the cursor is (sixel scrolling, mode 80 reset), so an
// image at the bottom row never scrolls the screen; both modes are put back
// as the terminal said they were.
#include <algorithm>
#include <vector>

#include "host/terminal/cell_encoder.h"
#include "host/terminal/picture_placement.h"
#include "host/terminal/picture_writer.h"
#include "host/terminal/sixel_encoder.h"

namespace vga {

namespace {

// The DAC's colours as 18-bit keys: 6 bits a component.
uint32_t key_of(const Rgb6 &c) { return (uint32_t)(c[0] & 63) << 12 | (uint32_t)(c[1] & 63) << 6 | (c[2] & 63); }

void append_cursor(std::string &out, int row, int col) {
    out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}

void append_mode(std::string &out, int mode, bool set) { out += "\x1b[?" + std::to_string(mode) + (set ? "h" : "l"); }

class SixelWriter final : public PictureWriter {
public:
    explicit SixelWriter(const TerminalAnswers &a)
        : registers_(a.colour_registers > 0 ? std::min(a.colour_registers, 4096) : 256),
          largest_width_(a.largest_width), largest_height_(a.largest_height),
          scrolling_was_set_(a.sixel_scrolling_mode == 1), beside_was_set_(a.cursor_beside_image_mode == 1),
          slot_(1u << 18, kFree) {}

    std::string greeting() const override {
        std::string s;
        append_mode(s, 80, false);
        append_mode(s, 8452, true);
        return s;
    }
    std::string farewell() const override {
        // A break may have cut an image short: CAN ends it first, else the
        // terminal would take what follows as more of the image.
        std::string s = "\x18";
        append_mode(s, 80, scrolling_was_set_);
        append_mode(s, 8452, beside_was_set_);
        return s;
    }

    // Erasing the screen takes its images away.
    void give_way(std::string &out) override { out += "\x1b[0m\x1b[2J"; }

    void relayout(const TerminalGeometry &g) override {
        terminal_ = g;
        placed_ = false;
    }

    void draw(const Picture &picture, bool everything, std::string &out) override {
        const PictureFormat &f = picture.format;
        const Rgb32 border = widened_rgb32(picture.dac[picture.border]);
        const bool moved = !placed_ || f != format_;
        if (moved) {
            // A band may reach 5 pixel rows past the image's end: kept on the screen.
            place_ = enlarge_to_fit(f, terminal_, 5, largest_width_, largest_height_);
            format_ = f;
            placed_ = true;
            map_rows();
        }
        const bool erase = everything || moved || border != border_;
        border_ = border;
        if (erase) {
            out += "\x1b[0;";
            append_sgr_colour(out, false, border);
            out += "m\x1b[2J\x1b[0m";
            image(picture, 0, place_.height, out);
            return;
        }
        bool any = false;
        for (int y = 0; y < f.height && !any; y++) any = picture.row_changed(y);
        if (!any) return;
        // Rows of cells are found in the image only when the terminal said
        // its cells' pixels: else a changed picture goes whole.
        if (terminal_.cell_height <= 0) {
            image(picture, 0, place_.height, out);
            return;
        }
        // The rows of cells whose pixels come from a changed row.
        const int ch = place_.cell_height;
        std::vector<bool> cell_changed((size_t)place_.rows, false);
        for (int y = 0; y < place_.height; y++)
            if (picture.row_changed(src_row_[(size_t)y])) cell_changed[(size_t)(y / ch)] = true;
        for (int r = 0; r < place_.rows;) {
            if (!cell_changed[(size_t)r]) {
                r++;
                continue;
            }
            int end = r;
            while (end < place_.rows && cell_changed[(size_t)end]) end++;
            image(picture, r * ch, std::min(place_.height, end * ch), out);
            r = end;
        }
    }

private:
    static constexpr uint16_t kFree = 0xFFFF;

    // Which picture row and column each of the image's comes from, at the
    // centre of each.
    void map_rows() {
        src_row_.resize((size_t)place_.height);
        for (int y = 0; y < place_.height; y++)
            src_row_[(size_t)y] = std::min(format_.height - 1, (int)(((int64_t)y * 2 + 1) * format_.height / (2 * place_.height)));
        src_col_.resize((size_t)place_.width);
        for (int x = 0; x < place_.width; x++)
            src_col_[(size_t)x] = (uint16_t)std::min(format_.width - 1, (int)(((int64_t)x * 2 + 1) * format_.width / (2 * place_.width)));
    }

    // Image rows [y0, y1) as one sixel image at their cells' place.
    void image(const Picture &picture, int y0, int y1, std::string &out) {
        if (y1 <= y0) return;
        const int sy0 = src_row_[(size_t)y0], sy1 = src_row_[(size_t)y1 - 1] + 1;
        const int w = format_.width;
        // Each source pixel's colour; coarser when there are more colours
        // than registers (a picture of raster effects can have thousands).
        keys_.resize((size_t)w * (size_t)(sy1 - sy0));
        for (int y = sy0; y < sy1; y++) {
            const Rgb6 *pal = picture.palette(y);
            const uint8_t *px = picture.row_pixels(y);
            uint32_t *k = &keys_[(size_t)(y - sy0) * (size_t)w];
            for (int x = 0; x < w; x++) k[x] = key_of(pal[px[x]]);
        }
        int coarse = 0;
        while (!assign_registers(coarse)) coarse++;
        regs_.resize((size_t)place_.width * (size_t)(y1 - y0));
        for (int y = y0; y < y1; y++) {
            const uint16_t *from = &src_regs_[(size_t)(src_row_[(size_t)y] - sy0) * (size_t)w];
            uint16_t *to = &regs_[(size_t)(y - y0) * (size_t)place_.width];
            for (int x = 0; x < place_.width; x++) to[x] = from[src_col_[(size_t)x]];
        }
        append_cursor(out, place_.row + y0 / place_.cell_height, place_.col);
        encode_sixel(regs_.data(), place_.width, y1 - y0, colours_, out);
    }

    // Numbers the colours of keys_ (each component cut by `coarse` bits)
    // into src_regs_ and colours_: false when there are more than the
    // terminal's registers.
    bool assign_registers(int coarse) {
        const uint32_t cut = (uint32_t)((63u >> coarse) << coarse);
        const uint32_t mask = cut << 12 | cut << 6 | cut;
        for (uint32_t k : used_) slot_[k] = kFree;
        used_.clear();
        colours_.clear();
        src_regs_.resize(keys_.size());
        for (size_t i = 0; i < keys_.size(); i++) {
            const uint32_t k = keys_[i] & mask;
            uint16_t &s = slot_[k];
            if (s == kFree) {
                if ((int)colours_.size() >= registers_) return false;
                s = (uint16_t)colours_.size();
                used_.push_back(k);
                // The middle of the colours cut together.
                const uint32_t half = coarse ? 1u << (coarse - 1) : 0;
                const Rgb6 c = {(uint8_t)((k >> 12) + half), (uint8_t)(((k >> 6) & 63) + half), (uint8_t)((k & 63) + half)};
                colours_.push_back(widened_rgb32(c));
            }
            src_regs_[i] = s;
        }
        return true;
    }

    const int registers_, largest_width_, largest_height_;
    const bool scrolling_was_set_, beside_was_set_;
    TerminalGeometry terminal_;
    PicturePlacement place_;
    PictureFormat format_;
    bool placed_ = false;
    Rgb32 border_ = 0;
    std::vector<int> src_row_;
    std::vector<uint16_t> src_col_;
    std::vector<uint32_t> keys_, used_;
    std::vector<uint16_t> slot_, src_regs_, regs_;
    std::vector<Rgb32> colours_;
};

}  // namespace

std::unique_ptr<PictureWriter> make_sixel_writer(const TerminalAnswers &answers) {
    return std::make_unique<SixelWriter>(answers);
}

}  // namespace vga
