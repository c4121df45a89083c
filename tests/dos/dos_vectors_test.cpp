// A program's handlers on the vectors it hooks, called when that interrupt
// happens: software interrupts made through the vector table.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/far_pointer_note.h"
#include "support/run_program.h"

namespace {

std::map<std::string, std::string> headless() {
    return {{"VGA_DISPLAY", "none"}, {"VGA_CLOCK", "virtual"}, {"VGA_KEY_AFTER", "5"}, {"VGA_RECORD", ""}};
}

// int86, intr and geninterrupt on a vector of the program's own reach its
// handler with their registers and take back its answer; a hook that
// chains to the BIOS's has the request served; the default is the BIOS's.
TEST(SoftwareInterrupts, AHookedVectorIsTheProgramsHandler) {
    const RunResult r = run_program(TC_SOFT_INTS_PATH, headless(), 30);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(without_far_pointer_note(r.err), "");
    EXPECT_EQ(r.out,
              "int86: AX 1234 CX 600D carry 0\n"
              "int86 with AX 0: AX 0005 carry 1\n"
              "intr: AX 0123 CX 600D\n"
              "geninterrupt: AX 000F\n"
              "hooked video: mode 13 after 2 calls\n"
              "put back: mode 03, still 2 calls\n"
              "unhooked: AX 1200\n");
}

}  // namespace
