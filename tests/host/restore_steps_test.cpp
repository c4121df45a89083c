// A second break while the terminal is being given back, at every step of
// it: the first break is waiting (the host was held), the shut-down gives
// the terminal back, and the second break comes between two of its steps.
// Its handler must find what is left to do and do it, whatever the step.
#include <gtest/gtest.h>

#include <signal.h>

#include "signals/break_signals.h"
#include "contracts/display.h"
#include "contracts/settings.h"
#include "host/terminal/cell_encoder.h"
#include "host/terminal/tty_mode.h"
#include "support/pty_run.h"

namespace {

using namespace vga;

RestoreStep g_raise_at;

void raise_at_the_chosen_step(RestoreStep step) {
    if (step == g_raise_at) raise(SIGTERM);
}

// In the child, on the test's terminal: the terminal display taken as a
// mode switch takes it, a break noted, then given back with the second
// break at the chosen step. Exits 0 only if the second break did not end it.
int give_back_with_a_break_at_the_chosen_step() {
    std::string error;
    Settings settings;
    if (!parse_settings([](const char *name) { return getenv(name); }, settings, error)) return 3;
    std::unique_ptr<Display> display = find_display("terminal")->open(settings, error);
    if (!display) return 3;
    install_signal_handlers();
    set_emergency_display(display.get());
    set_host_held(true);
    display->enter_graphics();
    raise(SIGTERM);   // the first break: noted, to be acted on
    if (pending_break() != SIGTERM) return 4;
    set_restore_step_hook(raise_at_the_chosen_step);
    display->leave_graphics();
    return 0;
}

TEST(RestoreSteps, ASecondBreakAtAnyStepOfTheRestoreLeavesTheTerminalAsFound) {
    for (RestoreStep step : {RestoreStep::Begun, RestoreStep::ScreenGiven, RestoreStep::SettingsGiven, RestoreStep::Done}) {
        SCOPED_TRACE("at step " + std::to_string((int)step));
        g_raise_at = step;   // the child is a copy of this process
        PtyRun run(give_back_with_a_break_at_the_chosen_step, 80, 24);
        ASSERT_TRUE(run.ok());
        ASSERT_TRUE(run.wait(10));
        EXPECT_EQ(run.signal(), SIGTERM) << "exit " << run.exit_code() << " " << run.err();
        EXPECT_TRUE(same_terminal_settings(run.settings_before(), run.settings_now()));
        const std::string &out = run.output();
        ASSERT_EQ(out.find(kTakeScreen), 0u);
        const size_t given = out.rfind(kGiveScreen);
        ASSERT_NE(given, std::string::npos);
        EXPECT_EQ(out.substr(given), kGiveScreen) << "the screen was not the last thing given back";
    }
}

}  // namespace
