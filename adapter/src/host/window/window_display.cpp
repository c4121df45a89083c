// The picture in a window of its own on the desktop (SDL2): shown while the
// adapter is in mode 0x13, hidden in text mode so that what the program
// prints is seen in its console. The window lives on its own thread (see
// window_host.h); here the program's side of it: hand the picture over,
// read the keys.
#include "contracts/display.h"
#include "signals/break_signals.h"
#include "host/console_input.h"
#include "host/window/window_module.h"

namespace vga {

namespace {

class WindowDisplay final : public Display {
public:
    explicit WindowDisplay(std::unique_ptr<WindowLink> host) : host_(std::move(host)) {}

    void enter_graphics() override {
        host_->set_shown(true);
        shown_ = true;
    }

    void leave_graphics() override {
        host_->set_shown(false);
        shown_ = false;
    }

    void show(const Picture &picture) override { host_->hand_over(picture); }

    HostEvents poll() override { return host_->take_events(); }

    void figures(const LiveSnapshot &f) override { host_->hand_over_figures(f); }
    void paused(bool on) override { host_->set_paused(on); }
    void mouse_cursor_shown(bool on) override { host_->set_pointer_hidden(on); }

    // In text mode, or once the display server is gone, the window is away:
    // the console takes the keys.
    bool key_waiting() override { return console_has_keys() && console_input_waiting(); }
    bool take_waiting_key(uint16_t &code) override { return console_has_keys() && console_take_key(code); }

    // A process's windows go with its connection to the display server:
    // nothing to put back.
    void emergency_restore() noexcept override {}

private:
    bool console_has_keys() const { return !shown_ || host_->lost(); }

    std::unique_ptr<WindowLink> host_;
    bool shown_ = false;
};

}  // namespace

// Brings SDL up on a display server (the window module loaded first), then
// makes the window (hidden until mode 0x13 is entered).
std::unique_ptr<Display> open_window_display(const Settings &settings, std::string &why_not) {
    // Nothing to try: the window's libraries are not even loaded.
    const HostEnvironment &servers = settings.host;
    if (servers.sdl_videodriver.empty() && servers.x_display.empty() && servers.wayland_display.empty()) {
        why_not = "no display server to open a window on (DISPLAY and WAYLAND_DISPLAY are unset)";
        return nullptr;
    }
    std::unique_ptr<WindowLink> host =
        start_window(WindowOptions::from(settings, process_signals_for_the_program_thread()), why_not);
    if (!host || !host->open_window(why_not)) return nullptr;
    return std::make_unique<WindowDisplay>(std::move(host));
}

}  // namespace vga
