// The fault route's decoder: one instruction at a time, as a compiler emits
// it for a variable read, written or tested by pointer, carried out against
// a buffer standing for the faulting address; the registers and flags as
// the processor would leave them, RIP past the instruction.
#include <ucontext.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dos/access_decoder.h"

namespace {

using vga::carry_out_access;

constexpr uint64_t kFlagsSeen = 0x8D5;   // CF PF AF ZF SF OF

struct Case {
    const char *what;
    std::vector<uint8_t> code;
    uint64_t rax, rcx, rsi;     // before
    uint64_t memory;            // the 8 bytes at the faulting address, before
    uint64_t want_rax, want_rcx, want_memory;
    uint64_t want_flags;        // of kFlagsSeen; ~0: not looked at
    bool want_write;
};

const Case kCases[] = {
    {"mov eax, [rdx]: a 32-bit load clears the upper half", {0x8B, 0x02}, 0xFFFFFFFF00000000ull, 0, 0,
     0x1122334455667788ull, 0x55667788, 0, 0x1122334455667788ull, ~0ull, false},
    {"mov ax, [rdx]: a 16-bit load keeps the rest", {0x66, 0x8B, 0x02}, 0xAAAAAAAAAAAAAAAAull, 0, 0, 0x1234,
     0xAAAAAAAAAAAA1234ull, 0, 0x1234, ~0ull, false},
    {"mov ah, [rdx]: the high byte", {0x8A, 0x22}, 0x1111, 0, 0, 0x99, 0x9911, 0, 0x99, ~0ull, false},
    {"movzx ecx, word [rdx]", {0x0F, 0xB7, 0x0A}, 0, 0xFFFFFFFFFFFFFFFFull, 0, 0xF00D, 0, 0xF00D, 0xF00D, ~0ull,
     false},
    {"movsx rcx, byte [rdx]: sign-extended", {0x48, 0x0F, 0xBE, 0x0A}, 0, 0, 0, 0x80, 0, 0xFFFFFFFFFFFFFF80ull, 0x80,
     ~0ull, false},
    {"mov word [rdx], 0x1234: a store of an immediate", {0x66, 0xC7, 0x02, 0x34, 0x12}, 0, 0, 0,
     0xFFFFFFFFFFFFFFFFull, 0, 0, 0xFFFFFFFFFFFF1234ull, ~0ull, true},
    {"mov [rdx], esi: a store of a register", {0x89, 0x32}, 0, 0, 0xCAFEBABEDEADBEEFull, 0, 0, 0, 0xDEADBEEF, ~0ull,
     true},
    {"cmp dword [rdx], 5: equal", {0x83, 0x3A, 0x05}, 0, 0, 0, 5, 0, 0, 5, 0x44, false},   // ZF PF
    {"cmp dword [rdx], 5: below, borrowing", {0x83, 0x3A, 0x05}, 0, 0, 0, 4, 0, 0, 4, 0x95, false},   // CF PF AF SF
    {"cmp ecx, [rdx]: register against memory", {0x3B, 0x0A}, 0, 0x80000000u, 0, 1, 0, 0x80000000u, 1, 0x814,
     false},   // OF, PF, AF: 0x7FFFFFFF
    {"test byte [rdx], 0x80", {0xF6, 0x02, 0x80}, 0, 0, 0, 0x81, 0, 0, 0x81, 0x80, false},   // SF
};

TEST(AccessDecoder, MovesAndComparesAreCarriedOutAsTheProcessorWould) {
    if (!vga::access_decoder_built()) GTEST_SKIP() << "built without Zydis (libzydis-dev)";
    for (const Case &c : kCases) {
        std::vector<uint8_t> code = c.code;
        code.resize(code.size() + 16, 0x90);   // the decoder may look ahead
        ucontext_t uc;
        std::memset(&uc, 0, sizeof uc);
        greg_t *g = uc.uc_mcontext.gregs;
        g[REG_RIP] = (greg_t)(uintptr_t)code.data();
        g[REG_RAX] = (greg_t)c.rax, g[REG_RCX] = (greg_t)c.rcx, g[REG_RSI] = (greg_t)c.rsi;
        g[REG_EFL] = 0x202;
        uint8_t memory[8];
        std::memcpy(memory, &c.memory, 8);
        bool wrote = false;
        EXPECT_STREQ(carry_out_access(&uc, memory, 8, 8, wrote), "") << c.what;
        uint64_t after;
        std::memcpy(&after, memory, 8);
        EXPECT_EQ((uint64_t)g[REG_RAX], c.want_rax) << c.what;
        EXPECT_EQ((uint64_t)g[REG_RCX], c.want_rcx) << c.what;
        EXPECT_EQ(after, c.want_memory) << c.what;
        EXPECT_EQ(wrote, c.want_write) << c.what;
        EXPECT_EQ((uint64_t)g[REG_RIP], (uint64_t)(uintptr_t)code.data() + c.code.size()) << c.what;
        if (c.want_flags != ~0ull) {
            EXPECT_EQ((uint64_t)g[REG_EFL] & kFlagsSeen, c.want_flags) << c.what;
        }
    }
}

// A store into memory that takes none (the ROM) is carried out and dropped;
// an instruction the route does not carry out is named, and RIP stays.
TEST(AccessDecoder, ReadOnlyMemoryDropsStoresAndOtherInstructionsAreNamed) {
    if (!vga::access_decoder_built()) GTEST_SKIP() << "built without Zydis (libzydis-dev)";
    uint8_t code[20] = {0x89, 0x32};   // mov [rdx], esi
    ucontext_t uc;
    std::memset(&uc, 0, sizeof uc);
    uc.uc_mcontext.gregs[REG_RIP] = (greg_t)(uintptr_t)code;
    uc.uc_mcontext.gregs[REG_RSI] = 0x12345678;
    uint8_t rom[4] = {1, 2, 3, 4};
    bool wrote = false;
    EXPECT_STREQ(carry_out_access(&uc, rom, 4, 0, wrote), "");
    EXPECT_TRUE(wrote);
    EXPECT_EQ(rom[0], 1);

    uint8_t add[20] = {0x03, 0x02};   // add eax, [rdx]
    uc.uc_mcontext.gregs[REG_RIP] = (greg_t)(uintptr_t)add;
    EXPECT_STREQ(carry_out_access(&uc, rom, 4, 4, wrote), "add");
    EXPECT_EQ((uint64_t)uc.uc_mcontext.gregs[REG_RIP], (uint64_t)(uintptr_t)add);
}

}  // namespace
