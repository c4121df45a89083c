// No display: the picture goes nowhere (a recording may still take it). When
// standard input is a terminal, a line typed there counts as a key press, so
// a person who runs headless can still end the program.
#include <poll.h>
#include <unistd.h>

#include "host/display.h"

namespace vga {

namespace {

class NoneDisplay final : public Display {
public:
    void show(const Picture &) override {}

    bool key_waiting() override {
        if (!stdin_is_tty_) return false;
        pollfd p{STDIN_FILENO, POLLIN, 0};
        return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
    }

private:
    bool stdin_is_tty_ = isatty(STDIN_FILENO) == 1;
};

}  // namespace

std::unique_ptr<Display> open_none_display(std::string &) { return std::make_unique<NoneDisplay>(); }

}  // namespace vga
