// The demo, headless, when what it writes to cannot take it: a recording
// that cannot be written (from the start, or once a limit is hit mid-run),
// and standard output closed before the credit is printed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "support/gif_frames.h"
#include "support/run_program.h"

namespace {

const char *const kCredit = "Tremolan xDD CoDe:[Vundrel] : Halvmire";

std::map<std::string, std::string> headless(const std::string &record, int refreshes) {
    return {{"VGA_DISPLAY", "none"},
            {"VGA_CLOCK", "virtual"},
            {"VGA_KEY_AFTER", std::to_string(refreshes)},
            {"VGA_RECORD", record},
            {"VGA_RECORD_RATE", "exact"},
            {"VGA_STATS", ""}};
}

bool exists(const std::string &path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// A place no one may create a file in, root included: sysfs takes no new
// files; for anyone else a directory without write permission will do.
std::string refusing_directory(const std::string &scratch) {
    if (geteuid() == 0) return "/sys";
    const std::string dir = scratch + "/read-only";
    mkdir(dir.c_str(), 0555);
    return dir;
}

// One clear line on stderr, the run goes on to its credit and exit 0, and
// no file is left at the path to pass for a recording.
TEST(TremolanRecordingFaults, OneLineTheRunGoesOnAndNoPartialFileIsLeft) {
    const std::string scratch = scratch_dir();
    std::ofstream(scratch + "/a-file") << "not a directory";
    mkdir((scratch + "/a-directory.gif").c_str(), 0755);
    const int size_limit = 8192;   // bytes: a few dozen frames of the demo
    struct Case {
        const char *name;
        std::string path;
        std::string why;          // what the line says, after the path
        bool limited = false;     // the file size limit set for the run
        bool check_gone = true;   // no file may be left at the path
    };
    const Case cases[] = {
        {"a directory that does not exist", scratch + "/missing/rec.gif", "No such file or directory"},
        {"a directory that refuses new files", refusing_directory(scratch) + "/rec.gif", ""},
        {"a path under a file", scratch + "/a-file/rec.gif", "Not a directory"},
        {"a directory itself", scratch + "/a-directory.gif", "Is a directory", false, false},
        {"a full device", "/dev/full", "No space left on device", false, false},
        {"a file size limit hit mid-run", scratch + "/limited.gif", "File too large", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A limit as setrlimit gives it (ulimit -f), SIGXFSZ at its default:
        // the recorder's write fails, it never raises the signal.
        // A recording refused at the start needs only a short run; one that
        // meets its limit mid-run needs the frames to get there.
        RunningProgram p(TREMOLAN_PATH, headless(c.path, c.limited ? 400 : 60), "", [&] {
            if (!c.limited) return;
            const rlimit limit{(rlim_t)size_limit, (rlim_t)size_limit};
            setrlimit(RLIMIT_FSIZE, &limit);
            signal(SIGXFSZ, SIG_DFL);
        });
        const RunResult r = p.finish(120);   // a sanitized build on a loaded host is slow
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out, kCredit);
        const std::string line = "vga: cannot record to " + c.path + ": ";
        EXPECT_EQ(r.err.rfind(line, 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.why + "; the run goes on without a recording\n"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        if (c.check_gone) {
            EXPECT_FALSE(exists(c.path)) << "a partial recording was left at " << c.path;
        }
    }
    // The limit case failed mid-run, not at the start: the same run with
    // room enough records more than the limit.
    const std::string roomy = scratch + "/roomy.gif";
    const RunResult r = run_program(TREMOLAN_PATH, headless(roomy, 400), 120);
    EXPECT_EQ(r.err, "");
    struct stat st;
    ASSERT_EQ(stat(roomy.c_str(), &st), 0);
    EXPECT_GT(st.st_size, 2 * size_limit);
}

// Every other format the same way: a place that cannot be written, and a
// file size limit met mid-run, are one line each; the run goes on to its
// credit and no file is left.
TEST(TremolanRecordingFaults, EveryFormatFailsWithOneLineAndTheRunGoesOn) {
#ifndef VGA_HAVE_FFMPEG
    FAIL() << "built without FFmpeg's libraries: scripts/install-deps test installs them";
#endif
    const std::string scratch = scratch_dir();
    for (const std::string ext : {"mp4", "webm", "mkv", "png"}) {
        for (const bool limited : {false, true}) {
            const std::string path = scratch + (limited ? "/limited." : "/missing/rec.") + ext;
            SCOPED_TRACE(path);
            RunningProgram p(TREMOLAN_PATH, headless(path, limited ? 400 : 60), "", [&] {
                if (!limited) return;
                const rlimit limit{(rlim_t)20000, (rlim_t)20000};
                setrlimit(RLIMIT_FSIZE, &limit);
                signal(SIGXFSZ, SIG_DFL);   // the recorder never raises it
            });
            const RunResult r = p.finish(120);
            EXPECT_EQ(r.exit_code, 0) << r.err;
            EXPECT_EQ(r.out, kCredit);
            const std::string why = limited ? "File too large" : "No such file or directory";
            EXPECT_EQ(r.err, "vga: cannot record to " + path + ": " + why + "; the run goes on without a recording\n");
            EXPECT_FALSE(exists(path));
        }
    }
}

// The credit is written at exit, after the adapter's shut-down has put the
// host back and completed the recording; a reader that has gone away then
// ends the process by SIGPIPE, as for any program, or (SIGPIPE ignored) the
// lost credit is the program's business and the exit status its own.
TEST(TremolanClosedOutput, TheCreditToAClosedPipeEndsAfterTheRecordingIsComplete) {
    for (const bool ignore_sigpipe : {false, true}) {
        SCOPED_TRACE(ignore_sigpipe ? "SIGPIPE ignored" : "SIGPIPE's default");
        const std::string gif = scratch_dir() + "/closed.gif";
        std::map<std::string, std::string> env = headless(gif, 30);
        env["VGA_STATS"] = "1";
        RunningProgram p(TREMOLAN_PATH, env, "", [&] {
            int fds[2];
            if (pipe(fds) != 0) _exit(125);
            close(fds[0]);   // the reader is gone before the program starts
            dup2(fds[1], STDOUT_FILENO);
            close(fds[1]);
            signal(SIGPIPE, ignore_sigpipe ? SIG_IGN : SIG_DFL);
        });
        const RunResult r = p.finish(30);
        if (ignore_sigpipe) EXPECT_EQ(r.exit_code, 0) << r.err;
        else EXPECT_EQ(r.signal, SIGPIPE) << r.err;
        // The adapter's figures come from its shut-down, and nothing else
        // was said: no crash report, no complaint.
        EXPECT_NE(r.err.find(" 30 refreshes, "), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        std::string error;
        const std::vector<GifFrame> frames = read_gif_frames(gif, error);
        EXPECT_EQ(error, "");
        EXPECT_EQ(frames.size(), 30u);
    }
}

}  // namespace
