/*
 * Serves demo NPC pages through a HostileServer and spoils them by script. Each request goes to
 * answer(), which takes the id from the target, asks next() for the scripted behaviour and sends
 * the response. next() logs the request and counts answers per id under the mutex that the query
 * methods also take.
 */
#include "tests/support/FlakySite.h"

#include "demo/DemoPages.h"

namespace flaky {

namespace {

const std::string pagePrefix = "/?aion=npc_info&id=";

}  // namespace

// server_ is the last member, so it is built after the scripts, log and mutex its handler uses,
// and destroyed before them.
FlakySite::FlakySite()
    : server_([this](hostile::Connection& connection, const hostile::Request& request) {
        return answer(connection, request);
      }) {}

// Takes no lock, which is why scripts must be in place before the server starts.
void FlakySite::script(const std::string& npcId, std::vector<Answer> answers) { scripts_[npcId] = std::move(answers); }

Answer FlakySite::next(const std::string& npcId) {
  std::lock_guard lock(mutex_);
  requests_.push_back({npcId, std::chrono::steady_clock::now()});
  auto script = scripts_.find(npcId);
  if (script == scripts_.end() || script->second.empty()) return npcId.empty() ? Answer{404, "", false} : Answer{};
  size_t served = served_[npcId]++;
  // The index stops at the last answer: with three answers, requests one to five get 0, 1, 2, 2,
  // 2.
  return script->second[std::min(served, script->second.size() - 1)];
}

bool FlakySite::answer(hostile::Connection& connection, const hostile::Request& request) {
  std::string id;
  // A target that is no NPC page leaves id empty, which next() answers with 404 unless a script is
  // set for the empty id.
  if (request.target.rfind(pagePrefix, 0) == 0 && demo::isNpcId(request.target.substr(pagePrefix.size())))
    id = request.target.substr(pagePrefix.size());
  Answer answer = next(id);
  std::string body = answer.page ? demo::renderNpcPage(demo::npcPageFor(id)) : "no page here\r\n";
  std::string head =
      "HTTP/1.1 " + std::to_string(answer.status) +
      " Status\r\nContent-Type: text/html; charset=windows-1251\r\nContent-Length: " + std::to_string(body.size()) +
      "\r\nConnection: close\r\n" + answer.headers + "\r\n";
  if (!answer.reset) return connection.send(head + body), false;
  // The header has announced the full length, so the client can tell the body is cut: of 2000
  // bytes it is sent 1000 before the reset.
  connection.send(head + body.substr(0, body.size() / 2));
  connection.reset();
  return false;
}

std::vector<Request> FlakySite::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

size_t FlakySite::requestsFor(const std::string& npcId) const {
  std::lock_guard lock(mutex_);
  size_t count = 0;
  for (const Request& request : requests_) count += request.npcId == npcId;
  return count;
}

}  // namespace flaky
