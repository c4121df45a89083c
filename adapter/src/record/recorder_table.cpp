#include <cctype>

#include "contracts/recorder.h"

namespace vga {

namespace {
std::string nothing_missing() { return ""; }
}  // namespace

const std::vector<RecordingFormat> &recording_formats() {
    static const std::vector<RecordingFormat> formats = {
        {"gif", nothing_missing, open_gif_recorder},
        {"mp4", video_missing, open_mp4_recorder},
        {"webm", video_missing, open_webm_recorder},
        {"mkv", video_missing, open_mkv_recorder},
        {"png", video_missing, open_apng_recorder},
    };
    return formats;
}

const RecordingFormat *find_recording_format(const std::string &name) {
    for (const RecordingFormat &f : recording_formats())
        if (name == f.name) return &f;
    return nullptr;
}

std::string recording_format_names() {
    std::string names;
    for (const RecordingFormat &f : recording_formats()) names += (names.empty() ? "" : ", ") + std::string(f.name);
    return names;
}

std::string extension_of(const std::string &path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot + 1);
    for (char &c : ext) c = (char)std::tolower((unsigned char)c);
    return ext;
}

const RecordingFormat *recording_format_for(const std::string &path, const std::string &unnamed, std::string &error) {
    std::string ext = extension_of(path);
    if (ext.empty()) ext = unnamed;
    const RecordingFormat *f = find_recording_format(ext);
    if (!f) {
        error = "no recording format is called ." + ext + " (the formats are " + recording_format_names() + ")";
        return nullptr;
    }
    if (const std::string why = f->missing(); !why.empty()) {
        error = "cannot record ." + ext + ": " + why;
        return nullptr;
    }
    return f;
}

}  // namespace vga
