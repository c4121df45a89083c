#include "host/window/server_answers.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

#include "os/unique_fd.h"

namespace vga {

namespace {

// The local socket of display `number`: the abstract one the X servers of
// today listen on, else the one in /tmp/.X11-unix.
UniqueFd connect_local(const std::string &number) {
    const std::string path = "/tmp/.X11-unix/X" + number;
    for (bool abstract : {true, false}) {
        UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!fd) return fd;
        sockaddr_un addr = {};
        addr.sun_family = AF_UNIX;
        const size_t at = abstract ? 1 : 0;
        if (path.size() + at >= sizeof addr.sun_path) return UniqueFd();
        std::memcpy(addr.sun_path + at, path.c_str(), path.size());
        const socklen_t len = (socklen_t)(offsetof(sockaddr_un, sun_path) + at + path.size() + (abstract ? 0 : 1));
        if (connect(fd.get(), reinterpret_cast<sockaddr *>(&addr), len) == 0) return fd;
    }
    return UniqueFd();
}

}  // namespace

ServerAnswer x_server_answers(const std::string &display, int timeout_ms) {
    const size_t colon = display.rfind(':');
    if (colon == std::string::npos) return ServerAnswer::Unknown;
    const std::string host = display.substr(0, colon);
    if (!host.empty() && host != "unix") return ServerAnswer::Unknown;
    std::string number = display.substr(colon + 1);
    number = number.substr(0, number.find('.'));
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return ServerAnswer::Unknown;
    UniqueFd fd = connect_local(number);
    if (!fd) return ServerAnswer::Silent;   // nothing listens there: gone
    // The connection set-up, least significant byte first, protocol 11.0,
    // no authorisation: any first byte back (success, failure, or "say who
    // you are") is an answer.
    const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    if (send(fd.get(), setup, sizeof setup, MSG_NOSIGNAL) != (ssize_t)sizeof setup) return ServerAnswer::Silent;
    pollfd p{fd.get(), POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return ServerAnswer::Silent;
    unsigned char first;
    return recv(fd.get(), &first, 1, 0) == 1 ? ServerAnswer::Answers : ServerAnswer::Silent;
}

}  // namespace vga
