// Whether an X display server answers at all, asked on a connection of its
// own: the start of the X protocol's hand-shake, and its first byte back.
// A server that has stopped (SIGSTOP, a hung machine) still has its socket
// accept a connection, so only an answer tells it is there. For the window
// thread's start, which waits for SDL inside the server's replies with no
// limit of its own: a server that has stopped answering is given up on.
#ifndef VGA_HOST_WINDOW_SERVER_ANSWERS_H
#define VGA_HOST_WINDOW_SERVER_ANSWERS_H

#include <string>

namespace vga {

enum class ServerAnswer { Answers, Silent, Unknown };

// `display` as DISPLAY names it (":1", ":1.0", "unix:1"); Unknown for a
// server this cannot ask (over TCP, or none named).
ServerAnswer x_server_answers(const std::string &display, int timeout_ms);

}  // namespace vga

#endif
