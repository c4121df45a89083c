// The kitty graphics protocol: each changed picture sent whole as one RGB
// image (zlib-compressed, in base64, in chunks of 4096), replacing the one
// before under the same image and placement numbers, and scaled by the
// terminal into the cells it is given (picture_placement.h: the monitor's
// shape as nearly as whole cells allow). The cells around it are the
// border colour, erased anew when it changes. The terminal is asked to
// answer nothing (q=2) and to leave the cursor where it was (C=1); the
// image is deleted before the terminal is given back.
#include <zlib.h>

#include <vector>

#include "host/terminal/cell_encoder.h"
#include "host/terminal/picture_placement.h"
#include "host/terminal/picture_writer.h"

namespace vga {

namespace {

constexpr int kImage = 7405;   // our image's number, among whatever else the terminal shows
constexpr size_t kChunk = 4096;

void append_base64(std::string &out, const uint8_t *data, size_t n) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        const uint32_t v = (uint32_t)data[i] << 16 | (uint32_t)data[i + 1] << 8 | data[i + 2];
        out += digits[v >> 18];
        out += digits[(v >> 12) & 63];
        out += digits[(v >> 6) & 63];
        out += digits[v & 63];
    }
    if (i < n) {
        const uint32_t v = (uint32_t)data[i] << 16 | (i + 1 < n ? (uint32_t)data[i + 1] << 8 : 0);
        out += digits[v >> 18];
        out += digits[(v >> 12) & 63];
        out += i + 1 < n ? digits[(v >> 6) & 63] : '=';
        out += '=';
    }
}

class KittyWriter final : public PictureWriter {
public:
    // A break may have cut an image short: CAN ends it first.
    std::string farewell() const override {
        return "\x18\x1b_Ga=d,d=I,i=" + std::to_string(kImage) + ",q=2\x1b\\";
    }

    void give_way(std::string &out) override { out += "\x1b_Ga=d,d=I,i=" + std::to_string(kImage) + ",q=2\x1b\\"; }

    void relayout(const TerminalGeometry &g) override {
        terminal_ = g;
        placed_ = false;
    }

    void draw(const Picture &picture, bool everything, std::string &out) override {
        const PictureFormat &f = picture.format;
        const Rgb32 border = widened_rgb32(picture.dac[picture.border]);
        bool any = everything || !placed_ || f != format_ || border != border_;
        for (int y = 0; y < f.height && !any; y++) any = picture.row_changed(y);
        if (!any) return;
        if (everything || !placed_ || f != format_ || border != border_) {
            place_ = cells_to_fill(f, terminal_);
            format_ = f;
            placed_ = true;
            border_ = border;
            out += "\x1b[0;";
            append_sgr_colour(out, false, border);
            out += "m\x1b[2J\x1b[0m";
        }
        rgb_.resize((size_t)f.pixels() * 3);
        uint8_t *p = rgb_.data();
        for (int y = 0; y < f.height; y++) {
            const Rgb6 *pal = picture.palette(y);
            const uint8_t *px = picture.row_pixels(y);
            for (int x = 0; x < f.width; x++, p += 3) {
                const Rgb6 &c = pal[px[x]];
                p[0] = widen6(c[0]);
                p[1] = widen6(c[1]);
                p[2] = widen6(c[2]);
            }
        }
        uLongf packed = compressBound((uLong)rgb_.size());
        packed_.resize(packed);
        const bool compressed = compress2(packed_.data(), &packed, rgb_.data(), (uLong)rgb_.size(), 1) == Z_OK;
        const uint8_t *data = compressed ? packed_.data() : rgb_.data();
        const size_t size = compressed ? (size_t)packed : rgb_.size();
        base64_.clear();
        append_base64(base64_, data, size);

        out += "\x1b[" + std::to_string(place_.row + 1) + ";" + std::to_string(place_.col + 1) + "H";
        for (size_t at = 0; at < base64_.size() || at == 0; at += kChunk) {
            const bool last = at + kChunk >= base64_.size();
            out += "\x1b_G";
            if (at == 0) {
                out += "a=T,f=24,i=" + std::to_string(kImage) + ",p=1,q=2,C=1,s=" + std::to_string(f.width) +
                       ",v=" + std::to_string(f.height) + ",c=" + std::to_string(place_.cols) +
                       ",r=" + std::to_string(place_.rows) + (compressed ? ",o=z," : ",");
            }
            out += last ? "m=0;" : "m=1;";
            out.append(base64_, at, std::min(kChunk, base64_.size() - at));
            out += "\x1b\\";
            if (last) break;
        }
    }

private:
    TerminalGeometry terminal_;
    PicturePlacement place_;
    PictureFormat format_;
    bool placed_ = false;
    Rgb32 border_ = 0;
    std::vector<uint8_t> rgb_, packed_;
    std::string base64_;
};

}  // namespace

std::unique_ptr<PictureWriter> make_kitty_writer() { return std::make_unique<KittyWriter>(); }

}  // namespace vga
