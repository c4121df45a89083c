// Where an example finds the files it loads: beside its program in the build
// tree, or in share/vgalib/ of the installation it belongs to.
#ifndef EXAMPLES_ASSET_PATH_H
#define EXAMPLES_ASSET_PATH_H

#include <limits.h>
#include <string.h>
#include <unistd.h>

#include <string>

inline std::string asset_path(const char *name) {
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return name;
    exe[n] = '\0';
    std::string dir(exe);
    dir.erase(dir.rfind('/'));
    const std::string beside = dir + "/" + name;
    if (access(beside.c_str(), R_OK) == 0) return beside;
    return dir + "/../share/vgalib/" + name;
}

#endif
