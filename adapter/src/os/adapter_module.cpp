#include "os/adapter_module.h"

#include <dlfcn.h>

namespace vga {

namespace {

std::string adapter_directory() {
    Dl_info info;
    if (!dladdr(reinterpret_cast<void *>(&open_adapter_module), &info) || !info.dli_fname) return ".";
    const std::string file = info.dli_fname;
    if (file.find(".so") == std::string::npos) return VGA_BUILT_ADAPTER_DIR;
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? "." : file.substr(0, slash);
}

}  // namespace

void *open_adapter_module(const char *file, const char *what, std::string &why) {
    const std::string path = adapter_directory() + "/" + file;
    void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char *error = dlerror();
        why = std::string("the ") + what + " module did not load: " + (error ? error : path);
    }
    return handle;
}

void *adapter_module_entry(void *module, const char *file, const char *name, std::string &why) {
    void *entry = dlsym(module, name);
    if (!entry) why = adapter_directory() + "/" + file + " has no " + name;
    return entry;
}

}  // namespace vga
