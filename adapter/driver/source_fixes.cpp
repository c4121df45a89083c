#include "source_fixes.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "inline_assembly.h"

namespace vga_cc {
namespace {

bool is_identifier_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }
bool is_identifier_char(char c) { return is_identifier_start(c) || std::isdigit(static_cast<unsigned char>(c)); }
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

// The file as DOS had it: CR LF ends taken as LF, nothing after a Ctrl-Z,
// and a last line that ends.
std::string dos_text(std::string_view raw) {
    const size_t end = raw.find('\x1a');
    if (end != std::string_view::npos) raw = raw.substr(0, end);
    std::string text;
    text.reserve(raw.size() + 1);
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
        text += raw[i];
    }
    if (!text.empty() && text.back() != '\n') text += '\n';
    return text;
}

// `instruction`: what stopped the translation of a block into C, when
// there was one to try.
std::string assembly_pragma(std::string_view construct, std::string_view instruction = {}) {
    std::string message = std::string(kAssemblyVerdict) + std::string(construct) + ") cannot be built: ";
    if (instruction.empty())
        message += "the emulated PC runs no x86 code; write it in C";
    else
        message += "the emulated PC runs no x86 code, and `" + std::string(instruction) +
                   "` is not among the instructions vga-cc carries out in C; write it in C";
    return "_Pragma(" + quoted("GCC error " + quoted(message)) + ")";
}

bool is_assembly_keyword(std::string_view word) {
    return word == "asm" || word == "_asm" || word == "__asm" || word == "__asm__";
}

class Fixer {
public:
    Fixer(std::string_view text, const IncludeRewrite &rewrite, bool page) : s_(text), rewrite_(rewrite), page_(page) {}

    FixedSource run(const std::string &shown_name) {
        out_.text = "#line 1 " + quoted(shown_name) + "\n";
        bool line_start = true;
        while (i_ < s_.size()) {
            const char c = s_[i_];
            if (line_start) {
                line_start = false;
                size_t j = i_;
                while (j < s_.size() && is_blank(s_[j])) ++j;
                if (j < s_.size() && s_[j] == '#') {
                    out_.text.append(s_.substr(i_, j - i_));
                    i_ = j;
                    directive();
                    last_ = ";";
                    continue;
                }
            }
            if (c == '\n') {
                out_.text += c;
                ++i_;
                ++line_;
                line_start = true;
            } else if (c == '/' && next() == '*') {
                block_comment();
            } else if (c == '/' && next() == '/') {
                copy_to_line_end();
            } else if (c == '"' || c == '\'') {
                literal(c);
                last_ = "0";
            } else if (is_identifier_start(c)) {
                identifier();
            } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                       (c == '.' && std::isdigit(static_cast<unsigned char>(next())))) {
                number();
                last_ = "0";
            } else {
                out_.text += c;
                ++i_;
                if (!is_blank(c)) {
                    last_ = std::string(1, c);
                    marks_[2] = marks_[1], marks_[1] = marks_[0], marks_[0] = c;
                }
            }
        }
        return std::move(out_);
    }

private:
    char next(size_t ahead = 1) const { return i_ + ahead < s_.size() ? s_[i_ + ahead] : '\0'; }

    void block_comment() {
        const size_t end = s_.find("*/", i_ + 2);
        const size_t stop = end == std::string_view::npos ? s_.size() : end + 2;
        for (size_t j = i_; j < stop; ++j)
            if (s_[j] == '\n') ++line_;
        out_.text.append(s_.substr(i_, stop - i_));
        i_ = stop;
    }

    void copy_to_line_end() {
        const size_t end = s_.find('\n', i_);
        const size_t stop = end == std::string_view::npos ? s_.size() : end;
        out_.text.append(s_.substr(i_, stop - i_));
        i_ = stop;
    }

    // A string or character literal, to its closing quote or the line's end.
    void literal(char quote) {
        size_t j = i_ + 1;
        while (j < s_.size() && s_[j] != quote && s_[j] != '\n') {
            if (s_[j] == '\\' && j + 1 < s_.size()) {
                if (s_[j + 1] == '\n') ++line_;
                ++j;
            }
            ++j;
        }
        if (j < s_.size() && s_[j] == quote) ++j;
        out_.text.append(s_.substr(i_, j - i_));
        i_ = j;
    }

    void identifier() {
        size_t j = i_;
        while (j < s_.size() && is_identifier_char(s_[j])) ++j;
        const std::string_view word = s_.substr(i_, j - i_);
        if (is_assembly_keyword(word)) {
            if (assembly_in_c(word, j)) return;
            out_.text += assembly_pragma("`" + std::string(word) + "`", untranslated_) + " ";
            untranslated_.clear();
            ++out_.assembly_sites;
        } else if (word == "void" && names_main(j)) {
            // `void main` as `int main`, so that a program ending at main's
            // closing brace ends with status 0, as a user expects of one
            // that finished (C99's rule for int main).
            out_.text += "int";
            i_ = j;
            last_ = "int";
            return;
        } else if (word == "exit" && called_without_status(j)) {
            out_.text += "exit(0)";
            i_ = s_.find(')', j) + 1;
            last_ = ")";
            return;
        }
        out_.text.append(word);
        i_ = j;
        last_ = std::string(word);
    }

    // Inline assembly of the instructions translate_assembly knows, as C
    // in its place: `_asm { ... }`, or one statement to the line's end or
    // a `;`. Gcc's own form (`__asm__ (...)`, `asm volatile`) is x86 code
    // for a flat 32-bit program and stays a verdict.
    bool assembly_in_c(std::string_view word, size_t j) {
        if (word == "__asm__") return false;
        size_t k = j;
        while (k < s_.size() && is_blank(s_[k])) ++k;
        if (k >= s_.size() || s_[k] == '(' || s_[k] == '\n') return false;
        if (s_.compare(k, 8, "volatile") == 0 || s_.compare(k, 12, "__volatile__") == 0) return false;
        const bool braced = s_[k] == '{';
        size_t body_from = k, body_end, end;
        if (braced) {
            body_from = k + 1;
            body_end = s_.find('}', body_from);
            if (body_end == std::string_view::npos) return false;
            end = body_end + 1;
        } else {
            body_end = s_.find_first_of(";\n}", k);
            if (body_end == std::string_view::npos) body_end = s_.size();
            end = body_end;
        }
        const AssemblyTranslation t = translate_assembly(s_.substr(body_from, body_end - body_from), braced);
        if (!t.translated) {
            untranslated_ = t.unsupported;
            return false;
        }
        for (size_t n = j; n < end; ++n)
            if (s_[n] == '\n') ++line_;
        out_.text += t.c;
        ++out_.assembly_translated;
        i_ = end;
        last_ = "}";
        return true;
    }

    // `main (` next.
    bool names_main(size_t j) const {
        while (j < s_.size() && (is_blank(s_[j]) || s_[j] == '\n')) ++j;
        if (s_.compare(j, 4, "main") != 0 || (j + 4 < s_.size() && is_identifier_char(s_[j + 4]))) return false;
        j += 4;
        while (j < s_.size() && is_blank(s_[j])) ++j;
        return j < s_.size() && s_[j] == '(';
    }

    // `exit ( )` where a statement can begin (not `int exit();`, a
    // declaration, where an identifier comes before).
    bool called_without_status(size_t j) const {
        static const std::string_view before_statement[] = {";", "{", "}", ")", ":", ",", "?", "&", "|", "else", "do"};
        bool statement = false;
        for (std::string_view b : before_statement) statement = statement || last_ == b;
        if (!statement) return false;
        while (j < s_.size() && is_blank(s_[j])) ++j;
        if (j >= s_.size() || s_[j] != '(') return false;
        ++j;
        while (j < s_.size() && is_blank(s_[j])) ++j;
        return j < s_.size() && s_[j] == ')';
    }

    // A preprocessing number. A hexadecimal integer ends before a sign: to
    // C89 `0xfa6e+j` is one (invalid) number, to the old compilers 0xfa6e.
    void number() {
        const bool hex = s_[i_] == '0' && (next() == 'x' || next() == 'X');
        size_t j = i_;
        bool hex_integer = hex;
        while (j < s_.size()) {
            const char c = s_[j];
            if (c == '.' || c == 'p' || c == 'P') hex_integer = false;
            if ((c == '+' || c == '-') && (s_[j - 1] == 'e' || s_[j - 1] == 'E' || s_[j - 1] == 'p' || s_[j - 1] == 'P')) {
                if (hex_integer) {
                    out_.text.append(s_.substr(i_, j - i_));
                    out_.text += ' ';
                    i_ = j;
                    return;
                }
                ++j;
                continue;
            }
            if (!is_identifier_char(c) && c != '.') break;
            ++j;
        }
        if (page_ && hex_integer && after_pointer_cast()) {
            out_.text += page_far_number(s_.substr(i_, j - i_));
        } else {
            out_.text.append(s_.substr(i_, j - i_));
        }
        i_ = j;
    }

    // `(T *)` or `(T *)(` just before: the number is made a pointer.
    bool after_pointer_cast() const {
        return (marks_[0] == ')' && marks_[1] == '*') || (marks_[0] == '(' && marks_[1] == ')' && marks_[2] == '*');
    }

    // A segment and offset written as one 32-bit number (0xA0000000L, A000:0000)
    // names memory a page does not have; the PC's segments (video memory and
    // the ROM from A000, the vector table and the data area below 0050) are
    // at their real-mode linear addresses there, as the page's MK_FP makes
    // them (vga_dos/regs.h).
    static std::string page_far_number(std::string_view number) {
        size_t digits = number.size();
        while (digits > 2 && std::strchr("uUlL", number[digits - 1])) --digits;
        const std::string hex(number.substr(2, digits - 2));
        if (hex.empty() || hex.size() > 8 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return std::string(number);
        const unsigned long value = std::stoul(hex, nullptr, 16);
        if (!(value >= 0xA0000000ul || (value >= 0x110000ul && value < 0x500000ul))) return std::string(number);
        char linear[24];
        std::snprintf(linear, sizeof linear, "0x%05lX", ((value >> 16) << 4) + (value & 0xFFFF));
        return linear + std::string(number.substr(digits));
    }

    // At the `#` of a directive.
    void directive() {
        size_t j = i_ + 1;
        while (j < s_.size() && is_blank(s_[j])) ++j;
        size_t k = j;
        while (k < s_.size() && is_identifier_char(s_[k])) ++k;
        const std::string_view name = s_.substr(j, k - j);
        if (name == "include" || name == "include_next") {
            include(k);
        } else if (name == "pragma") {
            pragma(k);
        } else {
            out_.text.append(s_.substr(i_, k - i_));
            i_ = k;
        }
    }

    void include(size_t after_name) {
        size_t j = after_name;
        while (j < s_.size() && is_blank(s_[j])) ++j;
        const char open = j < s_.size() ? s_[j] : '\0';
        const char close = open == '<' ? '>' : open == '"' ? '"' : '\0';
        const size_t end = close ? s_.find_first_of(std::string{close, '\n'}, j + 1) : std::string_view::npos;
        if (end == std::string_view::npos || s_[end] != close) {  // a macro names the file: as written
            out_.text.append(s_.substr(i_, j - i_));
            i_ = j;
            return;
        }
        IncludeDirective d;
        d.line = line_;
        d.angled = open == '<';
        d.name = std::string(s_.substr(j + 1, end - j - 1));
        const std::string spelled = rewrite_ ? rewrite_(d) : std::string();
        out_.text.append(s_.substr(i_, j - i_));
        out_.text += spelled.empty() ? std::string(s_.substr(j, end + 1 - j)) : spelled;
        i_ = end + 1;
    }

    // Watcom's `#pragma aux NAME = <code> ...` defines a function in
    // assembly; other forms of `#pragma aux` only name a calling convention
    // and are left to gcc, which passes over pragmas it does not know.
    void pragma(size_t after_name) {
        size_t j = after_name;
        while (j < s_.size() && is_blank(s_[j])) ++j;
        size_t k = j;
        while (k < s_.size() && is_identifier_char(s_[k])) ++k;
        if (s_.substr(j, k - j) != "aux") {
            out_.text.append(s_.substr(i_, k - i_));
            i_ = k;
            return;
        }
        // The whole directive, continuation lines and all.
        size_t end = k;
        int lines = 0;
        while (end < s_.size() && s_[end] != '\n') {
            if (s_[end] == '\\' && end + 1 < s_.size() && s_[end + 1] == '\n') {
                ++lines;
                ++end;
            }
            ++end;
        }
        const std::string_view body = s_.substr(k, end - k);
        line_ += lines;
        if (body.find('=') == std::string_view::npos) {
            out_.text.append(s_.substr(i_, end - i_));
        } else {
            size_t n = 0;
            while (n < body.size() && is_blank(body[n])) ++n;
            size_t m = n;
            while (m < body.size() && is_identifier_char(body[m])) ++m;
            std::string construct = "`#pragma aux";
            if (m > n) construct += " " + std::string(body.substr(n, m - n));
            construct += "`";
            out_.text += assembly_pragma(construct);
            out_.text.append(static_cast<size_t>(lines), '\n');
            ++out_.assembly_sites;
        }
        i_ = end;
    }

    std::string_view s_;
    const IncludeRewrite &rewrite_;
    const bool page_;           // built for a page (vga-cc --web)
    char marks_[3] = {';', ';', ';'};  // the last punctuation, newest first
    size_t i_ = 0;
    int line_ = 1;
    std::string last_ = ";";  // the last token, for exit()'s context
    std::string untranslated_;  // what stopped the last block's translation
    FixedSource out_;
};

}  // namespace

std::string quoted(std::string_view text) {
    std::string q = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return q + "\"";
}

FixedSource fix_dos_source(std::string_view raw, const std::string &shown_name, const IncludeRewrite &rewrite,
                           bool page) {
    const std::string text = dos_text(raw);
    return Fixer(text, rewrite, page).run(shown_name);
}

}  // namespace vga_cc
