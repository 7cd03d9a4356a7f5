#include "demo/DemoSite.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "demo/DemoPages.h"
#include "demo/DemoServer.h"

namespace demo {

namespace {

constexpr std::string_view pageTargetPrefix = "/?aion=npc_info&id=";
constexpr const char* pageContentType = "text/html; charset=windows-1251";

// The NPC id of a page request target, or the empty text for any other target.
std::string npcIdOfTarget(const std::string& target) {
  if (target.compare(0, pageTargetPrefix.size(), pageTargetPrefix) != 0) return {};
  std::string id = target.substr(pageTargetPrefix.size());
  return isNpcId(id) ? id : std::string();
}

}  // namespace

struct DemoSite::Impl {
  DemoServer server;
  std::thread thread;
  std::atomic<bool> listenEnded = false;
  int port = 0;
  size_t rowsPerPage = 0;
  RequestObserver observer;
  mutable std::mutex mutex;
  std::map<std::string, size_t> pageRequests;
  size_t totalRequests = 0;

  void answer(const httplib::Request& request, httplib::Response& response);
  void count(const std::string& npcId);
};

void DemoSite::Impl::count(const std::string& npcId) {
  std::lock_guard<std::mutex> lock(mutex);
  ++totalRequests;
  if (!npcId.empty()) ++pageRequests[npcId];
}

void DemoSite::Impl::answer(const httplib::Request& request, httplib::Response& response) {
  // HEAD gets the head of the GET answer; the library leaves out the body.
  bool get = request.method == "GET" || request.method == "HEAD";
  std::string npcId = get ? npcIdOfTarget(request.target) : std::string();
  count(npcId);
  if (npcId.empty()) {
    response.status = 404;
    response.set_content("<html><body>404 Not Found</body></html>\r\n", pageContentType);
  } else {
    NpcPage page = rowsPerPage == 0 ? npcPageFor(npcId) : largeNpcPage(npcId, rowsPerPage);
    response.status = 200;
    response.set_content(renderNpcPage(page), pageContentType);
  }
  if (observer) observer(request.target, response.status);
}

DemoSite::DemoSite() : impl_(std::make_unique<Impl>()) {}

DemoSite::~DemoSite() { stop(); }

void DemoSite::setRequestObserver(RequestObserver observer) { impl_->observer = std::move(observer); }

void DemoSite::setRowsPerPage(size_t rowCount) { impl_->rowsPerPage = rowCount; }

bool DemoSite::start(int port) {
  if (impl_->thread.joinable()) return false;
  Impl& impl = *impl_;
  // Every request, whatever its path or method, is answered here, so that
  // the counts also see the requests that get a 404.
  auto handler = [&impl](const httplib::Request& request, httplib::Response& response) {
    impl.answer(request, response);
  };
  impl.server.Get(".*", handler);
  // SO_REUSEADDR only: the library's default also sets SO_REUSEPORT, which
  // would let a second site bind the same port and take half the requests.
  impl.server.set_socket_options([](int socket) {
    int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  impl.server.set_error_handler([&impl](const httplib::Request& request, httplib::Response& response) {
    if (response.status == 404 && response.body.empty()) impl.answer(request, response);
  });
  // A request the gate answers itself (too long, too slow) is a request too.
  impl.server.setGateAnswered([&impl](const std::string& target, int status) {
    impl.count({});
    if (impl.observer) impl.observer(target, status);
  });
  if (port == 0) {
    impl.port = impl.server.bind_to_any_port("127.0.0.1");
    if (impl.port <= 0) return impl.port = 0, false;
  } else if (impl.server.bind_to_port("127.0.0.1", port)) {
    impl.port = port;
  } else {
    return false;
  }
  impl.server.widenBacklog();
  impl.listenEnded = false;
  impl.thread = std::thread([&impl] {
    impl.server.listen_after_bind();
    impl.listenEnded = true;
  });
  // The library's stop() does nothing until the listening loop has begun, so
  // start() returns only once it has (or has already failed).
  while (!impl.server.is_running() && !impl.listenEnded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return impl.server.is_running();
}

int DemoSite::port() const { return impl_->port; }

void DemoSite::stop() {
  if (!impl_->thread.joinable()) return;
  impl_->server.shutDown();
  impl_->thread.join();
}

size_t DemoSite::requestsFor(const std::string& npcId) const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  auto found = impl_->pageRequests.find(npcId);
  return found == impl_->pageRequests.end() ? 0 : found->second;
}

size_t DemoSite::totalRequests() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->totalRequests;
}

}  // namespace demo
