#include "support/wayland_compositor.h"

#include <dirent.h>
#include <grp.h>
#include <fcntl.h>
#include <png.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "support/run_program.h"

namespace {

std::string shell_quote(const std::string &s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

}  // namespace

WaylandCompositor::WaylandCompositor() {
    for (const char *tool : {"sway", "grim", "wtype", "swaymsg"})
        if (!have_tool(tool)) {
            why_ = std::string(tool) + " is not installed";
            return;
        }
    uid_t uid = getuid();
    gid_t gid = getgid();
    if (geteuid() == 0) {
        // sway will not run as root: an unprivileged user of the system.
        const passwd *pw = getpwnam("nobody");
        if (!pw) {
            why_ = "running as root and there is no user 'nobody' to run sway as";
            return;
        }
        uid = pw->pw_uid;
        gid = pw->pw_gid;
    }
    // wlroots allocates the output's buffers with shm_open: a /dev/shm the
    // compositor's user cannot write to (a bare chroot's, say) gives an
    // output that never draws and screenshots that always fail.
    struct stat shm {};
    if (stat("/dev/shm", &shm) != 0 || !S_ISDIR(shm.st_mode) ||
        !((shm.st_mode & S_IWOTH) || (shm.st_uid == uid && (shm.st_mode & S_IWUSR)))) {
        why_ = "/dev/shm is missing or not writable by the compositor's user, so it cannot allocate its buffers";
        return;
    }
    dir_ = scratch_dir();
    if (chown(dir_.c_str(), uid, gid) != 0 || chmod(dir_.c_str(), 0700) != 0) {
        why_ = "cannot give the runtime directory to the compositor's user";
        return;
    }
    pid_ = fork();
    if (pid_ == 0) {
        const int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)) _exit(126);
        clearenv();
        setenv("PATH", "/usr/local/bin:/usr/bin:/bin", 1);
        setenv("HOME", dir_.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        setenv("WLR_BACKENDS", "headless", 1);
        setenv("WLR_LIBINPUT_NO_DEVICES", "1", 1);
        setenv("WLR_RENDERER", "pixman", 1);
        execlp("sway", "sway", "-c", "/dev/null", (char *)nullptr);
        _exit(127);
    }
    // Its sockets appear in the runtime directory: the Wayland one and the
    // one swaymsg talks to.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline && (socket_.empty() || ipc_.empty())) {
        if (DIR *d = opendir(dir_.c_str())) {
            while (const dirent *e = readdir(d)) {
                const std::string name = e->d_name;
                if (name.rfind("wayland-", 0) == 0 && name.find(".lock") == std::string::npos) socket_ = name;
                if (name.rfind("sway-ipc.", 0) == 0) ipc_ = dir_ + "/" + name;
            }
            closedir(d);
        }
        int status;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            why_ = "sway ended at start (status " + std::to_string(status) + ")";
            socket_.clear();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (socket_.empty() || ipc_.empty()) {
        why_ = "sway made no socket within 20 s";
        socket_.clear();
    }
}

WaylandCompositor::~WaylandCompositor() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

std::map<std::string, std::string> WaylandCompositor::client_env() const {
    return {{"XDG_RUNTIME_DIR", dir_}, {"WAYLAND_DISPLAY", socket_}, {"SWAYSOCK", ipc_}, {"DISPLAY", ""}};
}

bool WaylandCompositor::run_tool(const std::string &command) {
    std::string line;
    for (const auto &[name, value] : client_env()) line += name + "=" + shell_quote(value) + " ";
    line += command + " >/dev/null 2>&1";
    return std::system(line.c_str()) == 0;
}

// A pause first: the compositor gives the window the new virtual
// keyboard and its keymap, and SDL (2.26) takes them in, before any key.
bool WaylandCompositor::type(const std::string &keys) { return run_tool("wtype -s 400 " + keys); }

bool WaylandCompositor::close_focused() { return run_tool("swaymsg kill"); }

WaylandShot WaylandCompositor::screenshot(const std::string &save_as) {
    WaylandShot shot;
    if (!run_tool("grim " + shell_quote(save_as))) return shot;
    FILE *f = fopen(save_as.c_str(), "rb");
    if (!f) return shot;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (!setjmp(png_jmpbuf(png))) {
        png_init_io(png, f);
        png_read_info(png, info);
        png_set_strip_16(png);
        png_set_strip_alpha(png);
        png_set_palette_to_rgb(png);
        png_read_update_info(png, info);
        if (png_get_channels(png, info) == 3) {
            shot.w = (int)png_get_image_width(png, info);
            shot.h = (int)png_get_image_height(png, info);
            shot.rgb.resize((size_t)shot.w * shot.h);
            std::vector<png_bytep> rows((size_t)shot.h);
            for (int y = 0; y < shot.h; y++) rows[(size_t)y] = reinterpret_cast<png_bytep>(&shot.rgb[(size_t)y * shot.w]);
            png_read_image(png, rows.data());
        }
    } else {
        shot = WaylandShot{};
    }
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(f);
    return shot;
}
