#include "device/mouse_driver.h"

#include <algorithm>
#include <cstring>

#include "os/mapped_memory.h"

namespace vga {

namespace {

// The arrow: '#' its black outline (screen 0, cursor 0), 'o' its white
// inside (screen 0, cursor 1), '.' the screen showing through (1, 0).
constexpr const char *kArrow[16] = {
    "#...............",
    "##..............",
    "#o#.............",
    "#oo#............",
    "#ooo#...........",
    "#oooo#..........",
    "#ooooo#.........",
    "#oooooo#........",
    "#ooooooo#.......",
    "#oooo#####......",
    "#oo#oo#.........",
    "#o#.#oo#........",
    "##..#oo#........",
    "#....#oo#.......",
    ".....#oo#.......",
    "......##........",
};

constexpr size_t kMostCallsWaiting = 64;

uint16_t word_at(const uint8_t *p) { return (uint16_t)(p[0] | p[1] << 8); }

}  // namespace

GraphicsCursor default_arrow() {
    GraphicsCursor c{};
    for (int row = 0; row < 16; row++) {
        uint16_t screen = 0, cursor = 0;
        for (int col = 0; col < 16; col++) {
            const uint16_t bit = (uint16_t)(0x8000 >> col);
            const char p = kArrow[row][col];
            if (p == '.') screen |= bit;
            if (p == 'o') cursor |= bit;
        }
        c.screen[row] = screen;
        c.cursor[row] = cursor;
    }
    return c;
}

bool MouseDriver::text_mode() const { return mode_ <= 0x03 || mode_ == 0x07; }

int MouseDriver::screen_height() const {
    if (mode_ == 0x0F || mode_ == 0x10) return 350;
    if (mode_ == 0x11 || mode_ == 0x12) return 480;
    return 200;
}

// Text positions are a cell's corner; 40-column text has cells 16 wide.
uint16_t MouseDriver::snap_x(int x) const {
    if (!text_mode()) return (uint16_t)x;
    return (uint16_t)(x & (mode_ <= 0x01 ? ~15 : ~7));
}

uint16_t MouseDriver::snap_y(int y) const { return (uint16_t)(text_mode() ? y & ~7 : y); }

void MouseDriver::reset() {
    shown_ = -1;
    buttons_ = 0;
    for (ButtonCounts &c : counts_) c = ButtonCounts{};
    min_x_ = 0, max_x_ = (int16_t)(screen_width() - 1);
    min_y_ = 0, max_y_ = (int16_t)(screen_height() - 1);
    x_ = snap_x(screen_width() / 2);
    y_ = snap_y(screen_height() / 2);
    graphics_ = default_arrow();
    text_ = TextCursor{};
    motion_x_ = motion_y_ = raw_x_ = raw_y_ = 0;
    carry_x_ = carry_y_ = 0;
    mickeys_x_ = 8, mickeys_y_ = 16;
    sensitivity_x_ = sensitivity_y_ = 50;
    double_speed_ = 50;
    call_mask_ = 0;
    handler_ = 0;
    calls_.clear();
}

void MouseDriver::mode_set(uint8_t mode) {
    mode_ = mode & 0x7F;
    min_x_ = 0, max_x_ = (int16_t)(screen_width() - 1);
    min_y_ = 0, max_y_ = (int16_t)(screen_height() - 1);
    clamp();
}

void MouseDriver::clamp() {
    x_ = snap_x(std::clamp<int>(x_, min_x_, max_x_));
    y_ = snap_y(std::clamp<int>(y_, min_y_, max_y_));
}

void MouseDriver::set_position(int x, int y) {
    x_ = snap_x(std::clamp(x, (int)min_x_, (int)max_x_));
    y_ = snap_y(std::clamp(y, (int)min_y_, (int)max_y_));
}

// A pixel's motion as a mouse's: `mickeys` per 8 pixels, scaled by the
// sensitivity (50 is as set), the fraction kept for the next motion.
void MouseDriver::count_motion(int dx, int dy) {
    auto mickeys = [](int d, uint16_t per8, uint16_t sensitivity, int &carry) {
        const int scaled = d * per8 * sensitivity + carry;   // in 400ths of a mickey
        const int whole = scaled / 400;
        carry = scaled - whole * 400;
        return whole;
    };
    const int mx = mickeys(dx, mickeys_x_, sensitivity_x_, carry_x_);
    const int my = mickeys(dy, mickeys_y_, sensitivity_y_, carry_y_);
    motion_x_ = (int16_t)(motion_x_ + mx);
    motion_y_ = (int16_t)(motion_y_ + my);
    raw_x_ = (int16_t)(raw_x_ + mx);
    raw_y_ = (int16_t)(raw_y_ + my);
}

void MouseDriver::pointer(int x, int y, int width, int height, uint8_t held) {
    width = std::max(1, width), height = std::max(1, height);
    const int px = std::clamp(x, 0, width - 1), py = std::clamp(y, 0, height - 1);
    // The virtual coordinate of the pixel's left or top edge.
    const int hx = px * screen_width() / width, hy = py * screen_height() / height;
    uint16_t conditions = 0;
    if (!host_seen_ || hx != host_x_ || hy != host_y_) {
        // Motion against a range's edge still moves the mouse: its
        // mickeys are counted, and the handler hears of it.
        if (host_seen_) count_motion(hx - host_x_, hy - host_y_);
        host_x_ = hx, host_y_ = hy;
        host_seen_ = true;
        set_position(hx, hy);
        conditions |= kMoved;
    }
    const uint8_t before = buttons_;
    buttons_changed(held & 0x07);
    for (int b = 0; b < 3; b++) {
        const uint8_t bit = (uint8_t)(1 << b);
        if ((buttons_ & bit) && !(before & bit)) conditions |= (uint16_t)(kLeftPressed << (2 * b));
        if (!(buttons_ & bit) && (before & bit)) conditions |= (uint16_t)(kLeftReleased << (2 * b));
    }
    if (conditions) queue_call(conditions);
}

void MouseDriver::buttons_changed(uint8_t now) {
    for (int b = 0; b < 3; b++) {
        const uint8_t bit = (uint8_t)(1 << b);
        ButtonCounts &c = counts_[b];
        if ((now & bit) && !(buttons_ & bit)) {
            c.presses++;
            c.press_x = x_, c.press_y = y_;
        } else if (!(now & bit) && (buttons_ & bit)) {
            c.releases++;
            c.release_x = x_, c.release_y = y_;
        }
    }
    buttons_ = now;
}

// A call for the conditions the handler asked for. Motion alone, with a
// call for motion alone still waiting, is folded into it (the handler sees
// the newest position), as a busy driver's interrupts would be; past a
// bound the oldest calls are dropped, never the program's memory grown.
void MouseDriver::queue_call(uint16_t conditions) {
    const uint16_t wanted = conditions & call_mask_;
    if (!handler_ || !wanted) return;
    MouseHandlerCall call{handler_, wanted, buttons_, x_, y_, raw_x_, raw_y_};
    if (wanted == kMoved && !calls_.empty() && calls_.back().conditions == kMoved) {
        calls_.back() = call;
        return;
    }
    if (calls_.size() == kMostCallsWaiting) calls_.pop_front();
    calls_.push_back(call);
}

bool MouseDriver::take_handler_call(MouseHandlerCall &call) {
    if (calls_.empty()) return false;
    call = calls_.front();
    calls_.pop_front();
    return true;
}

BiosOutcome MouseDriver::serve(CpuRegs &r) {
    BiosOutcome o;
    switch (r.ax()) {
    case 0x0000:   // reset: the driver is there, with three buttons
    case 0x0021:
        reset();
        r.set_ax(0xFFFF);
        r.ebx = (r.ebx & 0xFFFF0000u) | 3;
        return o;
    case 0x0001:
        if (shown_ < 0) shown_++;
        return o;
    case 0x0002:
        shown_--;
        return o;
    case 0x0003:
        r.ebx = (r.ebx & 0xFFFF0000u) | buttons_;
        r.set_cx(x_);
        r.set_dx(y_);
        return o;
    case 0x0004:
        set_position((int16_t)r.cx(), (int16_t)r.dx());
        return o;
    case 0x0005:
    case 0x0006: {
        const uint16_t b = r.bx();
        if (b > 2) return not_served("a button past the third");
        ButtonCounts &c = counts_[b];
        const bool press = r.ax() == 0x0005;
        r.set_ax(buttons_);
        r.ebx = (r.ebx & 0xFFFF0000u) | (press ? c.presses : c.releases);
        r.set_cx(press ? c.press_x : c.release_x);
        r.set_dx(press ? c.press_y : c.release_y);
        (press ? c.presses : c.releases) = 0;
        return o;
    }
    case 0x0007:
    case 0x0008: {
        int16_t lo = (int16_t)r.cx(), hi = (int16_t)r.dx();
        if (lo > hi) std::swap(lo, hi);
        if (r.ax() == 0x0007) min_x_ = lo, max_x_ = hi;
        else min_y_ = lo, max_y_ = hi;
        clamp();
        return o;
    }
    case 0x0009: {
        const uint8_t *masks = r.es_dx();
        if (!masks || !mapped(masks, 64, Access::Read)) return not_served("ES:DX names memory that is not mapped");
        for (int row = 0; row < 16; row++) {
            graphics_.screen[row] = word_at(masks + 2 * row);
            graphics_.cursor[row] = word_at(masks + 32 + 2 * row);
        }
        graphics_.hot_x = std::clamp<int16_t>((int16_t)r.bx(), -16, 16);
        graphics_.hot_y = std::clamp<int16_t>((int16_t)r.cx(), -16, 16);
        return o;
    }
    case 0x000A:
        text_.hardware = r.bx() != 0;
        text_.screen = r.cx();
        text_.cursor = r.dx();
        return o;
    case 0x000B:
        r.set_cx((uint16_t)motion_x_);
        r.set_dx((uint16_t)motion_y_);
        motion_x_ = motion_y_ = 0;
        return o;
    case 0x000C:
        call_mask_ = r.cx();
        handler_ = r.es_base + r.dx();
        calls_.clear();
        return o;
    case 0x0014: {   // swap: the new handler in, the old one out in CX and ES:DX
        const uint16_t old_mask = call_mask_;
        const uintptr_t old = handler_;
        call_mask_ = r.cx();
        handler_ = r.es_base + r.dx();
        calls_.clear();
        r.set_cx(old_mask);
        r.set_dx((uint16_t)(old & 0xFFFF));
        r.es_out = (uint32_t)(old >> 16);
        return o;
    }
    case 0x000F:
        if (r.cx() == 0 || r.dx() == 0) return not_served("a ratio of 0 mickeys");
        mickeys_x_ = r.cx();
        mickeys_y_ = r.dx();
        return o;
    case 0x001A:
        sensitivity_x_ = std::min<uint16_t>(r.bx(), 100);
        sensitivity_y_ = std::min<uint16_t>(r.cx(), 100);
        double_speed_ = std::min<uint16_t>(r.dx(), 100);
        return o;
    case 0x001B:
        r.ebx = (r.ebx & 0xFFFF0000u) | sensitivity_x_;
        r.set_cx(sensitivity_y_);
        r.set_dx(double_speed_);
        return o;
    case 0x0024:   // version 8.00, a PS/2 mouse (type 4), which has no IRQ of its own to say
        r.ebx = (r.ebx & 0xFFFF0000u) | 0x0800;
        r.set_cx(0x0400);
        return o;
    default:
        return not_served();
    }
}

}  // namespace vga
