#include "record/recording_name.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace vga {

namespace {

std::string current_directory() {
    char cwd[PATH_MAX];
    return getcwd(cwd, sizeof cwd) ? cwd : ".";
}

}  // namespace

std::string fresh_recording_path(const std::string &stem, const std::string &extension, const std::string &tmpdir,
                                 std::string &error) {
    const time_t now = time(nullptr);
    tm local;
    localtime_r(&now, &local);
    char stamp[32];
    strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string dirs[] = {current_directory(), tmpdir.empty() ? std::string("/tmp") : tmpdir};
    error = "no directory to write it in";
    for (const std::string &dir : dirs) {
        if (access(dir.c_str(), W_OK | X_OK) != 0) {
            error = dir + ": " + std::strerror(errno);
            continue;
        }
        const std::string base = dir + "/" + stem + "-" + stamp;
        for (int n = 1; n < 100; n++) {
            const std::string path = base + (n == 1 ? "" : "-" + std::to_string(n)) + "." + extension;
            struct stat st;
            if (lstat(path.c_str(), &st) != 0 && errno == ENOENT) return path;
        }
    }
    return "";
}

}  // namespace vga
