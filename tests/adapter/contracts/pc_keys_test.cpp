// Keys as a terminal sends them, made into the codes the PC's keyboard BIOS
// gives: characters, control characters, the cursor and function keys'
// escape sequences, Alt with a key.
#include <gtest/gtest.h>

#include <string>

#include "contracts/pc_keys.h"

namespace {

using vga::pc_key_from_terminal;

TEST(TerminalKeys, EachSequenceIsOneKeyWithThePcsCode) {
    const struct {
        const char *bytes;
        uint16_t code;
        const char *what;
    } cases[] = {
        {"a", 0x1E61, "a letter"},
        {"A", 0x1E41, "a capital"},
        {"1", 0x0231, "a digit"},
        {"!", 0x0221, "a shifted digit"},
        {" ", 0x3920, "space"},
        {"/", 0x352F, "slash"},
        {"\r", 0x1C0D, "enter in raw mode"},
        {"\n", 0x1C0D, "enter in line mode"},
        {"\x7f", 0x0E08, "backspace as most terminals send it"},
        {"\b", 0x0E08, "backspace as others do"},
        {"\t", 0x0F09, "tab"},
        {"\x01", 0x1E01, "ctrl+a"},
        {"\x1a", 0x2C1A, "ctrl+z"},
        {"\x1b", 0x011B, "escape alone"},
        {"\x1b[A", 0x4800, "up"},
        {"\x1b[B", 0x5000, "down"},
        {"\x1b[C", 0x4D00, "right"},
        {"\x1b[D", 0x4B00, "left"},
        {"\x1bOA", 0x4800, "up in application mode"},
        {"\x1b[H", 0x4700, "home"},
        {"\x1b[F", 0x4F00, "end"},
        {"\x1b[1~", 0x4700, "home as a number"},
        {"\x1b[2~", 0x5200, "insert"},
        {"\x1b[3~", 0x5300, "delete"},
        {"\x1b[5~", 0x4900, "page up"},
        {"\x1b[6~", 0x5100, "page down"},
        {"\x1bOP", 0x3B00, "F1"},
        {"\x1bOS", 0x3E00, "F4"},
        {"\x1b[15~", 0x3F00, "F5"},
        {"\x1b[21~", 0x4400, "F10"},
        {"\x1b[23~", 0x8500, "F11"},
        {"\x1b[24~", 0x8600, "F12"},
        {"\x1b[[A", 0x3B00, "F1 on the Linux console"},
        {"\x1b[1;5A", 0x4800, "ctrl+up: the modifier set aside"},
        {"\x1bx", 0x2D00, "alt+x"},
        {"\x1b[99~", 0x011B, "an unknown sequence is taken whole"},
        {"\xc3\xa9", 0x003F, "a character beyond ASCII is one key"},
    };
    for (const auto &c : cases) {
        const std::string b = c.bytes;
        uint16_t code = 0xFFFF;
        const size_t used = pc_key_from_terminal(reinterpret_cast<const uint8_t *>(b.data()), b.size(), code);
        EXPECT_EQ(used, b.size()) << c.what;
        EXPECT_EQ(code, c.code) << c.what << std::hex << " got 0x" << code;
    }
}

TEST(TerminalKeys, SeveralKeysInOneReadComeOneAtATime) {
    const std::string b = "x\x1b[Ay\r";
    const uint8_t *p = reinterpret_cast<const uint8_t *>(b.data());
    size_t at = 0;
    std::vector<uint16_t> codes;
    while (at < b.size()) {
        uint16_t code;
        at += pc_key_from_terminal(p + at, b.size() - at, code);
        codes.push_back(code);
    }
    EXPECT_EQ(codes, (std::vector<uint16_t>{0x2D78, 0x4800, 0x1579, 0x1C0D}));
}

}  // namespace
