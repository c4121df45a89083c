// The adapter's side of the window module: found beside the adapter
// library, loaded the first time a window is wanted, kept until exit (the
// libraries it brings run their exit-time destructors after the adapter's
// shut-down has ended the window's thread: window_host.h).
#include "host/window/window_module.h"

#include <dlfcn.h>

namespace vga {

namespace {

struct Module {
    WindowEntry entry = nullptr;
    std::string missing;
};

// Beside the shared adapter library; a program that has the adapter's code
// linked in itself (the tests, the benchmarks) finds the build's module.
std::string adapter_directory() {
    Dl_info info;
    if (!dladdr(reinterpret_cast<void *>(&start_window), &info) || !info.dli_fname) return ".";
    const std::string file = info.dli_fname;
    if (file.find(".so") == std::string::npos) return VGA_BUILT_ADAPTER_DIR;
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? "." : file.substr(0, slash);
}

const Module &module() {
    static const Module loaded = [] {
        Module m;
        const std::string path = adapter_directory() + "/" VGA_WINDOW_MODULE_FILE;
        void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char *why = dlerror();
            m.missing = std::string("the window module did not load: ") + (why ? why : path);
            return m;
        }
        m.entry = reinterpret_cast<WindowEntry>(dlsym(handle, VGA_WINDOW_ENTRY));
        if (!m.entry) m.missing = path + " has no " VGA_WINDOW_ENTRY;
        return m;
    }();
    return loaded;
}

}  // namespace

std::unique_ptr<WindowLink> start_window(const WindowOptions &options, std::string &error) {
    const Module &m = module();
    if (!m.entry) {
        error = m.missing;
        return nullptr;
    }
    return std::unique_ptr<WindowLink>(m.entry(&options, &error));
}

}  // namespace vga
