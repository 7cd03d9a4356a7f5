#include "tests/support/LoopbackServer.h"

namespace loopback {

LoopbackServer::LoopbackServer() {
  // A client that keeps its connection open holds up stop() for this long.
  server_.set_keep_alive_timeout(1);
  // Headers and body go out in separate writes; without this each answer on
  // a reused connection waits for the client's delayed acknowledgement.
  server_.set_tcp_nodelay(true);
}

LoopbackServer::~LoopbackServer() { stop(); }

LoopbackServer& LoopbackServer::get(const std::string& pattern, Handler handler) {
  server_.Get(pattern, std::move(handler));
  return *this;
}

bool LoopbackServer::start() {
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) return false;
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  // stop() works only once the server runs; until then connections simply
  // wait in the listen queue.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!server_.is_running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return server_.is_running();
}

void LoopbackServer::stop() {
  release();
  if (!thread_.joinable()) return;
  server_.stop();
  thread_.join();
}

std::string LoopbackServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

bool LoopbackServer::hold(std::chrono::milliseconds maxWait) {
  std::unique_lock lock(mutex_);
  ++holders_;
  bool letGo = released_.wait_for(lock, maxWait, [this] { return letGo_; });
  --holders_;
  return letGo;
}

void LoopbackServer::release() {
  std::lock_guard lock(mutex_);
  letGo_ = true;
  released_.notify_all();
}

bool LoopbackServer::holding() const {
  std::lock_guard lock(mutex_);
  return holders_ > 0;
}

}  // namespace loopback
