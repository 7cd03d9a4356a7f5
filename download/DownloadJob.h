#pragma once

// One run of the page downloader's download procedure: Internet handle,
// request, optional proxy authentication, the read loop, delivery.
//
// The job touches no element itself. Whatever it needs of its element (the
// data-input reads, the outputs) it asks through DownloadSide, on the
// user-interface thread, or directly when the job runs on the caller's
// thread. From a worker, Progress is posted (nothing on the worker waits for
// it), everything else goes through Platform::synchronise, the worker waiting
// for it; all of it runs in the order of the download, through one queue. A
// cancelled job asks nothing more, also in a Progress posted before, and its
// transfer is aborted.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "internet/Internet.h"
#include "platform/Platform.h"
#include "platform/Stream.h"

struct DownloadAddress {
  std::string url;
  int32_t position = 0;
  int32_t size = 0;
};

// How a download ended: what a program watching the downloader needs to tell
// a page from a failure.
struct DownloadResult {
  // The HTTP status of the answer; 0 when none came. The status is asked once,
  // so after a 407 answered with credentials it stays 407.
  uint32_t status = 0;
  platform::InternetError error;  // why no whole answer came; no failure when one did
  std::string retryAfter;         // the answer's Retry-After field, as it came
};

struct ProxyCredentials {
  std::string user;
  std::string password;
};

// What a download asks of its element; every call comes on the
// user-interface thread.
class DownloadSide {
 public:
  virtual std::string readProxy() = 0;
  virtual DownloadAddress readAddress() = 0;  // Url, then Position, then Size
  virtual ProxyCredentials readProxyCredentials() = 0;
  virtual std::string readFileName() = 0;
  virtual void fireProgress(int32_t received) = 0;
  // The body at position 0, or null when it went to a file.
  virtual void fireDownloaded(platform::TStream* body) = 0;
  virtual void fireFinished(const DownloadResult& result) = 0;

 protected:
  ~DownloadSide() = default;
};

// "Range: bytes=<position>-<position + size>" when position is not 0, else
// the empty text; the sum wraps at 32 bits.
std::string rangeHeader(const DownloadAddress& address);
// "Proxy-Authorization: Basic " + Base64(user ":" password) + "\r\n".
std::string proxyAuthorizationHeader(const ProxyCredentials& credentials);

// Made shared: a posted Progress holds its job until it has run.
class DownloadJob : public std::enable_shared_from_this<DownloadJob> {
 public:
  static constexpr size_t readBufferSize = 1025;

  // ui: the platform whose user-interface thread the side is asked on, or
  // null to ask directly on the thread that runs the job. A memory target
  // holds at most memoryLimit bytes, and a 407 body thrown away before the
  // credentials go is read no further than that either.
  DownloadJob(DownloadSide& side, platform::Internet& internet, platform::Platform* ui, int64_t memoryLimit);

  // The download procedure, from the Internet handle to Finished.
  void run();
  // User-interface thread: no output of this job fires any more and its
  // transfer is aborted. Answers whether the job's thread is waiting for a
  // routine of its own that has not run to its end yet (it cannot be joined
  // from there then).
  bool cancel();

 private:
  class SessionHold;

  // Everything before Finished; false when the job was cancelled.
  bool openAndFetch();
  // Runs routine on the user-interface thread unless the job is cancelled;
  // answers whether the job is still live afterwards.
  bool onUi(const std::function<void()>& routine);
  // Has Progress fire on the user-interface thread without waiting for it;
  // answers whether the job is still live.
  bool handOverProgress(int32_t received);
  // User-interface thread: fires Progress for every total handed over and
  // not told yet, oldest first: should a handler run the loop, a routine it
  // runs goes on with the totals in order.
  void tellWaitingProgress();
  void keepSession(std::shared_ptr<platform::InternetSession> session);
  void stop();
  void fetch(platform::InternetSession& session);
  bool authenticate(platform::InternetRequest& request);
  // The read loop; false when the job was cancelled in it.
  bool readBody(platform::InternetRequest& request, platform::TStream& body, bool inMemory);
  void failed(platform::InternetError error);
  void deliver(std::unique_ptr<platform::TStream> body, bool inMemory);

  DownloadSide& side_;
  platform::Internet& internet_;
  platform::Platform* ui_;
  int64_t memoryLimit_;
  DownloadResult result_;  // the worker's own until Finished
  std::atomic<bool> cancelled_{false};
  std::mutex mutex_;  // guards the two below
  bool waitingOnUi_ = false;
  std::shared_ptr<platform::InternetSession> session_;
  std::mutex progressMutex_;             // guards the two below
  std::deque<int32_t> progressWaiting_;  // running totals read, not taken yet
  bool progressTelling_ = false;         // a routine is queued or telling: it looks again before it stops
  std::deque<int32_t> progressTaken_;    // user-interface thread: taken, not told yet
};
