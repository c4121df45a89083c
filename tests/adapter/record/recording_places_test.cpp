// The odd places a recording is asked to go: a FIFO nobody reads, names at
// the longest a directory takes, links (dangling, chained, looping), a file
// that may be written in a directory that takes no new file, a file of
// /proc. Each either records to where the user meant, or says in one line
// what stands in the way; nothing is ever left beside the name.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "record/recording_file.h"
#include "support/run_program.h"

namespace {

using namespace vga;


std::string contents(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A recording file written and committed; what it said on stderr.
std::string record_bytes(const std::string &path, const std::string &bytes, bool *committed = nullptr) {
    testing::internal::CaptureStderr();
    bool ok;
    {
        RecordingFile f(path);
        f.write(bytes.data(), bytes.size());
        ok = f.commit();
    }
    if (committed) *committed = ok;
    return testing::internal::GetCapturedStderr();
}

std::string link_target(const std::string &link) {
    char to[4096];
    const ssize_t n = readlink(link.c_str(), to, sizeof to - 1);
    return n < 0 ? "" : std::string(to, (size_t)n);
}

TEST(RecordingPlaces, NamesUpToTheLongestADirectoryTakesAreRecordedToWithNothingBeside) {
    const std::string dir = scratch_dir();
    for (size_t length : {200u, 243u, 244u, 250u, 254u, 255u}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 4, 'n') + ".gif";
        bool committed = false;
        EXPECT_EQ(record_bytes(dir + "/" + name, "GIF89a" + std::to_string(length), &committed), "");
        EXPECT_TRUE(committed);
        EXPECT_EQ(contents(dir + "/" + name), "GIF89a" + std::to_string(length));
        EXPECT_EQ(directory_entries(dir), std::set<std::string>{name});
        unlink((dir + "/" + name).c_str());
    }
}

// A link stays a link, its target written, however it is reached; a loop
// of links is said, and left as it was.
TEST(RecordingPlaces, LinksStayLinksAndTheirTargetsAreWritten) {
    struct Case {
        const char *what;
        std::vector<std::pair<std::string, std::string>> links;   // name, what it points at
        const char *record_to;
        const char *written;    // where the bytes land ("" when nowhere)
        const char *said;       // part of the one line said, "" for none
    };
    const Case cases[] = {
        {"a dangling link", {{"rec.gif", "target.gif"}}, "rec.gif", "target.gif", ""},
        {"a chain to nothing yet", {{"rec.gif", "middle.gif"}, {"middle.gif", "sub/end.gif"}}, "rec.gif",
         "sub/end.gif", ""},
        {"an absolute link", {{"rec.gif", "@abs.gif"}}, "rec.gif", "abs.gif", ""},   // @: the directory's own path
        {"a loop", {{"rec.gif", "other.gif"}, {"other.gif", "rec.gif"}}, "rec.gif", "",
         "its symbolic links never reach a file (Too many levels of symbolic links)"},
        {"a link to itself", {{"rec.gif", "rec.gif"}}, "rec.gif", "", "never reach a file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string here = scratch_dir();
        mkdir((here + "/sub").c_str(), 0755);
        for (const auto &[name, to] : c.links)
            ASSERT_EQ(symlink((to[0] == '@' ? here + "/" + to.substr(1) : to).c_str(), (here + "/" + name).c_str()), 0);
        bool committed = false;
        const std::string err = record_bytes(here + "/" + c.record_to, "GIF89a;", &committed);
        if (*c.said) {
            EXPECT_EQ(err.rfind("vga: cannot record to " + here + "/" + c.record_to + ": ", 0), 0u) << err;
            EXPECT_NE(err.find(c.said), std::string::npos) << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            EXPECT_FALSE(committed);
        } else {
            EXPECT_EQ(err, "");
            EXPECT_TRUE(committed);
            EXPECT_EQ(contents(here + "/" + c.written), "GIF89a;");
        }
        for (const auto &[name, to] : c.links) {
            struct stat st;
            ASSERT_EQ(lstat((here + "/" + name).c_str(), &st), 0) << name;
            EXPECT_TRUE(S_ISLNK(st.st_mode)) << name << " is no longer a link";
        }
        // Nothing beside any of them.
        for (const std::string &d : {here, here + "/sub"})
            for (const std::string &e : directory_entries(d)) EXPECT_EQ(e.find(".part"), std::string::npos) << e;
    }
}

// A link to a file that is there: the link stays, the file is replaced.
TEST(RecordingPlaces, ALinkToARecordingReplacesTheRecordingNotTheLink) {
    const std::string dir = scratch_dir();
    std::ofstream(dir + "/old.gif") << "an older recording";
    ASSERT_EQ(symlink("old.gif", (dir + "/latest.gif").c_str()), 0);
    EXPECT_EQ(record_bytes(dir + "/latest.gif", "GIF89a;"), "");
    EXPECT_EQ(link_target(dir + "/latest.gif"), "old.gif");
    EXPECT_EQ(contents(dir + "/old.gif"), "GIF89a;");
    EXPECT_EQ(directory_entries(dir), (std::set<std::string>{"latest.gif", "old.gif"}));
}

// Opened without blocking: with no reader, one line after a second, and
// the test goes on; a reader that comes within the second gets it all.
TEST(RecordingPlaces, AFifoWithNoReaderIsOneLineAndOneThatGetsAReaderLateIsWritten) {
    const std::string dir = scratch_dir();
    const std::string fifo = dir + "/fifo.gif";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const auto t0 = std::chrono::steady_clock::now();
    bool committed = true;
    const std::string err = record_bytes(fifo, "GIF89a;", &committed);
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(err, "vga: cannot record to " + fifo +
                       ": a FIFO that nothing reads (no reader came within a second); the run goes on without a "
                       "recording\n");
    EXPECT_FALSE(committed);
    EXPECT_GE(waited, 0.9);
    EXPECT_LT(waited, 5.0);

    std::string got;
    std::thread reader([&] {
        usleep(300 * 1000);
        const int in = open(fifo.c_str(), O_RDONLY);
        char buf[256];
        for (ssize_t n; (n = read(in, buf, sizeof buf)) > 0;) got.append(buf, (size_t)n);
        close(in);
    });
    EXPECT_EQ(record_bytes(fifo, "GIF89a;", &committed), "");
    reader.join();
    EXPECT_TRUE(committed);
    EXPECT_EQ(got, "GIF89a;");
}

// The file at the name can be written, but the recording is made beside
// it first, which the directory does not allow: that is what is said. Run
// as a user who is not root (root may make files anywhere).
TEST(RecordingPlaces, ADirectoryThatTakesNoNewFileIsNamedAsTheCause) {
    const std::string dir = scratch_dir();
    const std::string locked = dir + "/locked";
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
    const std::string path = locked + "/rec.gif";
    std::ofstream(path) << "writable";
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDERR_FILENO);
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        RecordingFile f(path);
        f.write("GIF89a;", 7);
        _exit(f.commit() ? 0 : 1);
    }
    close(out[1]);
    std::string err;
    char buf[512];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) err.append(buf, (size_t)n);
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    chmod(locked.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 3) << "could not become another user";
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(err, "vga: cannot record to " + path + ": no file can be made in " + locked +
                       ", where the recording is written before it takes its name: Permission denied; the run goes "
                       "on without a recording\n");
    EXPECT_EQ(contents(path), "writable");
}

// /proc/self/status is a file, but /proc takes no new file.
TEST(RecordingPlaces, AFileOfProcSaysNoFileCanBeMadeThere) {
    const std::string err = record_bytes("/proc/self/status", "GIF89a;");
    EXPECT_EQ(err, "vga: cannot record to /proc/self/status: no file can be made in /proc/" + std::to_string(getpid()) +
                       ", where the recording is written before it takes its name: No such file or directory; the "
                       "run goes on without a recording\n");
}

}  // namespace
