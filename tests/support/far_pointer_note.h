// A program built with the DOS compatibility headers says once, as it
// starts, when the host refuses to map video memory at 0xA0000000, text
// memory at 0xB0000000, 0xB8000000 and 0xBA000000 or the ROM at 0xF0000000 (under
// AddressSanitizer its shadow is at all of them). A test
// of a program that never reaches there by number looks at what else it
// said.
#ifndef TESTS_SUPPORT_FAR_POINTER_NOTE_H
#define TESTS_SUPPORT_FAR_POINTER_NOTE_H

#include <string>

inline bool has_far_pointer_note(const std::string &err) {
    return err.find("cannot also be mapped at 0xA0000000") != std::string::npos ||
           err.find("cannot also be mapped at 0xF0000000") != std::string::npos ||
           err.find("cannot also be mapped at 0xB0000000") != std::string::npos ||
           err.find("cannot also be mapped at 0xB8000000") != std::string::npos ||
           err.find("cannot also be mapped at 0xBA000000") != std::string::npos;
}

inline std::string without_far_pointer_note(const std::string &err) {
    std::string out, line;
    for (char c : err) {
        line += c;
        if (c != '\n') continue;
        if (!has_far_pointer_note(line)) out += line;
        line.clear();
    }
    return out + line;
}

#endif
