#include "demo/DemoServer.h"

#include <sys/socket.h>

namespace demo {

namespace {

using namespace std::chrono_literals;

constexpr auto requestTime = 2s;
constexpr auto answerTime = 30s;
constexpr auto keepAliveTime = 2s;
constexpr size_t keepAliveMost = 5;
constexpr int backlog = 1024;

// The library's accept loop hands each socket to its task queue; this one
// passes it straight to the gate, which takes it in without waiting.
class AtOnce final : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> fn) override { fn(); }
  void shutdown() override {}
};

}  // namespace

DemoServer::DemoServer() {
  RequestLimits limits;
  set_read_timeout(requestTime);
  set_write_timeout(requestTime);
  set_keep_alive_timeout(std::chrono::duration_cast<std::chrono::seconds>(keepAliveTime).count());
  set_keep_alive_max_count(keepAliveMost);
  set_payload_max_length(limits.body);
  new_task_queue = [] { return new AtOnce; };
  GateSettings settings;
  settings.limits = limits;
  settings.requestTime = requestTime;
  settings.keepAliveTime = keepAliveTime;
  settings.workers = CPPHTTPLIB_THREAD_POOL_COUNT;
  gate_ = std::make_unique<ConnectionGate>(settings, [this](Connection& connection) { return serve(connection); });
}

DemoServer::~DemoServer() { shutDown(); }

void DemoServer::widenBacklog() {
  socket_t listening = svr_sock_;
  if (listening != INVALID_SOCKET) ::listen(listening, backlog);
}

void DemoServer::shutDown() {
  stop();
  gate_->stop();
}

bool DemoServer::process_and_close_socket(socket_t sock) {
  gate_->admit(sock);
  return true;
}

// One request, read from what the gate took in; the library answers it.
bool DemoServer::serve(Connection& connection) {
  bool last = connection.served + 1 >= keep_alive_max_count_;
  auto timeout = std::chrono::seconds(read_timeout_sec_);
  ConnectionStream stream(connection, timeout, std::chrono::seconds(write_timeout_sec_), Clock::now() + answerTime);
  bool clientCloses = false;
  bool answered = process_request(stream, last, clientCloses, [](httplib::Request&) {});
  ++connection.served;
  connection.forgetRead();
  return answered && !clientCloses && !last;
}

}  // namespace demo
