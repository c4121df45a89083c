#include "device/video_planes.h"

namespace vga {

namespace {

constexpr uint32_t kSegmentBase = 0xA0000;

// The byte repeated in every plane.
constexpr uint32_t every_plane(uint8_t b) { return b * 0x01010101u; }

// Bit p of the nibble as all of plane p's byte.
constexpr uint32_t planes_of(uint8_t nibble) {
    return (nibble & 1 ? 0xFFu : 0) | (nibble & 2 ? 0xFF00u : 0) | (nibble & 4 ? 0xFF0000u : 0) |
           (nibble & 8 ? 0xFF000000u : 0);
}

constexpr uint8_t rotate_right(uint8_t v, unsigned n) { return (uint8_t)((v >> n) | (v << ((8 - n) & 7))); }

}  // namespace

VideoPlanes::VideoPlanes(uint8_t *window, const Sequencer &seq, const GraphicsController &gc, uint8_t *b000)
    : window_(window), b000_(b000), seq_(seq), gc_(gc), cells_(kPlaneSize, 0), direct_(wants_direct()) {
    text_ = wants_text(plane0_window_);
}

bool VideoPlanes::wants_direct() const { return seq_.chain4() && gc_.memory_map().base == kSegmentBase; }

// Memory mapped at B000 or B800 is the PC's own there: with odd/even its
// bytes are planes 0 and 1 by turns, without it (and with no odd/even
// reads) plane 0's, which is all a CGA's 2-colour mode writes.
uint8_t *VideoPlanes::wants_text(bool &plane0) const {
    const MemoryMap m = gc_.memory_map();
    plane0 = false;
    if (!b000_ || seq_.chain4() || m.base < 0xB0000) return nullptr;
    if (seq_.odd_even_writes() && gc_.chain_odd_even()) return b000_ + (m.base - 0xB0000);
    if (seq_.odd_even_writes() || gc_.odd_even_reads()) return nullptr;
    plane0 = true;
    return b000_ + (m.base - 0xB0000);
}

void VideoPlanes::take_window() {
    if (direct_)
        for (uint32_t o = 0; o < kPlaneSize; o += 4) std::memcpy(&cells_[o], window_ + o, 4);
    if (text_ && plane0_window_)
        for (uint32_t o = 0; o < kTextWindowSize; o++) cells_[o] = (cells_[o] & 0xFFFFFF00u) | text_[o];
    else if (text_)
        for (uint32_t o = 0; o < kTextWindowSize; o += 2)
            cells_[o] = (cells_[o] & 0xFFFF0000u) | text_[o] | (uint32_t)text_[o + 1] << 8;
}

void VideoPlanes::give_window(uint8_t *text, bool plane0) {
    if (plane0) {
        for (uint32_t o = 0; o < kTextWindowSize; o++) text[o] = (uint8_t)cells_[o];
        return;
    }
    for (uint32_t o = 0; o < kTextWindowSize; o += 2) {
        text[o] = (uint8_t)cells_[o];
        text[o + 1] = (uint8_t)(cells_[o] >> 8);
    }
}

void VideoPlanes::addressing_changed() {
    const bool want = wants_direct();
    bool plane0 = false;
    uint8_t *const text = want ? nullptr : wants_text(plane0);
    if (want == direct_ && text == text_ && plane0 == plane0_window_) return;
    // Into the cells from where the planes were, then out to where they go.
    take_window();
    if (want)
        for (uint32_t o = 0; o < kPlaneSize; o += 4) std::memcpy(window_ + o, &cells_[o], 4);
    if (text) give_window(text, plane0);
    direct_ = want;
    text_ = text;
    plane0_window_ = plane0;
}

bool VideoPlanes::in_window(uint32_t linear) const {
    const MemoryMap m = gc_.memory_map();
    return linear >= m.base && linear - m.base < m.size;
}

VideoPlanes::Target VideoPlanes::decode(uint32_t linear) const {
    const uint32_t a = (linear - gc_.memory_map().base) & (kPlaneSize - 1);
    const uint8_t mask = seq_.map_mask();
    if (seq_.chain4()) return {(uint16_t)(a & ~3u), (uint8_t)(mask & (1u << (a & 3))), (uint8_t)(a & 3)};
    Target t{(uint16_t)a, mask, gc_.read_map()};
    if (seq_.odd_even_writes()) t.write_planes &= (a & 1) ? 0x0A : 0x05;
    if (gc_.odd_even_reads()) t.read_plane = (uint8_t)((t.read_plane & 2) | (a & 1));
    if (gc_.chain_odd_even() && (seq_.odd_even_writes() || gc_.odd_even_reads())) t.offset &= 0xFFFE;
    return t;
}

uint8_t VideoPlanes::read(uint32_t linear) {
    const Target t = decode(linear);
    latches_ = cell(t.offset);
    if (gc_.read_mode() == 0) return (uint8_t)(latches_ >> (8 * t.read_plane));
    // Each pixel's bit set where every plane that counts has the compare's bit.
    const uint32_t care = planes_of(gc_.colour_dont_care());
    const uint32_t same = ~(latches_ ^ planes_of(gc_.colour_compare())) | ~care;
    return (uint8_t)(same & same >> 8 & same >> 16 & same >> 24);
}

void VideoPlanes::write(uint32_t linear, uint8_t value) {
    const Target t = decode(linear);
    if (!t.write_planes) return;
    const unsigned mode = gc_.write_mode();
    uint32_t data;
    uint32_t mask = every_plane(gc_.bit_mask());
    switch (mode) {
    case 0: {
        const uint32_t enabled = planes_of(gc_.enable_set_reset());
        data = (every_plane(rotate_right(value, gc_.rotate_count())) & ~enabled) |
               (planes_of(gc_.set_reset()) & enabled);
        break;
    }
    case 1:
        data = latches_;
        mask = 0xFFFFFFFFu;
        break;
    case 2:
        data = planes_of(value & 0x0F);
        break;
    default:
        data = planes_of(gc_.set_reset());
        mask &= every_plane(rotate_right(value, gc_.rotate_count()));
        break;
    }
    if (mode != 1) {
        switch (gc_.logical_function()) {
        case 1: data &= latches_; break;
        case 2: data |= latches_; break;
        case 3: data ^= latches_; break;
        default: break;
        }
    }
    const uint32_t result = (data & mask) | (latches_ & ~mask);
    const uint32_t reach = planes_of(t.write_planes);
    set_cell(t.offset, (cell(t.offset) & ~reach) | (result & reach));
}

uint8_t *VideoPlanes::plain_store_cells() {
    const bool plain = !direct_ && !seq_.chain4() && !seq_.odd_even_writes() && gc_.memory_map().base == kSegmentBase &&
                       gc_.write_mode() == 0 && gc_.enable_set_reset() == 0 && gc_.reg(GraphicsController::kDataRotate) == 0 &&
                       gc_.bit_mask() == 0xFF;
    return plain ? reinterpret_cast<uint8_t *>(cells_.data()) : nullptr;
}

void VideoPlanes::clear() {
    std::fill(cells_.begin(), cells_.end(), 0u);
    if (direct_) std::memset(window_, 0, kPlaneSize);
    if (text_) std::memset(text_, 0, kTextWindowSize);
    latches_ = 0;
}

}  // namespace vga
