// The adapter's side of the window module: found beside the adapter
// library, loaded the first time a window is wanted, kept until exit (the
// libraries it brings run their exit-time destructors after the adapter's
// shut-down has ended the window's thread: window_host.h).
#include "host/window/window_module.h"

#include "os/adapter_module.h"

namespace vga {

namespace {

struct Module {
    WindowEntry entry = nullptr;
    std::string missing;
};

const Module &module() {
    static const Module loaded = [] {
        Module m;
        void *handle = open_adapter_module(VGA_WINDOW_MODULE_FILE, "window", m.missing);
        if (!handle) return m;
        m.entry = reinterpret_cast<WindowEntry>(
            adapter_module_entry(handle, VGA_WINDOW_MODULE_FILE, VGA_WINDOW_ENTRY, m.missing));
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
