#include "host/window/window_events.h"

#include "host/window/window_actions.h"
#include "host/window/window_keys.h"
#include "contracts/pc_keys.h"
#include "contracts/pointer.h"
#include "host/window/window_geometry.h"

namespace vga {

namespace {

void push_key(WindowMailbox &mail, uint16_t code, bool up, bool shift = false, bool grey = false) {
    WindowKeyEvent e;
    e.code = code, e.up = up, e.shift = shift, e.grey = grey;
    mail.keys.push(e);
}

// A shift key goes down and up for a program that reads the keyboard
// itself (it types nothing; held, it repeats its make code as the PC's
// keyboard does).
void on_shift_key(const SDL_KeyboardEvent &k, WindowMailbox &mail, bool up) {
    bool grey = false;
    if (const uint16_t code = window_shift_key(k.keysym.sym, grey)) push_key(mail, code, up, true, grey);
}

void on_key(const SDL_KeyboardEvent &k, WindowState &s, WindowMailbox &mail) {
    switch (window_key(k.keysym.sym, k.keysym.scancode, k.keysym.mod, k.repeat != 0)) {
    case WindowKey::Keystroke: push_key(mail, window_key_code(k.keysym.sym, k.keysym.scancode, k.keysym.mod), false); break;
    case WindowKey::Break: mail.brk.store(true); break;   // the only place a break is noted
    case WindowKey::ToggleFullscreen: toggle_full_screen(s); break;
    case WindowKey::Screenshot: save_screenshot_of(s); break;
    case WindowKey::ToggleRecording: mail.toggle_recording.store(true); break;   // recorded on the program's thread
    case WindowKey::Pause: push_key(mail, kKeyPause, false); break;   // in order with the key that ends it
    case WindowKey::ToggleOverlay:
        toggle_overlay(s);
        mail.overlay_on.store(s.overlay_on);   // the figures are handed over while it is on
        break;
    case WindowKey::Nothing: on_shift_key(k, mail, false); break;
    }
}

// A key let go: the program's keys only (a host key's press never reached
// it). It goes up whether the window is shown or not, so that no key the
// program saw go down stays down.
void on_key_up(const SDL_KeyboardEvent &k, WindowMailbox &mail) {
    switch (window_key(k.keysym.sym, k.keysym.scancode, k.keysym.mod, false)) {
    case WindowKey::Keystroke: push_key(mail, window_key_code(k.keysym.sym, k.keysym.scancode, k.keysym.mod), true); break;
    case WindowKey::Nothing: on_shift_key(k, mail, true); break;
    default: break;
    }
}

uint8_t driver_button(uint8_t sdl_button) {
    switch (sdl_button) {
    case SDL_BUTTON_LEFT: return kPointerLeft;
    case SDL_BUTTON_RIGHT: return kPointerRight;
    case SDL_BUTTON_MIDDLE: return kPointerMiddle;
    default: return 0;
    }
}

}  // namespace

// Window coordinates are taken to the drawable's (more pixels on a high-DPI
// screen), then to the picture's place in it.
void report_pointer(WindowState &s, WindowMailbox &mail) {
    if (!s.shown || !s.presenter || !s.frame || !s.window) return;
    const Size drawable = s.presenter->drawable_size();
    int w = 0, h = 0;
    SDL_GetWindowSize(s.window, &w, &h);
    if (w <= 0 || h <= 0) return;
    const int x = s.pointer_x * drawable.w / w, y = s.pointer_y * drawable.h / h;
    const PictureFormat &format = s.frame->format;
    const PicturePixel p = pixel_under(shown_picture_rect(drawable, s.integer_scale, format), format, x, y);
    PointerReport r;
    r.x = (int16_t)p.x, r.y = (int16_t)p.y;
    r.width = (uint16_t)format.width, r.height = (uint16_t)format.height;
    r.buttons = s.buttons;
    mail.pointer.push(r);
    s.reported_width = r.width, s.reported_height = r.height;
}

void report_pointer_again(WindowState &s, WindowMailbox &mail) {
    if (!s.pointer_inside || !s.frame) return;
    if (s.frame->format.width == s.reported_width && s.frame->format.height == s.reported_height) return;
    report_pointer(s, mail);
}

void on_window_event(const SDL_Event &e, WindowState &s, WindowMailbox &mail) {
    switch (e.type) {
    case SDL_QUIT:
        mail.key.store(true);   // closing the window is a key press: the program ends as usual
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: mail.key.store(true); break;
        case SDL_WINDOWEVENT_LEAVE:
            s.pointer_inside = false;
            s.overlay_stale = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            if (s.presenter) s.presenter->invalidate();
            s.dirty = true;
            s.overlay_stale = true;
            break;
        default: break;
        }
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        if (s.presenter) s.presenter->on_render_event(e);
        s.dirty = true;
        break;
    case SDL_MOUSEMOTION:
        s.pointer_x = e.motion.x;
        s.pointer_y = e.motion.y;
        s.pointer_inside = true;
        s.overlay_stale = true;
        report_pointer(s, mail);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const uint8_t bit = driver_button(e.button.button);
        if (!bit) break;
        if (e.type == SDL_MOUSEBUTTONDOWN) s.buttons |= bit;
        else s.buttons &= (uint8_t)~bit;
        s.pointer_x = e.button.x;
        s.pointer_y = e.button.y;
        report_pointer(s, mail);
        break;
    }
    case SDL_KEYDOWN:
        if (s.shown) on_key(e.key, s, mail);
        break;
    case SDL_KEYUP:
        on_key_up(e.key, mail);
        break;
    default:
        break;
    }
}

}  // namespace vga
