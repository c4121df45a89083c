#include "assembly_verdict.h"

#include <set>
#include <sstream>

#include "source_fixes.h"

namespace vga_cc {

std::optional<std::string> assembly_verdict(const std::string &gcc_stderr) {
    const std::string marker = "error: " + std::string(kAssemblyVerdict);
    std::istringstream lines(gcc_stderr);
    std::string line, first;
    std::set<std::string> places;
    while (std::getline(lines, line)) {
        const size_t at = line.find(marker);
        if (at == std::string::npos) continue;
        // FILE:LINE:COLUMN: error: inline assembly (...) ..., said as FILE:LINE: error: ...
        std::string place = line.substr(0, at);
        while (!place.empty() && (place.back() == ' ' || place.back() == ':')) place.pop_back();
        const size_t column = place.rfind(':');
        const size_t row = column == std::string::npos ? std::string::npos : place.rfind(':', column - 1);
        if (row != std::string::npos) place = place.substr(0, column);  // FILE:LINE
        if (!places.insert(place).second) continue;
        if (first.empty()) first = place + ": " + line.substr(at);  // "error: " kept, for editors that parse it
    }
    if (first.empty()) return std::nullopt;
    if (places.size() > 1) first += " (and " + std::to_string(places.size() - 1) + " more places)";
    return first;
}

}  // namespace vga_cc
