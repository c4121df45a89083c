#include "dos/access_decoder.h"

#include <ucontext.h>

#include <cstring>

#if defined(VGA_HAVE_ZYDIS)
#include <Zydis/Zydis.h>
#endif

namespace vga {

#if !defined(VGA_HAVE_ZYDIS)

const char *carry_out_access(void *, uint8_t *, size_t, size_t, bool &) {
    return "an instruction (this build has no instruction decoder: libzydis-dev)";
}
bool access_decoder_built() { return false; }

#else

namespace {

// The general registers as the signal context holds them.
int greg_of(ZydisRegister r64) {
    switch (r64) {
    case ZYDIS_REGISTER_RAX: return REG_RAX;
    case ZYDIS_REGISTER_RBX: return REG_RBX;
    case ZYDIS_REGISTER_RCX: return REG_RCX;
    case ZYDIS_REGISTER_RDX: return REG_RDX;
    case ZYDIS_REGISTER_RSI: return REG_RSI;
    case ZYDIS_REGISTER_RDI: return REG_RDI;
    case ZYDIS_REGISTER_RBP: return REG_RBP;
    case ZYDIS_REGISTER_RSP: return REG_RSP;
    case ZYDIS_REGISTER_R8: return REG_R8;
    case ZYDIS_REGISTER_R9: return REG_R9;
    case ZYDIS_REGISTER_R10: return REG_R10;
    case ZYDIS_REGISTER_R11: return REG_R11;
    case ZYDIS_REGISTER_R12: return REG_R12;
    case ZYDIS_REGISTER_R13: return REG_R13;
    case ZYDIS_REGISTER_R14: return REG_R14;
    case ZYDIS_REGISTER_R15: return REG_R15;
    default: return -1;
    }
}

bool high_byte(ZydisRegister r) {
    return r == ZYDIS_REGISTER_AH || r == ZYDIS_REGISTER_BH || r == ZYDIS_REGISTER_CH || r == ZYDIS_REGISTER_DH;
}

struct Gpr {
    greg_t *slot = nullptr;
    unsigned bits = 0;
    bool high = false;
};

Gpr gpr(mcontext_t &m, ZydisRegister r) {
    Gpr g;
    const int i = greg_of(ZydisRegisterGetLargestEnclosing(ZYDIS_MACHINE_MODE_LONG_64, r));
    if (i < 0) return g;
    g.slot = &m.gregs[i];
    g.bits = ZydisRegisterGetWidth(ZYDIS_MACHINE_MODE_LONG_64, r);
    g.high = high_byte(r);
    return g;
}

uint64_t read_gpr(const Gpr &g) {
    const uint64_t v = (uint64_t)*g.slot;
    if (g.high) return (v >> 8) & 0xFF;
    return g.bits >= 64 ? v : v & ((1ull << g.bits) - 1);
}

// As the processor writes a register: a 32-bit write clears the upper half,
// narrower ones keep the rest.
void write_gpr(const Gpr &g, uint64_t value) {
    uint64_t v = (uint64_t)*g.slot;
    if (g.high) v = (v & ~0xFF00ull) | (value & 0xFF) << 8;
    else if (g.bits == 64) v = value;
    else if (g.bits == 32) v = value & 0xFFFFFFFFull;
    else v = (v & ~((1ull << g.bits) - 1)) | (value & ((1ull << g.bits) - 1));
    *g.slot = (greg_t)v;
}

uint64_t sign_extend(uint64_t v, unsigned bits) {
    if (bits >= 64) return v;
    const uint64_t sign = 1ull << (bits - 1);
    v &= (1ull << bits) - 1;
    return (v ^ sign) - sign;
}

// The flags CMP or TEST would leave, computed by the processor itself.
constexpr uint64_t kArithmeticFlags = 0x8D5;   // CF PF AF ZF SF OF

uint64_t compare_flags(uint64_t a, uint64_t b, unsigned bits, bool test) {
    uint16_t ax;   // lahf fills AH
    uint8_t of;
    const uint64_t sa = bits == 64 ? a : a << (64 - bits), sb = bits == 64 ? b : b << (64 - bits);
    // In the top bits, so that one 64-bit operation gives the narrow one's
    // carry, sign and overflow; zero, parity and auxiliary carry are fixed
    // up from the narrow result below.
    if (test) __asm__("testq %3, %2\n\tlahf\n\tseto %1" : "=&a"(ax), "=&q"(of) : "r"(sa), "r"(sb) : "cc");
    else __asm__("cmpq %3, %2\n\tlahf\n\tseto %1" : "=&a"(ax), "=&q"(of) : "r"(sa), "r"(sb) : "cc");
    uint64_t f = (uint64_t)(ax >> 8) & (0x80 | 0x01);   // SF, CF
    if (of) f |= 0x800;
    const uint64_t mask = bits == 64 ? ~0ull : (1ull << bits) - 1;
    const uint64_t r = (test ? (a & b) : (a - b)) & mask;
    if (r == 0) f |= 0x40;
    if (!__builtin_parity((unsigned)(r & 0xFF))) f |= 0x04;
    if (!test && ((a ^ b ^ r) & 0x10)) f |= 0x10;
    return f;
}

}  // namespace

bool access_decoder_built() { return true; }

const char *carry_out_access(void *context, uint8_t *memory, size_t available, size_t writable, bool &wrote) {
    ucontext_t *uc = static_cast<ucontext_t *>(context);
    mcontext_t &m = uc->uc_mcontext;
    const uint8_t *rip = reinterpret_cast<const uint8_t *>(m.gregs[REG_RIP]);
    ZydisDecoder decoder;
    if (!ZYAN_SUCCESS(ZydisDecoderInit(&decoder, ZYDIS_MACHINE_MODE_LONG_64, ZYDIS_STACK_WIDTH_64)))
        return "an instruction the decoder could not start on";
    ZydisDecodedInstruction in;
    ZydisDecodedOperand ops[ZYDIS_MAX_OPERAND_COUNT];
    if (!ZYAN_SUCCESS(ZydisDecoderDecodeFull(&decoder, rip, ZYDIS_MAX_INSTRUCTION_LENGTH, &in, ops)))
        return "an instruction that could not be decoded";
    static const char *const kOther = "an instruction other than a move or a compare";
    const char *name = ZydisMnemonicGetString(in.mnemonic);
    if (!name) name = kOther;
    if (in.operand_count_visible < 2) return name;
    ZydisDecodedOperand &a = ops[0], &b = ops[1];
    const bool a_mem = a.type == ZYDIS_OPERAND_TYPE_MEMORY, b_mem = b.type == ZYDIS_OPERAND_TYPE_MEMORY;
    if (a_mem == b_mem) return name;
    const unsigned mem_bits = a_mem ? a.size : b.size;
    const size_t n = mem_bits / 8;
    if (n < 1 || n > 8 || (mem_bits % 8) || n > available) return name;
    wrote = false;

    auto load = [&] {
        uint64_t v = 0;
        std::memcpy(&v, memory, n);
        return v;
    };
    auto value_of = [&](const ZydisDecodedOperand &o, uint64_t &v) {
        if (o.type == ZYDIS_OPERAND_TYPE_IMMEDIATE) {
            v = (uint64_t)o.imm.value.s;
            return true;
        }
        if (o.type != ZYDIS_OPERAND_TYPE_REGISTER) return false;
        const Gpr g = gpr(m, o.reg.value);
        if (!g.slot) return false;
        v = read_gpr(g);
        return true;
    };

    switch (in.mnemonic) {
    case ZYDIS_MNEMONIC_MOV:
    case ZYDIS_MNEMONIC_MOVZX:
    case ZYDIS_MNEMONIC_MOVSX:
    case ZYDIS_MNEMONIC_MOVSXD: {
        if (b_mem) {   // a load into a register
            if (a.type != ZYDIS_OPERAND_TYPE_REGISTER) return name;
            const Gpr g = gpr(m, a.reg.value);
            if (!g.slot) return name;
            uint64_t v = load();
            if (in.mnemonic == ZYDIS_MNEMONIC_MOVSX || in.mnemonic == ZYDIS_MNEMONIC_MOVSXD) v = sign_extend(v, mem_bits);
            write_gpr(g, v);
        } else {   // a store of a register or an immediate
            if (in.mnemonic != ZYDIS_MNEMONIC_MOV) return name;
            uint64_t v;
            if (!value_of(b, v)) return name;
            if (n <= writable) std::memcpy(memory, &v, n);
            wrote = true;
        }
        break;
    }
    case ZYDIS_MNEMONIC_CMP:
    case ZYDIS_MNEMONIC_TEST: {
        uint64_t other;
        if (!value_of(a_mem ? b : a, other)) return name;
        const uint64_t mask = n == 8 ? ~0ull : (1ull << (8 * n)) - 1;
        const uint64_t mv = load() & mask;
        other &= mask;
        const uint64_t f = a_mem ? compare_flags(mv, other, (unsigned)(8 * n), in.mnemonic == ZYDIS_MNEMONIC_TEST)
                                 : compare_flags(other, mv, (unsigned)(8 * n), in.mnemonic == ZYDIS_MNEMONIC_TEST);
        m.gregs[REG_EFL] = (greg_t)(((uint64_t)m.gregs[REG_EFL] & ~kArithmeticFlags) | f);
        break;
    }
    default:
        return name;
    }
    m.gregs[REG_RIP] += in.length;
    return "";
}

#endif

}  // namespace vga
