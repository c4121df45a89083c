#include "support/tmux_pane.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>

std::string slurp(const std::string &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

std::string pane_script(const std::string &dir, const std::string &program, const std::string &env) {
    const std::string d = shell_quote(dir);
    return "ulimit -c 0; trap true INT; "
           "VGA_DISPLAY=terminal DISPLAY= WAYLAND_DISPLAY= " + env + " sh -c 'echo $$ > " + dir + "/pid; exec \"$0\"' " +
           shell_quote(program) + " 2>" + d + "/err; echo $? > " + d + "/rc; stty -a > " + d + "/stty; " +
           "timeout --foreground 3 head -c 1 > " + d + "/key; touch " + d + "/done; exec sleep 600";
}

void expect_sane(TmuxSession &tmux, const std::string &dir) {
    std::set<std::string> flags;
    std::stringstream words(slurp(dir + "/stty"));
    for (std::string w; words >> w;) flags.insert(w);
    for (const char *flag : {"icanon", "echo", "isig", "icrnl", "opost", "ixon", "iexten"})
        EXPECT_TRUE(flags.count(flag)) << flag << " in " << slurp(dir + "/stty");
    EXPECT_EQ(tmux.format("#{alternate_on}"), "0");
    EXPECT_EQ(tmux.format("#{cursor_flag}"), "1");
    EXPECT_EQ(tmux.format("#{wrap_flag}"), "1");
}
