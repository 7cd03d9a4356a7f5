/*
 * One thread watches the sockets whose requests are still coming in, and a pool of workers answers
 * the whole ones. A connection goes round: admit() puts it in arrivals_, run() moves it to its own
 * waiting list and reads it, handOver() gives it to a worker, and finished() closes it or puts it
 * back in arrivals_. The waiting list belongs to the gate's thread and needs no lock; arrivals_,
 * beingServed_ and stopping_ are reached under mutex_, and wake() ends the thread's poll when one
 * of them needs its attention.
 */
#include "demo/DemoGate.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace demo {

namespace {

constexpr auto drainTime = std::chrono::milliseconds(1000);
constexpr auto longestPoll = std::chrono::milliseconds(1000);
// The most a waiting connection holds: a request at its limits, and a byte.
size_t heldMost(const RequestLimits& limits) { return limits.head + limits.body + 1; }

const char* reasonOf(int status) {
  switch (status) {
    case 408:
      return "Request Timeout";
    case 411:
      return "Length Required";
    case 413:
      return "Payload Too Large";
    case 414:
      return "URI Too Long";
    case 431:
      return "Request Header Fields Too Large";
  }
  return "Bad Request";
}

void closeConnection(Connection& connection) {
  if (connection.fd >= 0) ::close(connection.fd);
  connection.fd = -1;
}

}  // namespace

ConnectionGate::ConnectionGate(GateSettings settings, Serve serve)
    : settings_(settings), serve_(std::move(serve)), pool_(settings.workers) {
  wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  thread_ = std::thread([this] { run(); });
}

ConnectionGate::~ConnectionGate() {
  stop();
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

void ConnectionGate::setAnswered(Answered answered) { answered_ = std::move(answered); }

void ConnectionGate::wake() {
  uint64_t one = 1;
  (void)!::write(wakeFd_, &one, sizeof one);
}

void ConnectionGate::admit(int fd) {
  auto connection = std::make_unique<Connection>(fd);
  connection->deadline = Clock::now() + settings_.requestTime;
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      arrivals_.push_back(std::move(connection));
      connection = nullptr;
    }
  }
  if (connection) closeConnection(*connection);
  wake();
}

void ConnectionGate::stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ && !thread_.joinable()) return;
    stopping_ = true;
    // A worker's reads and writes fail at once; it closes the socket itself.
    for (Connection* connection : beingServed_) ::shutdown(connection->fd, SHUT_RDWR);
  }
  wake();
  // The gate's thread ends first because it enqueues into the pool, which must not get work after
  // its shutdown.
  if (thread_.joinable()) thread_.join();
  pool_.shutdown();
  std::lock_guard lock(mutex_);
  for (Owned& connection : arrivals_) closeConnection(*connection);
  arrivals_.clear();
}

// A kept connection may have brought its next request along with the last.
void ConnectionGate::takeArrivals(std::vector<Owned>& waiting) {
  std::deque<Owned> arrived;
  {
    std::lock_guard lock(mutex_);
    // Swapped out so that the lock is free again before look(): a whole request goes on to
    // handOver(), which locks mutex_ itself and would deadlock.
    arrived.swap(arrivals_);
  }
  for (Owned& connection : arrived)
    if (look(connection)) waiting.push_back(std::move(connection));
}

// Past the bound, the connection waited for longest goes, without a word:
// a flood of idle sockets must not keep the next real request out.
void ConnectionGate::makeRoom(std::vector<Owned>& waiting) {
  while (waiting.size() > settings_.waitingMost) {
    auto oldest = std::min_element(waiting.begin(), waiting.end(),
                                   [](const Owned& a, const Owned& b) { return a->deadline < b->deadline; });
    closeConnection(**oldest);
    waiting.erase(oldest);
  }
}

bool ConnectionGate::takeIn(Connection& connection) {
  char scratch[16384];
  // With the default limits at most 16384 + 8192 + 1 = 24577 bytes are held. An incomplete request
  // is shorter than head and body together, so room stays above zero; recv asked for zero bytes
  // would return 0 and look like a client that is done.
  size_t room = connection.draining ? sizeof scratch : heldMost(settings_.limits) - connection.unread();
  ssize_t n = ::recv(connection.fd, scratch, std::min(room, sizeof scratch), MSG_DONTWAIT);
  if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  if (n == 0) return false;  // the client is done
  if (!connection.draining) connection.bytes.append(scratch, static_cast<size_t>(n));
  return true;
}

void ConnectionGate::answer(Connection& connection, int status, const std::string& target) {
  std::string response = "HTTP/1.1 " + std::to_string(status) + " " + reasonOf(status) +
                         "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
  (void)::send(connection.fd, response.data(), response.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  // Closed with bytes unread, the socket would be reset and the answer lost
  // on the way: what still comes is read and dropped for a while.
  ::shutdown(connection.fd, SHUT_WR);
  connection.draining = true;
  // From here attend() only drops input and closes at this deadline; the request's own deadline no
  // longer counts.
  connection.deadline = Clock::now() + drainTime;
  if (answered_) answered_(target, status);
}

bool ConnectionGate::look(Owned& connection) {
  if (connection->draining) return true;
  HeadCheck check = checkRequestHead(std::string_view(connection->bytes).substr(connection->read), settings_.limits);
  if (check.verdict == HeadVerdict::Complete) {
    handOver(std::move(connection));
    return false;
  }
  if (check.verdict != HeadVerdict::Incomplete) answer(*connection, statusOf(check.verdict), check.target);
  return true;
}

void ConnectionGate::handOver(Owned connection) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return closeConnection(*connection);
    beingServed_.insert(connection.get());
  }
  // std::function needs a copyable callable, which a captured unique_ptr would prevent; the raw
  // pointer travels instead and finished() takes ownership back.
  Connection* taken = connection.release();
  pool_.enqueue([this, taken] { finished(taken, serve_(*taken)); });
}

void ConnectionGate::finished(Connection* connection, bool keep) {
  Owned owned(connection);
  std::lock_guard lock(mutex_);
  // Taken out under the lock before the close, so that stop() never shuts down a descriptor number
  // that is already closed.
  beingServed_.erase(connection);
  if (stopping_ || !keep) return closeConnection(*owned);
  owned->deadline = Clock::now() + settings_.keepAliveTime;
  arrivals_.push_back(std::move(owned));
  wake();
}

// Looks after one waiting connection once the wait is over; false when it
// has left the waiting ones.
bool ConnectionGate::attend(Owned& connection, bool readable, Clock::time_point now) {
  if (readable && !takeIn(*connection)) {
    closeConnection(*connection);
    return false;
  }
  if (readable && !look(connection)) return false;
  // Bytes do not move the deadline, so a trickling client gains no time; a request completed by
  // this last read has still been handed over above.
  if (now < connection->deadline) return true;
  if (connection->draining || connection->unread() == 0) {
    closeConnection(*connection);
    return false;
  }
  HeadCheck check = checkRequestHead(std::string_view(connection->bytes).substr(connection->read));
  answer(*connection, 408, check.target);
  return true;
}

void ConnectionGate::run() {
  std::vector<Owned> waiting;
  std::vector<pollfd> polled;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
    }
    takeArrivals(waiting);
    makeRoom(waiting);
    auto next = Clock::now() + longestPoll;
    // Entry 0 is the wake descriptor, so waiting[i] is found at polled[i + 1].
    polled.assign(1, pollfd{wakeFd_, POLLIN, 0});
    for (const Owned& connection : waiting) {
      polled.push_back(pollfd{connection->fd, POLLIN, 0});
      next = std::min(next, connection->deadline);
    }
    auto timeout = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
    // The cast cuts off part milliseconds: 0.4 ms left would give 0 and spin until the deadline.
    // The added one rounds up, to 1 ms here.
    if (::poll(polled.data(), polled.size(), static_cast<int>(std::max<int64_t>(timeout, 0) + 1)) < 0 && errno != EINTR)
      break;
    // Reading sets the counter back to zero; left as it is, it would end every later poll at once.
    uint64_t woken = 0;
    (void)!::read(wakeFd_, &woken, sizeof woken);
    auto now = Clock::now();
    for (size_t i = 0; i < waiting.size(); ++i) {
      bool readable = polled[i + 1].revents & (POLLIN | POLLHUP | POLLERR);
      // Only emptied here and erased after the loop, as erasing now would shift the entries
      // against polled.
      if (!attend(waiting[i], readable, now)) waiting[i] = nullptr;
    }
    std::erase_if(waiting, [](const Owned& c) { return !c; });
  }
  for (Owned& connection : waiting) closeConnection(*connection);
}

}  // namespace demo
