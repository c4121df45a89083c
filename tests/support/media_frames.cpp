#include "support/media_frames.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "support/run_program.h"

namespace {

// The reader's lines as `key=value|key=value` records.
std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

std::string field(const std::string &line, const std::string &key) {
    const std::string k = key + "=";
    size_t at = 0;
    while ((at = line.find(k, at)) != std::string::npos) {
        if (at == 0 || line[at - 1] == '|') {
            const size_t end = line.find('|', at);
            return line.substr(at + k.size(), end == std::string::npos ? std::string::npos : end - at - k.size());
        }
        at += k.size();
    }
    return "";
}

}  // namespace

Media read_with_pillow(const std::string &path) {
    Media m;
    const RunResult r = run_program("/usr/bin/python3", {}, 120, {PILLOW_FRAMES_PY, path});
    if (r.exit_code != 0) {
        m.error = "Pillow could not read " + path + ": " + r.err;
        return m;
    }
    size_t at = 0;
    auto next_line = [&]() {
        const size_t end = r.out.find('\n', at);
        std::string line = r.out.substr(at, end - at);
        at = end == std::string::npos ? r.out.size() : end + 1;
        return line;
    };
    char format[32] = {};
    if (std::sscanf(next_line().c_str(), "size %d %d %31s", &m.width, &m.height, format) != 3) {
        m.error = "Pillow's output has no size";
        return m;
    }
    m.format = format;
    const size_t bytes = (size_t)m.width * m.height * 3;
    double t = 0;
    while (at < r.out.size()) {
        MediaFrame f;
        double ms = 0;
        if (std::sscanf(next_line().c_str(), "frame %lf %d %d", &ms, &m.aspect_x, &m.aspect_y) != 3 ||
            r.out.size() - at < bytes) {
            m.error = "Pillow's output is cut short";
            return m;
        }
        f.start_s = t;
        f.duration_s = ms / 1000;
        t += f.duration_s;
        f.rgb.assign(r.out.begin() + (long)at, r.out.begin() + (long)(at + bytes));
        at += bytes;
        m.frames.push_back(std::move(f));
    }
    m.total_s = t;
    return m;
}

Media read_with_ffmpeg(const std::string &path) {
    Media m;
    const RunResult probe = run_program(
        "/usr/bin/ffprobe", {}, 120,
        {"-v", "error", "-select_streams", "v:0", "-show_entries",
         "stream=codec_name,width,height,sample_aspect_ratio,r_frame_rate,avg_frame_rate:format=duration:frame=best_effort_timestamp_time,pkt_duration_time",
         "-of", "compact=p=0", path});
    if (probe.exit_code != 0) {
        m.error = "ffprobe could not read " + path + ": " + probe.err;
        return m;
    }
    double first = -1;
    for (const std::string &line : lines_of(probe.out)) {
        if (!field(line, "codec_name").empty()) {
            m.format = field(line, "codec_name");
            m.width = std::atoi(field(line, "width").c_str());
            m.height = std::atoi(field(line, "height").c_str());
            std::sscanf(field(line, "sample_aspect_ratio").c_str(), "%d:%d", &m.aspect_x, &m.aspect_y);
            m.frame_rate = field(line, "r_frame_rate");
            m.average_rate = field(line, "avg_frame_rate");
        } else if (!field(line, "best_effort_timestamp_time").empty()) {
            MediaFrame f;
            const double t = std::atof(field(line, "best_effort_timestamp_time").c_str());
            if (first < 0) first = t;
            f.start_s = t - first;
            f.duration_s = std::atof(field(line, "pkt_duration_time").c_str());
            m.frames.push_back(std::move(f));
        } else if (!field(line, "duration").empty()) {
            m.total_s = std::atof(field(line, "duration").c_str());
        }
    }
    // Every frame as stored, none made up or dropped to fit a rate.
    const RunResult decoded = run_program(
        "/usr/bin/ffmpeg", {}, 120,
        {"-v", "error", "-i", path, "-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    const size_t bytes = (size_t)m.width * m.height * 3;
    if (decoded.exit_code != 0 || bytes == 0 || decoded.out.size() != bytes * m.frames.size()) {
        m.error = "ffmpeg decoded " + std::to_string(decoded.out.size()) + " bytes for " +
                  std::to_string(m.frames.size()) + " frames: " + decoded.err;
        return m;
    }
    for (size_t i = 0; i < m.frames.size(); i++)
        m.frames[i].rgb.assign(decoded.out.begin() + (long)(i * bytes), decoded.out.begin() + (long)((i + 1) * bytes));
    return m;
}
