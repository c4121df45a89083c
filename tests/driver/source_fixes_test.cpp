// The DOS fixes on sources of our own: each keeps the file's lines where
// they were, so the #line at the top names the user's lines.
#include "source_fixes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace {

using vga_cc::fix_dos_source;

// The fixed text without its #line.
std::string body(const std::string &raw, const vga_cc::IncludeRewrite &rewrite = {}) {
    const std::string text = fix_dos_source(raw, "PROG.C", rewrite).text;
    return text.substr(text.find('\n') + 1);
}

TEST(SourceFixes, NamesTheOriginalFileFromTheFirstLine) {
    EXPECT_EQ(fix_dos_source("int x;\n", "SUB\\A \"B\".C", {}).text, "#line 1 \"SUB\\\\A \\\"B\\\".C\"\nint x;\n");
}

struct Case {
    const char *what, *raw, *fixed;
};

class Rewritten : public testing::TestWithParam<Case> {};

TEST_P(Rewritten, AsTheOldCompilersReadIt) { EXPECT_EQ(body(GetParam().raw), GetParam().fixed) << GetParam().what; }

INSTANTIATE_TEST_SUITE_P(
    SourceFixes, Rewritten,
    testing::Values(
        Case{"CR LF", "int a;\r\nint b;\r\n", "int a;\nint b;\n"},
        Case{"a continuation line in CR LF", "#define X 1 \\\r\n + 2\r\n", "#define X 1 \\\n + 2\n"},
        Case{"Ctrl-Z ends the file", "int a;\r\n\x1a", "int a;\n"},
        Case{"nothing after Ctrl-Z", "int a;\n\x1agarbage\n", "int a;\n"},
        Case{"a last line without its end", "int a;", "int a;\n"},
        Case{"hex number then +", "v = 0xfa6e+j;\n", "v = 0xfa6e +j;\n"},
        Case{"hex number then -, upper case", "v = 0X1E-k;\n", "v = 0X1E -k;\n"},
        Case{"hex number in a #define", "#define F(j) (0xfa6e+(j))\n", "#define F(j) (0xfa6e +(j))\n"},
        Case{"a decimal exponent stays", "d = 1e+5;\n", "d = 1e+5;\n"},
        Case{"a hex float stays", "d = 0x1p-3;\n", "d = 0x1p-3;\n"},
        Case{"numbers in strings and comments stay", "s = \"0xfa6e+j\"; /* 0x1e+j */ // 0xe-k\n",
             "s = \"0xfa6e+j\"; /* 0x1e+j */ // 0xe-k\n"},
        Case{"an identifier ending in e", "v = abe+j;\n", "v = abe+j;\n"},
        Case{"exit() after ;", "a(); exit();\n", "a(); exit(0);\n"},
        Case{"exit ( ) after )", "if (done) exit ( );\n", "if (done) exit(0);\n"},
        Case{"exit() after else", "else exit();\n", "else exit(0);\n"},
        Case{"exit() after a directive", "#endif\nexit();\n", "#endif\nexit(0);\n"},
        Case{"exit(1) stays", "exit(1);\n", "exit(1);\n"},
        Case{"a declaration of exit stays", "void exit();\n", "void exit();\n"},
        Case{"exit() in a string stays", "puts(\"; exit()\");\n", "puts(\"; exit()\");\n"},
        Case{"void main", "void main(void)\n{\n}\n", "int main(void)\n{\n}\n"},
        Case{"void main on two lines", "void\nmain ()\n", "int\nmain ()\n"},
        Case{"another void function stays", "void mainloop(void);\nvoid f(void) { }\n",
             "void mainloop(void);\nvoid f(void) { }\n"},
        Case{"#pragma aux naming a convention stays", "#pragma aux default \"*_\"\n", "#pragma aux default \"*_\"\n"},
        Case{"other pragmas stay", "#pragma inline\n", "#pragma inline\n"}),
    [](const testing::TestParamInfo<Case> &param) {
        // The case's words as its name: "exit() after ;" is exit__after__.
        std::string name;
        for (const char *c = param.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// For a page: a segment and offset written as one number and cast to a
// pointer becomes the linear address the page keeps that memory at; any
// other number stays, and nothing changes for a native build.
class ForAPage : public testing::TestWithParam<Case> {};

TEST_P(ForAPage, FarPointersByNumberAreThePagesAddresses) {
    const std::string text = fix_dos_source(GetParam().raw, "PROG.C", {}, true).text;
    EXPECT_EQ(text.substr(text.find('\n') + 1), GetParam().fixed) << GetParam().what;
    EXPECT_EQ(body(GetParam().raw), GetParam().raw) << GetParam().what << ", built natively";
}

INSTANTIATE_TEST_SUITE_P(
    SourceFixes, ForAPage,
    testing::Values(
        Case{"A000:0000 cast", "p = (unsigned char far *)0xA0000000L;\n", "p = (unsigned char far *)0xA0000L;\n"},
        Case{"lower case, unsigned long suffix", "p = (char *) 0xa000fa00ul;\n", "p = (char *) 0xAFA00ul;\n"},
        Case{"B800:0000 in a #define", "#define SCREEN ((int far*)0xB8000000)\n", "#define SCREEN ((int far*)0xB8000)\n"},
        Case{"the ROM's font", "f = (char far *)0xF000FA6EL;\n", "f = (char far *)0xFFA6EL;\n"},
        Case{"the data area's tick count", "t = (long far *)0x0040006CL;\n", "t = (long far *)0x0046CL;\n"},
        Case{"a sum in parentheses after the cast", "p = (char far *)(0xA0000000L + 320 * y);\n",
             "p = (char far *)(0xA0000L + 320 * y);\n"},
        Case{"a mask is no pointer", "m = x & 0xFFFF0000L;\n", "m = x & 0xFFFF0000L;\n"},
        Case{"a product is no cast", "v = (a *)0; w = b * 0xA0000000;\n", "v = (a *)0; w = b * 0xA0000000;\n"},
        Case{"a flat address stays", "p = (char *)0xA0000;\n", "p = (char *)0xA0000;\n"},
        Case{"a decimal number stays", "p = (char *)2684354560;\n", "p = (char *)2684354560;\n"}));

// Assembly that cannot be carried out in C (a jump, a memory operand, a
// label, gcc's own x86 code) is marked where it stands, naming what
// stopped it.
TEST(SourceFixes, MarksEachFormOfInlineAssemblyNotMadeIntoC) {
    const struct {
        const char *raw, *construct, *stopped;
    } forms[] = {{"asm jmp done\n", "`asm`", "`jmp done`"},
                 {"_asm { mov ax, 13h\n  l1: dec ax }\n", "`_asm`", "`l1: dec ax`"},
                 {"__asm { mov ax, [bx] }\n", "`__asm`", "`mov ax, [bx]`"},
                 {"__asm__(\"nop\");\n", "`__asm__`", nullptr}};
    for (const auto &form : forms) {
        const vga_cc::FixedSource fixed = fix_dos_source(std::string("int a;\n") + form.raw, "PROG.C", {});
        EXPECT_EQ(fixed.assembly_sites, 1) << form.raw;
        EXPECT_EQ(fixed.assembly_translated, 0) << form.raw;
        const std::string second_line = fixed.text.substr(fixed.text.find("int a;\n") + 7);
        EXPECT_EQ(second_line.rfind("_Pragma(\"GCC error \\\"inline assembly (" + std::string(form.construct), 0), 0u)
            << second_line;
        if (form.stopped) {
            EXPECT_NE(second_line.find(std::string(form.stopped) + " is not among"), std::string::npos) << second_line;
        }
        EXPECT_NE(second_line.find(form.raw), std::string::npos) << "the assembly itself is left as written";
    }
}

// Blocks of moves, arithmetic, ports and interrupts become C in their
// place, every line where it was (the program's behaviour is tested by
// running one: DosLibrary.SmallInlineAssemblyRunsAsC).
TEST(SourceFixes, SmallAssemblyBecomesCKeepingTheLines) {
    const struct {
        const char *raw, *c;
    } forms[] = {
        {"asm mov ax, 13h\n", "{ vga_dos_asm_set(0, (unsigned)19u); }\n"},
        {"asm int 10h;\n", "{ vga_dos_asm_int(16); };\n"},
        {"_asm {\n  mov al, mode ; the mode\n  out dx, al\n}\n",
         "{ \nvga_dos_asm_set(1, (unsigned)(mode)); \nvga_dos_asm_out(vga_dos_asm_get(12), vga_dos_asm_get(1), 1); \n}\n"},
        {"__asm { mov byte ptr x, ah }\n", "{ x = (unsigned char)(vga_dos_asm_get(2)); }\n"},
        {"_asm hlt\n", "{ vga_dos_asm_hlt(); }\n"},
    };
    for (const auto &form : forms) {
        const vga_cc::FixedSource fixed = fix_dos_source(form.raw, "PROG.C", {});
        EXPECT_EQ(fixed.assembly_sites, 0) << form.raw;
        EXPECT_EQ(fixed.assembly_translated, 1) << form.raw;
        EXPECT_EQ(fixed.text.substr(fixed.text.find('\n') + 1), form.c) << form.raw;
    }
}

TEST(SourceFixes, WatcomAuxPragmaWithCodeBecomesOneErrorKeepingTheLines) {
    const vga_cc::FixedSource fixed =
        fix_dos_source("#pragma aux set_mode = \\\n  \"int 10h\" \\\n  parm [ax];\nint after;\n", "PROG.C", {});
    EXPECT_EQ(fixed.assembly_sites, 1);
    const std::string text = fixed.text.substr(fixed.text.find('\n') + 1);
    EXPECT_EQ(text.rfind("_Pragma(\"GCC error \\\"inline assembly (`#pragma aux set_mode`)", 0), 0u) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4) << "the three lines of the pragma stay three";
    EXPECT_NE(text.find("\n\n\nint after;\n"), std::string::npos) << text;
}

TEST(SourceFixes, AssemblyWordsInsideOtherWordsStringsAndCommentsAreNotMarked) {
    EXPECT_EQ(fix_dos_source("int asmx, my_asm; /* asm */ char *s = \"_asm\";\n", "P.C", {}).assembly_sites, 0);
}

TEST(SourceFixes, OffersEveryIncludeWithItsLineAndSpelling) {
    std::vector<vga_cc::IncludeDirective> seen;
    const std::string text = body("#include <STDIO.H>\n/* x\n */\n  #  include \"gfx\\LIB.H\" /* c */\n#include MACRO\n",
                                  [&](const vga_cc::IncludeDirective &d) {
                                      seen.push_back(d);
                                      return d.angled ? std::string("<stdio.h>") : std::string();
                                  });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].angled);
    EXPECT_EQ(seen[0].name, "STDIO.H");
    EXPECT_EQ(seen[0].line, 1);
    EXPECT_FALSE(seen[1].angled);
    EXPECT_EQ(seen[1].name, "gfx\\LIB.H");
    EXPECT_EQ(seen[1].line, 4);
    EXPECT_EQ(text, "#include <stdio.h>\n/* x\n */\n  #  include \"gfx\\LIB.H\" /* c */\n#include MACRO\n");
}

TEST(SourceFixes, LinesAreCountedThroughCommentsStringsAndContinuations) {
    std::vector<int> lines;
    body("/* one\ntwo */ char *s = \"a\\\nb\";\n#define X \\\n 1\n#pragma aux f \\\n parm []\n#include <a.h>\n",
         [&](const vga_cc::IncludeDirective &d) {
             lines.push_back(d.line);
             return std::string();
         });
    EXPECT_EQ(lines, std::vector<int>{8});
}

}  // namespace
