#include "download/DownloadJob.h"

#include <charconv>

#include "download/BlockMemoryStream.h"
#include "download/hiCharset.h"

namespace {

const std::string userAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr uint32_t statusProxyAuthenticationRequired = 407;

// Reads the rest of a body and throws it away; a failed read ends it as the
// end of the body would, and so does reading past bound bytes: an endless
// body is read no further than a page could be kept.
void discardBody(platform::InternetRequest& request, int64_t bound) {
  char buffer[DownloadJob::readBufferSize];
  for (int64_t discarded = 0; discarded <= bound;) {
    size_t n = request.read(buffer, sizeof buffer).value_or(0);
    if (n == 0) return;
    discarded += static_cast<int64_t>(n);
  }
}

// The body's length as the answer announces it, when it is one a page may
// have: a hint only, the bytes read are what counts.
std::optional<size_t> announcedLength(const platform::InternetRequest& request, int64_t bound) {
  const std::optional<std::string> value = request.headerValue("Content-Length");
  if (!value || value->empty()) return std::nullopt;
  uint64_t length = 0;
  const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), length);
  if (error != std::errc() || end != value->data() + value->size()) return std::nullopt;
  if (length > static_cast<uint64_t>(bound)) return std::nullopt;
  return static_cast<size_t>(length);
}

std::unique_ptr<platform::TStream> memoryBody(const platform::InternetRequest& request, int64_t bound) {
  auto body = std::make_unique<TBlockMemoryStream>();
  if (std::optional<size_t> length = announcedLength(request, bound)) body->expect(*length);
  return body;
}

int32_t wrappingSum(int32_t a, int64_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

std::string rangeHeader(const DownloadAddress& address) {
  if (address.position == 0) return {};
  return "Range: bytes=" + std::to_string(address.position) + "-" +
         std::to_string(wrappingSum(address.position, address.size));
}

std::string proxyAuthorizationHeader(const ProxyCredentials& credentials) {
  return "Proxy-Authorization: Basic " + base64Encode(credentials.user + ":" + credentials.password) + "\r\n";
}

DownloadJob::DownloadJob(DownloadSide& side, platform::Internet& internet, platform::Platform* ui, int64_t memoryLimit)
    : side_(side), internet_(internet), ui_(ui), memoryLimit_(memoryLimit) {}

// Keeps the session where cancel() can abort it, for as long as it is open.
class DownloadJob::SessionHold {
 public:
  SessionHold(DownloadJob& job, std::shared_ptr<platform::InternetSession> session) : job_(job) {
    job_.keepSession(std::move(session));
  }
  ~SessionHold() { job_.keepSession(nullptr); }
  SessionHold(const SessionHold&) = delete;
  SessionHold& operator=(const SessionHold&) = delete;

 private:
  DownloadJob& job_;
};

void DownloadJob::run() {
  if (openAndFetch()) onUi([this, result = result_] { side_.fireFinished(result); });
}

void DownloadJob::failed(platform::InternetError error) {
  if (error.failure == platform::InternetFailure::None) error = {platform::InternetFailure::Other, "no cause told"};
  if (result_.error.failure == platform::InternetFailure::None) result_.error = std::move(error);
}

bool DownloadJob::openAndFetch() {
  std::shared_ptr<platform::InternetSession> session = internet_.open(userAgent);
  SessionHold hold(*this, session);
  std::string proxy;
  if (!onUi([&] { proxy = side_.readProxy(); })) return false;
  // A list that names no proxy leaves the system's settings in force.
  if (session && !proxy.empty()) (void)session->setProxy(proxy);
  if (session)
    fetch(*session);
  else
    failed({platform::InternetFailure::Other, "the Internet layer opened no session"});
  return true;  // the Internet handle closes here, before Finished
}

void DownloadJob::fetch(platform::InternetSession& session) {
  DownloadAddress address;
  if (!onUi([&] { address = side_.readAddress(); })) return;
  std::unique_ptr<platform::InternetRequest> request = session.openUrl(
      address.url, rangeHeader(address), platform::INTERNET_FLAG_RELOAD | platform::INTERNET_FLAG_NO_AUTH);
  if (!request) return failed(session.lastError());
  result_.status = request->statusCode().value_or(0);
  result_.retryAfter = request->headerValue("Retry-After").value_or("");
  if (result_.status == statusProxyAuthenticationRequired && !authenticate(*request)) return;
  std::string fileName;
  if (!onUi([&] { fileName = side_.readFileName(); })) return;
  bool inMemory = fileName.empty();
  std::unique_ptr<platform::TStream> body;
  if (inMemory)
    body = memoryBody(*request, memoryLimit_);
  else
    body = std::make_unique<platform::TWriteFileStream>(fileName);
  if (!readBody(*request, *body, inMemory)) return;
  request.reset();
  deliver(std::move(body), inMemory);
}

bool DownloadJob::authenticate(platform::InternetRequest& request) {
  ProxyCredentials credentials;
  if (!onUi([&] { credentials = side_.readProxyCredentials(); })) return false;
  // Without both, the 407 answer's own body is read as the page.
  if (credentials.user.empty() || credentials.password.empty()) return true;
  discardBody(request, memoryLimit_);
  // Whether the new answer came or not, the read loop takes what the request
  // delivers next (a failed request reads as an empty body).
  (void)request.sendAgain(proxyAuthorizationHeader(credentials));
  return true;
}

bool DownloadJob::readBody(platform::InternetRequest& request, platform::TStream& body, bool inMemory) {
  char buffer[readBufferSize];
  int32_t received = 0;
  for (;;) {
    std::optional<size_t> got = request.read(buffer, sizeof buffer);
    if (!got) failed(request.error());
    size_t n = got.value_or(0);
    // Past the memory bound the loop ends as after a failed read.
    if (inMemory && body.size() + static_cast<int64_t>(n) > memoryLimit_) {
      n = 0;
      failed({platform::InternetFailure::TooBig, "the page is larger than " + std::to_string(memoryLimit_) + " bytes"});
    }
    // A file that cannot be written takes nothing and says nothing; a write
    // of 0 bytes cuts the file off at its end. A body kept in memory that
    // finds no memory for the bytes ends the loop as well: it is no page any
    // more, and the stream tells so.
    if (body.write(buffer, n) < n && inMemory) n = 0;
    received = wrappingSum(received, static_cast<int64_t>(n));
    if (!handOverProgress(received)) return false;
    if (n == 0) return true;
  }
}

void DownloadJob::deliver(std::unique_ptr<platform::TStream> body, bool inMemory) {
  if (!inMemory) {
    body.reset();  // the file is closed, holding exactly the bytes received
    onUi([&] { side_.fireDownloaded(nullptr); });
    return;
  }
  body->seek(0);
  onUi([&] { side_.fireDownloaded(body.get()); });
}

bool DownloadJob::onUi(const std::function<void()>& routine) {
  if (!ui_) {
    if (cancelled_) return false;
    routine();
    return !cancelled_;
  }
  {
    std::lock_guard lock(mutex_);
    if (cancelled_) return false;
    waitingOnUi_ = true;
  }
  // Runs on the user-interface thread, where cancel() runs too: a job
  // cancelled while this waited in the queue touches nothing. Progress
  // handed over before is told first, also when a handler of it runs the
  // loop and this comes before the rest of it.
  bool served = ui_->synchronise([&] {
    tellWaitingProgress();
    if (!cancelled_) routine();
    // Served: the worker needs this thread no more, so it may be joined
    // before it has even woken. A download started next then finds the
    // worker's thread and memory free, not still held for a moment.
    std::lock_guard lock(mutex_);
    waitingOnUi_ = false;
  });
  {
    std::lock_guard lock(mutex_);
    waitingOnUi_ = false;
  }
  if (!served) stop();  // the loop has ended: nobody is left to tell
  return !cancelled_;
}

bool DownloadJob::handOverProgress(int32_t received) {
  if (!ui_) return onUi([&] { side_.fireProgress(received); });
  if (cancelled_) return false;
  // A routine is queued only when none is on its way or telling, and it
  // tells every total waiting when it runs: a page is read 1,025 bytes at a
  // time, and a hand-over for each read cost more than the read.
  bool first;
  {
    std::lock_guard lock(progressMutex_);
    progressWaiting_.push_back(received);
    first = !progressTelling_;
    progressTelling_ = true;
  }
  if (!first) return !cancelled_;
  // By the time it runs the download may be over and the element gone: the
  // routine holds the job, and cancelled (as the element's end leaves it)
  // the job touches nothing. A refusal means the loop has ended.
  bool queued = ui_->post([job = shared_from_this()] { job->tellWaitingProgress(); });
  if (!queued) stop();
  return !cancelled_;
}

void DownloadJob::tellWaitingProgress() {
  while (!cancelled_) {
    if (progressTaken_.empty()) {
      // All that waits is taken at once, so that the worker seldom finds the
      // lock held; it is told from here, also by a routine that a handler
      // of it runs the loop for.
      std::lock_guard lock(progressMutex_);
      if (progressWaiting_.empty()) {
        progressTelling_ = false;
        return;
      }
      progressTaken_.swap(progressWaiting_);
    }
    int32_t total = progressTaken_.front();
    progressTaken_.pop_front();
    side_.fireProgress(total);
  }
}

bool DownloadJob::cancel() {
  bool waiting;
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    waiting = waitingOnUi_;
  }
  stop();
  return waiting;
}

void DownloadJob::stop() {
  std::shared_ptr<platform::InternetSession> session;
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    session = session_;
  }
  if (session) session->abort();
}

void DownloadJob::keepSession(std::shared_ptr<platform::InternetSession> session) {
  bool cancelled;
  {
    std::lock_guard lock(mutex_);
    session_ = session;
    cancelled = cancelled_;
  }
  if (cancelled && session) session->abort();
}
