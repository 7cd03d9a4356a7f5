/*
 * Serves an HTTP library's reads and writes over one client socket. A read drains the bytes
 * already held in the connection before it touches the socket, and socket transfers first poll for
 * readiness within both their own timeout and a shared deadline. The stream only borrows the
 * connection, whose destructor closes the socket.
 */
#include "demo/DemoConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace demo {

namespace {

// For a family other than IPv4 or IPv6 the address comes out empty and the port keeps its value.
void addressOf(const sockaddr_storage& address, std::string& ip, int& port) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    port = ntohs(v4.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    port = ntohs(v6.sin6_port);
  }
  ip = text;
}

}  // namespace

Connection::~Connection() {
  if (fd >= 0) ::close(fd);
}

// Polls for the shorter of the two limits: with a 5 s timeout and 300 ms to the deadline it waits
// 300 ms. Less than a millisecond left truncates to zero and fails without polling. An error or
// hang-up also counts as ready, so the following call reports it.
bool ConnectionStream::wait(short events, std::chrono::milliseconds timeout) const {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
  auto waited = std::min(timeout, left);
  if (waited.count() <= 0) return false;
  pollfd wanted{connection_.fd, events, 0};
  int ready = 0;
  do {
    ready = ::poll(&wanted, 1, static_cast<int>(waited.count()));
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

bool ConnectionStream::is_readable() const { return connection_.unread() > 0 || wait(POLLIN, readTimeout_); }

bool ConnectionStream::is_writable() const { return wait(POLLOUT, writeTimeout_); }

// Held bytes are handed over alone, never topped up from the socket: asked for 4096 with 100
// unread, it returns 100. After that, 0 means the peer closed and -1 a timeout or error.
ssize_t ConnectionStream::read(char* ptr, size_t size) {
  if (size_t unread = connection_.unread(); unread > 0) {
    size_t n = std::min(size, unread);
    std::memcpy(ptr, connection_.bytes.data() + connection_.read, n);
    connection_.read += n;
    return static_cast<ssize_t>(n);
  }
  if (!wait(POLLIN, readTimeout_)) return -1;
  ssize_t n = 0;
  do {
    n = ::recv(connection_.fd, ptr, size, 0);
  } while (n < 0 && errno == EINTR);
  return n;
}

ssize_t ConnectionStream::write(const char* ptr, size_t size) {
  if (!wait(POLLOUT, writeTimeout_)) return -1;
  ssize_t n = 0;
  do {
    // Without MSG_NOSIGNAL a closed peer could end the process by SIGPIPE; MSG_DONTWAIT keeps a
    // full buffer from blocking past the wait.
    n = ::send(connection_.fd, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
  } while (n < 0 && errno == EINTR);
  // Room taken by another writer since the wait: the library writes again.
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
  return n;
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getpeername(connection_.fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) addressOf(address, ip, port);
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getsockname(connection_.fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) addressOf(address, ip, port);
}

}  // namespace demo
