#include "inline_assembly.h"

#include <cctype>
#include <optional>
#include <vector>

namespace vga_cc {
namespace {

std::string lower(std::string_view s) {
    std::string l(s);
    for (char &c : l) c = (char)std::tolower((unsigned char)c);
    return l;
}

bool is_identifier_start(char c) { return std::isalpha((unsigned char)c) || c == '_' || c == '$'; }
bool is_identifier_char(char c) { return is_identifier_start(c) || std::isdigit((unsigned char)c); }

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace((unsigned char)s.front())) s.remove_prefix(1);
    while (!s.empty() && std::isspace((unsigned char)s.back())) s.remove_suffix(1);
    return s;
}

// A register as the runtime numbers it: its place in the register file
// (ax bx cx dx sp bp si di cs ds es ss) times four, plus 1 for the low byte
// and 2 for the high byte of ax..dx.
struct Register {
    int code;
    int bits;
};

std::optional<Register> register_named(const std::string &name) {
    static const char *const words[] = {"ax", "bx", "cx", "dx", "sp", "bp", "si", "di", "cs", "ds", "es", "ss"};
    for (int i = 0; i < 12; i++)
        if (name == words[i]) return Register{i * 4, 16};
    static const char *const bytes[] = {"al", "bl", "cl", "dl"};
    static const char *const highs[] = {"ah", "bh", "ch", "dh"};
    for (int i = 0; i < 4; i++) {
        if (name == bytes[i]) return Register{i * 4 + 1, 8};
        if (name == highs[i]) return Register{i * 4 + 2, 8};
    }
    return std::nullopt;
}

// A number as the assemblers wrote them: 13h, 0Ah, 0x13, 19, 101b, 'A'.
std::optional<long> number(std::string_view t) {
    if (t.size() >= 3 && t.front() == '\'' && t.back() == '\'' && t.size() == 3) return (unsigned char)t[1];
    bool negative = false;
    if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    if (t.empty() || !std::isdigit((unsigned char)t.front())) return std::nullopt;
    std::string l = lower(t);
    int base = 10;
    if (l.size() > 2 && l[0] == '0' && l[1] == 'x') {
        base = 16;
        l = l.substr(2);
    } else if (l.back() == 'h') {
        base = 16;
        l.pop_back();
    } else if (l.back() == 'b' && l.find_first_not_of("01", 0) == l.size() - 1) {
        base = 2;
        l.pop_back();
    } else if (l.back() == 'd') {
        l.pop_back();
    }
    if (l.empty()) return std::nullopt;
    long v = 0;
    for (char c : l) {
        const int d = std::isdigit((unsigned char)c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : 99;
        if (d >= base) return std::nullopt;
        v = v * base + d;
        if (v > 0xFFFFFFFFL) return std::nullopt;
    }
    return negative ? -v : v;
}

// One operand: a register, a number, or a variable of the program's.
struct Operand {
    enum Kind { kRegister, kNumber, kVariable } kind = kNumber;
    Register reg{0, 0};
    long value = 0;
    std::string name;  // the variable, as written
    int bits = 0;      // 8 or 16 when known (a register, or `byte ptr` / `word ptr`)

    std::string read() const {
        switch (kind) {
        case kRegister: return "vga_dos_asm_get(" + std::to_string(reg.code) + ")";
        case kNumber: return "(unsigned)" + std::to_string(value) + "u";
        case kVariable: return "(unsigned)(" + name + ")";
        }
        return {};
    }
    // The statement that stores `value` into this operand.
    std::string write(const std::string &what) const {
        if (kind == kRegister) return "vga_dos_asm_set(" + std::to_string(reg.code) + ", " + what + ");";
        const char *cast = bits == 8 ? "(unsigned char)" : bits == 16 ? "(unsigned short)" : "";
        return name + " = " + cast + "(" + what + ");";
    }
};

std::optional<Operand> operand(std::string_view text) {
    text = trim(text);
    int bits = 0;
    for (;;) {  // size prefixes: `byte ptr`, `word ptr`
        const std::string l = lower(text.substr(0, 9));
        if (l.rfind("byte ptr ", 0) == 0) {
            bits = 8;
            text = trim(text.substr(9));
        } else if (l.rfind("word ptr ", 0) == 0) {
            bits = 16;
            text = trim(text.substr(9));
        } else {
            break;
        }
    }
    if (text.empty()) return std::nullopt;
    if (auto r = register_named(lower(text))) {
        Operand o;
        o.kind = Operand::kRegister;
        o.reg = *r;
        o.bits = r->bits;
        return o;
    }
    if (auto n = number(text)) {
        Operand o;
        o.kind = Operand::kNumber;
        o.value = *n;
        return o;
    }
    if (!is_identifier_start(text.front())) return std::nullopt;
    for (char c : text)
        if (!is_identifier_char(c)) return std::nullopt;
    const std::string l = lower(text);
    if (l == "offset" || l == "seg" || l == "ptr" || l == "short" || l == "near" || l == "far") return std::nullopt;
    Operand o;
    o.kind = Operand::kVariable;
    o.name = std::string(text);
    o.bits = bits;
    return o;
}

// The operands after a mnemonic, split at top-level commas.
std::vector<std::string_view> split_operands(std::string_view rest) {
    std::vector<std::string_view> parts;
    rest = trim(rest);
    if (rest.empty()) return parts;
    size_t from = 0;
    for (size_t i = 0; i <= rest.size(); i++) {
        if (i == rest.size() || rest[i] == ',') {
            parts.push_back(trim(rest.substr(from, i - from)));
            from = i + 1;
        }
    }
    return parts;
}

// The value an operand of `bits` holds, as a signed number, for sar.
std::string signed_read(const Operand &o, int bits) {
    return std::string(bits == 8 ? "(int)(signed char)" : "(int)(short)") + o.read();
}

// One instruction as C, or nothing when it is not one understood.
std::optional<std::string> instruction(std::string_view text) {
    text = trim(text);
    if (text.empty()) return std::string();
    size_t end = 0;
    while (end < text.size() && !std::isspace((unsigned char)text[end])) end++;
    const std::string mnemonic = lower(text.substr(0, end));
    const std::vector<std::string_view> parts = split_operands(text.substr(end));
    std::vector<Operand> ops;
    for (std::string_view p : parts) {
        auto o = operand(p);
        if (!o) return std::nullopt;
        ops.push_back(*o);
    }
    auto none = [&] { return ops.empty(); };
    if (mnemonic == "nop" && none()) return std::string();
    if (mnemonic == "hlt" && none()) return std::string("vga_dos_asm_hlt();");
    if (mnemonic == "cli" && none()) return std::string("vga_dos_asm_cli();");
    if (mnemonic == "sti" && none()) return std::string("vga_dos_asm_sti();");
    if (mnemonic == "int" && ops.size() == 1 && ops[0].kind == Operand::kNumber && ops[0].value >= 0 &&
        ops[0].value <= 255)
        return "vga_dos_asm_int(" + std::to_string(ops[0].value) + ");";

    if (ops.size() == 1) {
        const Operand &d = ops[0];
        if (d.kind == Operand::kNumber) {
            if (mnemonic == "push") return "vga_dos_asm_push(" + d.read() + ");";
            return std::nullopt;
        }
        if (mnemonic == "inc") return d.write(d.read() + " + 1u");
        if (mnemonic == "dec") return d.write(d.read() + " - 1u");
        if (mnemonic == "not") return d.write("~" + d.read());
        if (mnemonic == "neg") return d.write("0u - " + d.read());
        if (mnemonic == "push") return "vga_dos_asm_push(" + d.read() + ");";
        if (mnemonic == "pop") return d.write("vga_dos_asm_pop()");
        return std::nullopt;
    }
    if (ops.size() != 2) return std::nullopt;
    const Operand &d = ops[0], &s = ops[1];
    if (d.kind == Operand::kNumber && mnemonic != "out") return std::nullopt;
    if (d.kind == Operand::kVariable && s.kind == Operand::kVariable) return std::nullopt;  // no such x86 form
    const int bits = d.bits ? d.bits : s.bits;
    if (mnemonic == "mov") return d.write(s.read());
    static const struct {
        const char *mnemonic, *op;
    } binary[] = {{"add", "+"}, {"sub", "-"}, {"and", "&"}, {"or", "|"}, {"xor", "^"}};
    for (const auto &b : binary)
        if (mnemonic == b.mnemonic) return d.write(d.read() + " " + b.op + " " + s.read());
    const bool count_ok = s.kind == Operand::kNumber || (s.kind == Operand::kRegister && s.reg.code == 2 * 4 + 1);
    if ((mnemonic == "shl" || mnemonic == "sal") && count_ok) return d.write(d.read() + " << (" + s.read() + " & 31u)");
    if (mnemonic == "shr" && count_ok) return d.write(d.read() + " >> (" + s.read() + " & 31u)");
    if (mnemonic == "sar" && count_ok && bits)
        return d.write("(unsigned)(" + signed_read(d, bits) + " >> (" + s.read() + " & 31u))");
    if (mnemonic == "xchg" && s.kind != Operand::kNumber)
        return "{ unsigned vga_dos_swap_ = " + d.read() + "; " + d.write(s.read()) + " " + s.write("vga_dos_swap_") + " }";
    // in al|ax, dx|imm8; out dx|imm8, al|ax
    auto is_port = [](const Operand &p) {
        return (p.kind == Operand::kRegister && p.reg.code == 3 * 4) ||
               (p.kind == Operand::kNumber && p.value >= 0 && p.value <= 255);
    };
    auto is_accumulator = [](const Operand &a) {
        return a.kind == Operand::kRegister && (a.reg.code == 0 || a.reg.code == 1);
    };
    if (mnemonic == "in" && is_accumulator(d) && is_port(s))
        return d.write("vga_dos_asm_in(" + s.read() + ", " + std::to_string(d.bits / 8) + ")");
    if (mnemonic == "out" && is_port(d) && is_accumulator(s))
        return "vga_dos_asm_out(" + d.read() + ", " + s.read() + ", " + std::to_string(s.bits / 8) + ");";
    return std::nullopt;
}

// The assembly without its comments: C's, and `;` to the line's end in a
// braced block. Line ends stay.
std::string without_comments(std::string_view body, bool braced) {
    std::string out;
    for (size_t i = 0; i < body.size(); i++) {
        if (body[i] == '/' && i + 1 < body.size() && body[i + 1] == '*') {
            const size_t end = body.find("*/", i + 2);
            const size_t stop = end == std::string_view::npos ? body.size() : end + 2;
            for (size_t j = i; j < stop; j++)
                if (body[j] == '\n') out += '\n';
            out += ' ';
            i = stop - 1;
        } else if ((body[i] == '/' && i + 1 < body.size() && body[i + 1] == '/') || (braced && body[i] == ';')) {
            while (i < body.size() && body[i] != '\n') i++;
            if (i < body.size()) out += '\n';
        } else {
            out += body[i];
        }
    }
    return out;
}

}  // namespace

AssemblyTranslation translate_assembly(std::string_view body, bool braced) {
    AssemblyTranslation t;
    const std::string text = without_comments(body, braced);
    std::string c = "{ ";
    size_t from = 0;
    for (size_t i = 0; i <= text.size(); i++) {
        if (i < text.size() && text[i] != '\n' && (braced || text[i] != ';')) continue;
        const std::string_view statement = trim(std::string_view(text).substr(from, i - from));
        auto translated = instruction(statement);
        if (!translated) {
            t.unsupported = std::string(statement);
            return t;
        }
        if (!translated->empty()) c += *translated + " ";
        if (i < text.size() && text[i] == '\n') c += '\n';
        from = i + 1;
    }
    t.c = c + "}";
    t.translated = true;
    return t;
}

}  // namespace vga_cc
