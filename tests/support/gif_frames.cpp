#include "support/gif_frames.h"

#include <dirent.h>
#include <gif_lib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>

std::vector<GifFrame> read_gif_frames(const std::string &path, std::string &error) {
    int err = 0;
    GifFileType *gif = DGifOpenFileName(path.c_str(), &err);
    if (!gif) {
        error = GifErrorString(err);
        return {};
    }
    std::vector<GifFrame> frames;
    if (DGifSlurp(gif) != GIF_OK) {
        error = GifErrorString(gif->Error);
        DGifCloseFile(gif, &err);
        return {};
    }
    const int w = gif->SWidth, h = gif->SHeight;
    std::vector<Rgb> canvas(w * h, Rgb{0, 0, 0});
    std::vector<uint8_t> index(w * h, 0);
    for (int i = 0; i < gif->ImageCount; i++) {
        const SavedImage &img = gif->SavedImages[i];
        const ColorMapObject *map = img.ImageDesc.ColorMap ? img.ImageDesc.ColorMap : gif->SColorMap;
        GifFrame f;
        for (int c = 0; c < 256; c++) {
            const GifColorType col = c < map->ColorCount ? map->Colors[c] : GifColorType{0, 0, 0};
            f.palette[c] = Rgb{col.Red, col.Green, col.Blue};
        }
        GraphicsControlBlock gcb{};
        if (DGifSavedExtensionToGCB(gif, i, &gcb) == GIF_OK) f.delay_cs = gcb.DelayTime;
        const GifImageDesc &d = img.ImageDesc;
        f.left = d.Left, f.top = d.Top, f.width = d.Width, f.height = d.Height;
        for (int y = 0; y < d.Height; y++)
            for (int x = 0; x < d.Width; x++) {
                const uint8_t v = img.RasterBits[y * d.Width + x];
                const int at = (d.Top + y) * w + d.Left + x;
                index[at] = v;
                canvas[at] = f.palette[v];
            }
        f.rgb = canvas;
        f.index = index;
        frames.push_back(std::move(f));
    }
    DGifCloseFile(gif, &err);
    return frames;
}

namespace {

// The size of the recording so far: the file itself, or the one written
// unnamed in its directory, or beside it (".NAME.<pid>-<n>.part").
off_t recorded_bytes(const std::string &path) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0) return st.st_size;
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string prefix = "." + path.substr(slash == std::string::npos ? 0 : slash + 1) + ".";
    off_t most = 0;
    // Made unnamed in its directory (O_TMPFILE): a descriptor of some
    // process here names it "DIR/#INODE (deleted)".
    if (DIR *procs = opendir("/proc")) {
        while (dirent *p = readdir(procs)) {
            if (p->d_name[0] < '1' || p->d_name[0] > '9') continue;
            const std::string fds = std::string("/proc/") + p->d_name + "/fd";
            DIR *d = opendir(fds.c_str());
            if (!d) continue;
            while (dirent *e = readdir(d)) {
                char link[PATH_MAX];
                const ssize_t n = readlink((fds + "/" + e->d_name).c_str(), link, sizeof link - 1);
                if (n <= 0) continue;
                const std::string to(link, (size_t)n);
                if (to.rfind(dir + "/#", 0) != 0 || to.find(" (deleted)") == std::string::npos) continue;
                if (stat((fds + "/" + e->d_name).c_str(), &st) == 0 && st.st_size > most) most = st.st_size;
            }
            closedir(d);
        }
        closedir(procs);
    }
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            const std::string name = e->d_name;
            if (name.rfind(prefix, 0) != 0 || name.size() < 5 || name.compare(name.size() - 5, 5, ".part") != 0) continue;
            if (stat((dir + "/" + name).c_str(), &st) == 0 && st.st_size > most) most = st.st_size;
        }
        closedir(d);
    }
    return most;
}

}  // namespace

bool wait_for_a_recorded_frame(const std::string &path, double timeout_s) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
    while (recorded_bytes(path) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        usleep(10000);
    }
    return true;
}
