// Installing the adapter's handlers over what the process already has: an
// ignored signal stays ignored, and with install_unless_ignored_or_caught a
// handler the program installed stays too. Tried on SIGUSR2, put back after.
#include <gtest/gtest.h>

#include <signal.h>

#include "os/signal_handler.h"

namespace {

using namespace vga;

void ours(int) {}
void programs(int) {}
void programs_with_info(int, siginfo_t *, void *) {}

struct Disposition {
    const char *name;
    void (*set)(struct sigaction &);
    bool taken_by_install_unless_ignored;
    bool taken_by_install_unless_ignored_or_caught;
};

TEST(SignalHandler, InstalledOnlyOverWhatTheProgramLeftAlone) {
    const Disposition cases[] = {
        {"default", [](struct sigaction &sa) { sa.sa_handler = SIG_DFL; }, true, true},
        {"ignored", [](struct sigaction &sa) { sa.sa_handler = SIG_IGN; }, false, false},
        {"the program's handler", [](struct sigaction &sa) { sa.sa_handler = programs; }, true, false},
        {"the program's handler with siginfo",
         [](struct sigaction &sa) {
             sa.sa_sigaction = programs_with_info;
             sa.sa_flags = SA_SIGINFO;
         },
         true, false},
    };
    struct sigaction saved;
    sigaction(SIGUSR2, nullptr, &saved);
    for (const Disposition &d : cases) {
        for (const bool or_caught : {false, true}) {
            SCOPED_TRACE(std::string(d.name) + (or_caught ? ", unless ignored or caught" : ", unless ignored"));
            struct sigaction before = {};
            sigemptyset(&before.sa_mask);
            d.set(before);
            ASSERT_EQ(sigaction(SIGUSR2, &before, nullptr), 0);
            const bool installed = or_caught ? install_unless_ignored_or_caught(SIGUSR2, ours, 0)
                                             : install_unless_ignored(SIGUSR2, ours, 0);
            const bool expected = or_caught ? d.taken_by_install_unless_ignored_or_caught : d.taken_by_install_unless_ignored;
            EXPECT_EQ(installed, expected);
            struct sigaction now;
            sigaction(SIGUSR2, nullptr, &now);
            EXPECT_EQ(now.sa_handler == ours, expected);
        }
    }
    sigaction(SIGUSR2, &saved, nullptr);
}

}  // namespace
