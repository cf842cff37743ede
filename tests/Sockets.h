#pragma once

// This process's own TCP sockets, as the tests of the server's connections
// look at them.

#include <netinet/in.h>
#include <sys/socket.h>

// This process's TCP socket whose local port is this one; -1 if none.
inline int socketOnLocalPort(int localPort)
{
    for (int fd = 0; fd < 1024; ++fd) {
        sockaddr_in address = {};
        socklen_t length = sizeof address;
        if (::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0
            && address.sin_family == AF_INET && ntohs(address.sin_port) == localPort)
            return fd;
    }
    return -1;
}

inline int socketOption(int fd, int level, int option)
{
    int value = -1;
    socklen_t length = sizeof value;
    return ::getsockopt(fd, level, option, &value, &length) == 0 ? value : -1;
}
