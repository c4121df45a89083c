// The bytes a key sends through the keyboard controller, one to an
// interrupt: make and break codes of the physical key behind each keyboard
// BIOS code the hosts give, 0xE0 first for the grey keys.
#include <gtest/gtest.h>

#include <vector>

#include "device/keyboard_controller.h"
#include "device/ports.h"

namespace vga {
namespace {

struct KeyCase {
    const char *name;
    uint16_t bios_code;
    std::vector<uint8_t> bytes;   // press, then release
};

class KeyBytes : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyBytes, PressAndReleaseAtPort60) {
    const KeyCase &c = GetParam();
    KeyboardController kbc;
    PortMap ports;
    ports.claim(kbc.ports());
    kbc.press(c.bios_code);
    kbc.release(c.bios_code);
    std::vector<uint8_t> got;
    bool make_code_kept = false;
    while (kbc.waiting()) {
        kbc.next();
        EXPECT_EQ(ports.read(0x64, 0) & 1, 1);
        got.push_back(ports.read(0x60, 0));
        EXPECT_EQ(ports.read(0x64, 0) & 1, 0);
        if (kbc.bios_code() == c.bios_code) make_code_kept = true;
    }
    EXPECT_EQ(got, c.bytes);
    EXPECT_TRUE(make_code_kept);   // the BIOS's int 9 buffers the key's own code
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyBytes,
    testing::Values(KeyCase{"Escape", 0x011B, {0x01, 0x81}}, KeyCase{"LetterA", 0x1E61, {0x1E, 0x9E}},
                    KeyCase{"ShiftedA", 0x1E41, {0x1E, 0x9E}}, KeyCase{"Enter", 0x1C0D, {0x1C, 0x9C}},
                    KeyCase{"GreyUp", 0x4800, {0xE0, 0x48, 0xE0, 0xC8}},
                    KeyCase{"GreyDelete", 0x5300, {0xE0, 0x53, 0xE0, 0xD3}}, KeyCase{"F1", 0x3B00, {0x3B, 0xBB}},
                    KeyCase{"ShiftF2", 0x5500, {0x3C, 0xBC}}, KeyCase{"AltF10", 0x7100, {0x44, 0xC4}},
                    KeyCase{"F12", 0x8600, {0x58, 0xD8}}, KeyCase{"AltDigit1", 0x7800, {0x02, 0x82}},
                    KeyCase{"CtrlLeft", 0x7300, {0xE0, 0x4B, 0xE0, 0xCB}}),
    [](const testing::TestParamInfo<KeyCase> &i) { return std::string(i.param.name); });

// Shift keys type nothing: their make and break codes reach port 0x60 but
// the BIOS's int 9 has no key code to buffer; right Ctrl and AltGr send
// 0xE0 first though their codes are the left keys'.
TEST(KeyboardController, ShiftKeysSendTheirCodesAndTypeNothing) {
    const struct {
        const char *what;
        uint16_t code;
        bool grey;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"left Shift", 0x2A00, false, {0x2A, 0xAA}},
        {"left Ctrl", 0x1D00, false, {0x1D, 0x9D}},
        {"right Ctrl", 0x1D00, true, {0xE0, 0x1D, 0xE0, 0x9D}},
        {"AltGr", 0x3800, true, {0xE0, 0x38, 0xE0, 0xB8}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        KeyboardController kbc;
        PortMap ports;
        ports.claim(kbc.ports());
        kbc.press_shift(c.code, c.grey);
        kbc.release(c.code, c.grey);
        std::vector<uint8_t> got;
        while (kbc.waiting()) {
            kbc.next();
            got.push_back(ports.read(0x60, 0));
            EXPECT_EQ(kbc.bios_code(), 0);
        }
        EXPECT_EQ(got, c.bytes);
    }
}

// A command byte written to 0x60 (the LEDs' 0xED, then their value) is
// acknowledged, as a handler that sets the lights waits for.
TEST(KeyboardController, CommandsAreAcknowledged) {
    KeyboardController kbc;
    PortMap ports;
    ports.claim(kbc.ports());
    ports.write(0x60, 0xED, 0);
    ports.write(0x60, 0x02, 0);
    std::vector<uint8_t> got;
    while (kbc.waiting()) {
        kbc.next();
        got.push_back(ports.read(0x60, 0));
    }
    EXPECT_EQ(got, (std::vector<uint8_t>{0xFA, 0xFA}));
}

}  // namespace
}  // namespace vga
