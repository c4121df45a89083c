// No display: the picture goes nowhere (a recording may still take it). When
// standard input is a terminal, a line typed there counts as a key press, so
// a person who runs headless can still end the program.
#include "host/console_input.h"
#include "contracts/display.h"

namespace vga {

namespace {

class NoneDisplay final : public Display {
public:
    void show(const Picture &) override {}
    bool key_waiting() override { return console_input_waiting(); }
    bool take_waiting_key(uint16_t &code) override { return console_take_key(code); }
    bool shows_nothing() const override { return true; }
};

}  // namespace

std::unique_ptr<Display> open_none_display(const Settings &, std::string &) { return std::make_unique<NoneDisplay>(); }   // always had

}  // namespace vga
