/*
 * Answers loopback connections by script, down to single bytes and resets, and can redirect chosen
 * addresses to another server. The acceptor thread gives each connection a record slot and a
 * handler thread, which reads request heads and passes them to the script until it returns false
 * or no further head comes. Connections wait in short polls, looking between them at the stop flag
 * and deadline they share through ServerState. That state also collects the records that callers
 * read from other threads. RoutedInternet is separate: it wraps another layer and swaps the
 * address as a request is opened.
 */
#include "tests/support/HostileServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace hostile {

namespace {

// The longest any wait goes without looking at the stop flag and the clock.
constexpr std::chrono::milliseconds slice{10};
constexpr size_t longestRequestHead = 64 * 1024;

// Rounds up, so that a remainder under a millisecond sleeps instead of spinning: 250 ms left gives
// 10, 3.2 ms gives 4, and a time already past gives 0.
int pollMs(Clock::time_point until) {
  auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
  return static_cast<int>(std::clamp(left, std::chrono::milliseconds(0), slice).count());
}

bool makeNonBlocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

sockaddr_in loopbackAddress(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// The value of the first header field called name (as curl writes it).
std::string fieldOf(const std::string& head, const std::string& name) {
  size_t at = head.find("\r\n" + name + ": ");
  if (at == std::string::npos) return "";
  // The 4 covers the line break before the name and the colon and space after it: for Host the
  // value begins 8 characters past the match.
  size_t begin = at + name.size() + 4;
  return head.substr(begin, head.find("\r\n", begin) - begin);
}

}  // namespace

// What the server and its connections share: the stop flag, the deadline,
// the release and the records.
class ServerState {
 public:
  // The lifetime counts from construction, not from start().
  explicit ServerState(std::chrono::seconds lifetime) : deadline_(Clock::now() + lifetime) {}

  bool expired() const { return stopping_.load() || Clock::now() >= deadline_; }
  Clock::time_point deadline() const { return deadline_; }
  void stop() { stopping_.store(true); }
  // Stays set: a hold() begun after the release returns true without waiting.
  void release() { released_.store(true); }
  bool released() const { return released_.load(); }

  // Answers the index of the new record. Records are not removed, so the index stays good while
  // the vector grows and moves its elements.
  size_t opened() {
    std::lock_guard lock(mutex_);
    endings_.push_back(Ending::Open);
    return endings_.size() - 1;
  }
  void ended(size_t slot, Ending ending) {
    std::lock_guard lock(mutex_);
    endings_[slot] = ending;
  }
  void requested(const std::string& target) {
    std::lock_guard lock(mutex_);
    targets_.push_back(target);
  }
  void sent(size_t count) { bytesSent_ += count; }
  void stallBegins() { ++stalling_; }
  void stallEnds() { --stalling_; }

  std::vector<Ending> endings() const {
    std::lock_guard lock(mutex_);
    return endings_;
  }
  std::vector<std::string> targets() const {
    std::lock_guard lock(mutex_);
    return targets_;
  }
  uint64_t bytesSent() const { return bytesSent_.load(); }
  int stalling() const { return stalling_.load(); }

 private:
  const Clock::time_point deadline_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> released_{false};
  std::atomic<uint64_t> bytesSent_{0};
  std::atomic<int> stalling_{0};
  mutable std::mutex mutex_;
  std::vector<Ending> endings_;
  std::vector<std::string> targets_;
};

// ---- Connection ---------------------------------------------------------------

Connection::Connection(int fd, ServerState& server) : fd_(fd), server_(server) {}

Connection::~Connection() { close(); }

// The descriptor becomes -1, so closing again, as the destructor does after a reset, has no
// effect, and later sends or reads on this connection return false.
void Connection::close() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

void Connection::reset() {
  if (fd_ < 0) return;
  linger abortive{1, 0};
  // A linger of zero turns the close into a reset.
  (void)setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
  close();
}

// A peer's close outranks a time-out when both were noted. A script that resets the connection
// leaves neither flag set by that, so it counts as ScriptDone.
Ending Connection::ending() const {
  if (peerClosed_) return Ending::PeerClosed;
  if (timedOut_) return Ending::TimedOut;
  return Ending::ScriptDone;
}

bool Connection::waitFor(short events, Clock::time_point until) {
  for (;;) {
    if (fd_ < 0) return false;
    if (server_.expired() || Clock::now() >= until) {
      timedOut_ = true;
      return false;
    }
    pollfd watch{fd_, static_cast<short>(events | POLLRDHUP), 0};
    int ready = poll(&watch, 1, pollMs(until));
    if (ready < 0 && errno != EINTR) return peerGone();
    // A slice that ran out and an interrupted poll both go round again, past the stop flag and the
    // clock.
    if (ready <= 0) continue;
    if (watch.revents & (POLLERR | POLLHUP | POLLNVAL)) return peerGone();
    // Tested before the half-close below, so that bytes the peer sent before shutting its side are
    // still read; the recv that then gives 0 reports the close.
    if (watch.revents & events) return true;
    if (watch.revents & POLLRDHUP) return peerGone();
  }
}

bool Connection::peerGone() {
  peerClosed_ = true;
  return false;
}

bool Connection::send(std::string_view bytes) {
  while (!bytes.empty()) {
    if (!waitFor(POLLOUT, server_.deadline())) return false;
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a signal that would end
    // the process. MSG_DONTWAIT keeps a large write from blocking outside the polled slices; it
    // may take only part, and the loop sends the rest.
    ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) return peerGone();
    server_.sent(static_cast<size_t>(n));
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool Connection::idle(Clock::time_point until) {
  while (Clock::now() < until) {
    if (fd_ < 0) return false;
    if (server_.expired()) {
      timedOut_ = true;
      return false;
    }
    // Asking for no event: only a hang-up or an error wakes the poll early.
    pollfd watch{fd_, POLLRDHUP, 0};
    int ready = poll(&watch, 1, pollMs(until));
    if (ready > 0 || (ready < 0 && errno != EINTR)) return peerGone();
  }
  return true;
}

bool Connection::drip(std::string_view bytes, std::chrono::milliseconds gap) {
  server_.stallBegins();
  bool alive = true;
  // The gap follows the last byte too, so three bytes one second apart take about three seconds. A
  // failed send skips its wait.
  for (size_t i = 0; alive && i < bytes.size(); ++i) alive = send(bytes.substr(i, 1)) && idle(Clock::now() + gap);
  server_.stallEnds();
  return alive;
}

bool Connection::hold(std::chrono::milliseconds most) {
  server_.stallBegins();
  Clock::time_point until = Clock::now() + most;
  // Turns false when the peer goes or the server expires during a slice; idle has then noted
  // which, so the time-out below is set only for a hold that ran its full length.
  bool quiet = true;
  while (quiet && !server_.released() && Clock::now() < until) quiet = idle(std::min(until, Clock::now() + slice));
  bool released = quiet && server_.released();
  if (quiet && !released) timedOut_ = true;
  server_.stallEnds();
  return released;
}

bool Connection::readRequest(Request& request) {
  for (;;) {
    // Looks at kept bytes before reading the socket, so two heads that came in one read are
    // answered by two calls.
    size_t end = pending_.find("\r\n\r\n");
    if (end != std::string::npos) {
      request.head = pending_.substr(0, end + 4);
      pending_.erase(0, end + 4);
      size_t first = request.head.find(' ');
      size_t second = request.head.find(' ', first + 1);
      // For "GET /?id=1 HTTP/1.1" the spaces are at 3 and 10, so 6 characters from position 4 are
      // taken: "/?id=1".
      request.target = first == std::string::npos ? "" : request.head.substr(first + 1, second - first - 1);
      request.host = fieldOf(request.head, "Host");
      server_.requested(request.target);
      return true;
    }
    // The size is checked before each read, so the buffer can pass the limit by at most one read
    // of 4096 bytes.
    if (pending_.size() > longestRequestHead || !waitFor(POLLIN, server_.deadline())) return false;
    char buffer[4096];
    ssize_t n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) return peerGone();
    pending_.append(buffer, static_cast<size_t>(n));
  }
}

// ---- HostileServer ----------------------------------------------------------

HostileServer::HostileServer(Script script, std::chrono::seconds lifetime)
    : script_(std::move(script)), state_(std::make_unique<ServerState>(lifetime)) {}

HostileServer::~HostileServer() { stop(); }

bool HostileServer::listenOn(int backlog) {
  listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) return false;
  // Port 0 lets the system pick a free port; getsockname then writes the chosen one over it.
  sockaddr_in address = loopbackAddress(0);
  socklen_t length = sizeof address;
  // The listening socket is non-blocking because a client can vanish between poll and accept, and
  // a blocking accept would then hold up stop().
  if (bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listenFd_, backlog) != 0 ||
      getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0 || !makeNonBlocking(listenFd_))
    return false;
  port_ = ntohs(address.sin_port);
  return true;
}

bool HostileServer::start() {
  if (!listenOn(16)) return false;
  acceptor_ = std::thread([this] { acceptLoop(); });
  return true;
}

bool HostileServer::startUnaccepting() {
  if (!listenOn(0)) return false;
  // Stays open until stop(), since closing it earlier could free the place it takes in the queue.
  fillerFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fillerFd_ < 0) return false;
  // Bounds the connect should the queue take no connection at all.
  timeval most{2, 0};
  sockaddr_in address = loopbackAddress(port_);
  return setsockopt(fillerFd_, SOL_SOCKET, SO_SNDTIMEO, &most, sizeof most) == 0 &&
         connect(fillerFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

void HostileServer::stop() {
  state_->stop();
  // The acceptor goes first: it appends to handlers_, so the list may be walked only after it has
  // ended.
  if (acceptor_.joinable()) acceptor_.join();
  for (std::thread& handler : handlers_) handler.join();
  handlers_.clear();
  // Closed after the joins, since the accept loop still polls the listening descriptor until then.
  // The -1 makes a second stop(), as from the destructor, harmless.
  for (int* fd : {&fillerFd_, &listenFd_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

std::string HostileServer::url(const std::string& target) const {
  return "http://127.0.0.1:" + std::to_string(port_) + target;
}

void HostileServer::release() { state_->release(); }

void HostileServer::acceptLoop() {
  while (!state_->expired()) {
    pollfd watch{listenFd_, POLLIN, 0};
    if (poll(&watch, 1, static_cast<int>(slice.count())) <= 0) continue;
    int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    int on = 1;
    // Each write goes out at once, so a drip is a drip.
    (void)setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // Taken on the acceptor thread, not in the handler, so that the records keep the order of
    // acceptance.
    size_t slot = state_->opened();
    handlers_.emplace_back([this, fd, slot] { serve(fd, slot); });
  }
}

void HostileServer::serve(int fd, size_t slot) {
  Connection connection(fd, *state_);
  Request request;
  bool keepOpen = true;
  while (keepOpen && connection.readRequest(request)) keepOpen = script_(connection, request);
  // Recorded while the connection is still in scope, so a client that sees the orderly close made
  // by its destructor finds the ending already stored.
  state_->ended(slot, connection.ending());
}

std::vector<std::string> HostileServer::targets() const { return state_->targets(); }
uint64_t HostileServer::bytesSent() const { return state_->bytesSent(); }
int HostileServer::stalling() const { return state_->stalling(); }
// Counts ended connections as well as open ones.
int HostileServer::connections() const { return static_cast<int>(state_->endings().size()); }
std::vector<Ending> HostileServer::endings() const { return state_->endings(); }

// ---- RoutedInternet -------------------------------------------------------------

class RoutedInternet::Session final : public platform::InternetSession {
 public:
  Session(std::shared_ptr<platform::InternetSession> inner, const std::vector<Route>& routes)
      : inner_(std::move(inner)), routes_(routes) {}

  bool setProxy(const std::string& proxyList) override { return inner_->setProxy(proxyList); }
  std::unique_ptr<platform::InternetRequest> openUrl(const std::string& url, const std::string& extraHeaders,
                                                     uint32_t flags) override {
    // The whole address must match exactly, and the first matching route wins.
    auto route = std::find_if(routes_.begin(), routes_.end(), [&](const Route& r) { return r.address == url; });
    return inner_->openUrl(route == routes_.end() ? url : route->to, extraHeaders, flags);
  }
  void abort() override { inner_->abort(); }
  platform::InternetError lastError() const override { return inner_->lastError(); }

 private:
  std::shared_ptr<platform::InternetSession> inner_;
  std::vector<Route> routes_;
};

std::shared_ptr<platform::InternetSession> RoutedInternet::open(const std::string& userAgent) {
  std::shared_ptr<platform::InternetSession> inner = inner_.open(userAgent);
  if (!inner) return nullptr;
  // The session copies the routes, so one added later reaches only sessions opened after it.
  return std::make_shared<Session>(std::move(inner), routes_);
}

}  // namespace hostile
