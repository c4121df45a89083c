// gcc's command line as vga-cc reads it, and the one line it makes of
// gcc's messages about inline assembly.
#include "assembly_verdict.h"
#include "command_line.h"

#include <gtest/gtest.h>

namespace {

using vga_cc::ArgKind;

TEST(CommandLine, SourcesByExtensionAsTheDosCompilersChose) {
    const vga_cc::DriverCommand c = vga_cc::parse_command_line(
        {"-o", "prog", "MAIN.C", "gfx.c", "SHIP.CPP", "x.cc", "lib.o", "-lm", "-I", "inc", "-Iinc2", "-x", "c",
         "noext", "-x", "none", "asm.s"});
    ASSERT_TRUE(c.error.empty()) << c.error;
    std::vector<std::pair<std::string, vga_cc::Language>> sources;
    for (const vga_cc::Arg &a : c.args)
        if (a.kind == ArgKind::Source) sources.emplace_back(a.words[0], a.language);
    using L = vga_cc::Language;
    EXPECT_EQ(sources, (std::vector<std::pair<std::string, L>>{
                           {"MAIN.C", L::C}, {"gfx.c", L::C}, {"SHIP.CPP", L::Cxx}, {"x.cc", L::Cxx}, {"noext", L::C}}));
    EXPECT_EQ(c.stop, vga_cc::Stop::Link);
    EXPECT_EQ(c.output, "prog");
    EXPECT_EQ(c.include_dirs, (std::vector<std::string>{"inc", "inc2"}));
    for (const vga_cc::Arg &a : c.args) EXPECT_NE(a.words[0], "-x") << "-x c and -x none are vga-cc's to give";
}

TEST(CommandLine, WhatEachStepIsGiven) {
    const vga_cc::DriverCommand c = vga_cc::parse_command_line(
        {"-c", "-O2", "-MD", "-MF", "a.d", "-DX=1", "-L/lib", "-Wl,-z,now", "A.C", "-o", "A.o", "--dos-compiler=watcom"});
    ASSERT_TRUE(c.error.empty());
    EXPECT_EQ(c.stop, vga_cc::Stop::Compile);
    EXPECT_EQ(c.depfile, "a.d");
    EXPECT_TRUE(c.writes_depfile);
    EXPECT_EQ(c.dos, vga_cc::DosCompiler::Watcom);
    std::vector<ArgKind> kinds;
    for (const vga_cc::Arg &a : c.args) kinds.push_back(a.kind);
    EXPECT_EQ(kinds, (std::vector<ArgKind>{ArgKind::Option, ArgKind::Option, ArgKind::Dependency, ArgKind::Dependency,
                                           ArgKind::Option, ArgKind::LinkOnly, ArgKind::LinkOnly, ArgKind::Source,
                                           ArgKind::Output}));
}

TEST(CommandLine, AsCMakesLauncher) {
    const vga_cc::DriverCommand c =
        vga_cc::parse_command_line({"--dos-compiler=djgpp", "--vga-launcher", "/usr/bin/cc", "-x", "c", "-c", "/s/BARS.C"});
    ASSERT_TRUE(c.error.empty());
    EXPECT_EQ(c.launched_compiler, "/usr/bin/cc");
    EXPECT_EQ(c.dos, vga_cc::DosCompiler::Djgpp);
    EXPECT_EQ(c.source_count(), 1u);
}

TEST(CommandLine, CommandsItCannotTakeAreSaidInOneLine) {
    EXPECT_EQ(vga_cc::parse_command_line({"--dos-compiler=msc", "A.C"}).error,
              "unknown --dos-compiler 'msc' (turbo-c, watcom or djgpp)");
    EXPECT_EQ(vga_cc::parse_command_line({"-c", "-o", "x.o", "A.C", "B.C"}).error,
              "cannot give -o with -c, -S or -E and more than one source");
    EXPECT_EQ(vga_cc::parse_command_line({"A.C", "-o"}).error, "'-o' needs a value");
    EXPECT_EQ(vga_cc::parse_command_line({"--vga-launcher"}).error, "--vga-launcher needs the compiler to run");
    EXPECT_EQ(vga_cc::parse_command_line({"--web", "--vga-launcher", "cc", "-c", "A.C"}).error,
              "--web cannot go with --vga-launcher (CMake's pages: vgalib_add_web_page)");
}

// The page's options are the driver's own: emcc never sees them.
TEST(CommandLine, AsAWebPage) {
    const vga_cc::DriverCommand c = vga_cc::parse_command_line({"--web-build=/b/web", "-O2", "BARS.C", "-o", "bars.html"});
    ASSERT_TRUE(c.error.empty());
    EXPECT_TRUE(c.web);
    EXPECT_EQ(c.web_build, "/b/web");
    EXPECT_EQ(c.output, "bars.html");
    ASSERT_EQ(c.args.size(), 3u);
    EXPECT_EQ(c.args[0].words, std::vector<std::string>{"-O2"});
    EXPECT_TRUE(vga_cc::parse_command_line({"--web", "A.C"}).web);
    // emcc's files for the page's own file system go to the link alone.
    const vga_cc::DriverCommand e = vga_cc::parse_command_line({"--web", "A.C", "--embed-file", "SHIP.PCX@/SHIP.PCX"});
    ASSERT_EQ(e.args.size(), 2u);
    EXPECT_EQ(e.args[1].kind, vga_cc::ArgKind::LinkOnly);
    EXPECT_EQ(e.args[1].words, (std::vector<std::string>{"--embed-file", "SHIP.PCX@/SHIP.PCX"}));
    EXPECT_FALSE(vga_cc::parse_command_line({"A.C"}).web);
}

TEST(AssemblyVerdict, OneLineForTheFirstPlaceAndACountOfTheRest) {
    const std::string gcc =
        "FIRE.C: In function 'main':\n"
        "FIRE.C:12:5: error: inline assembly (`_asm`) cannot be built: the emulated PC runs no x86 code\n"
        "FIRE.C:12:11: error: 'mov' undeclared (first use in this function)\n"
        "FIRE.C:12:5: error: inline assembly (`_asm`) cannot be built: the emulated PC runs no x86 code\n"
        "GFX.H:40:1: error: inline assembly (`#pragma aux vsync`) cannot be built: the emulated PC runs no x86 code\n"
        "FIRE.C:30:2: error: expected ';' before '}' token\n";
    EXPECT_EQ(vga_cc::assembly_verdict(gcc),
              "FIRE.C:12: error: inline assembly (`_asm`) cannot be built: the emulated PC runs no x86 code (and 1 more places)");
    EXPECT_FALSE(vga_cc::assembly_verdict("A.C:3:1: error: expected ';'\n"));
}

}  // namespace
