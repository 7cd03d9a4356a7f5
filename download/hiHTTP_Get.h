#pragma once

// The page downloader: fetches one resource over HTTP on a worker thread of
// its own (or in the caller's thread), reports the bytes received after every
// read, and delivers the body as an in-memory stream or writes it to a file.
//
// One download at a time, the latest wins: a Download that arrives while one
// runs stops the older transfer, and none of the older one's remaining
// outputs fire. So a delivered page is always the page of the address read
// for the newest Download.
//
// The worker touches no element: its data-input reads (the Url pull reads an
// edit field) and its outputs run on the user-interface thread, Progress
// posted through Platform::post, the others through Platform::synchronise
// with the worker waiting for each. Destroying the element aborts a running
// transfer and waits only for the worker to notice. A worker that is itself
// waiting for the user-interface thread while the loop runs is kept aside,
// touching nothing but its own download, and joined once it is over; no
// worker outlives the element once the loop has ended.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "download/DownloadJob.h"
#include "elements/Share.h"
#include "internet/Internet.h"
#include "platform/Platform.h"

class THIHTTP_Get final : private DownloadSide {
 public:
  THIHTTP_Get(platform::Platform& platform, platform::Internet& internet);
  ~THIHTTP_Get();
  THIHTTP_Get(const THIHTTP_Get&) = delete;
  THIHTTP_Get& operator=(const THIHTTP_Get&) = delete;

  std::string Url;
  std::string FileName;
  bool RunInCaller = false;
  std::string Proxy;
  std::string ProxyUser;
  std::string ProxyPassword;
  int32_t Size = 0;
  // The most bytes a body kept in memory may hold; the read loop ends there,
  // and so does the throwing away of a 407 body before the credentials go.
  int64_t MemoryLimit = int64_t{64} * 1024 * 1024;

  struct {
    TLink FileName;
    TLink Url;
    TLink Position;
    TLink Size;
    TLink Proxy;
    TLink ProxyUser;
    TLink ProxyPassword;
  } dataIn;

  struct {
    TLink Downloaded;
    TLink Progress;
    TLink Finished;
  } out;

  // Starts a download of the current address; the incoming value, copied
  // whole, becomes the stored value.
  void Download(TData& data, uint16_t index);
  // Integer 1 from Download until that download's Finished, 0 otherwise.
  void Busy(TData& data, uint16_t index);
  // How the last finished download ended, from its Finished until the next
  // Download (nothing before that): Status, the HTTP status of its answer
  // as an Integer (0: no answer); Reason, why no whole answer came ("cannot
  // connect", "timed out", ...; the empty text when one did); ReasonText,
  // the Internet layer's own message for it; RetryAfter, the answer's
  // Retry-After field as it came (the empty text without one).
  void Status(TData& data, uint16_t index);
  void Reason(TData& data, uint16_t index);
  void ReasonText(TData& data, uint16_t index);
  void RetryAfter(TData& data, uint16_t index);

 private:
  std::string readProxy() override;
  DownloadAddress readAddress() override;
  ProxyCredentials readProxyCredentials() override;
  std::string readFileName() override;
  void fireProgress(int32_t received) override;
  void fireDownloaded(platform::TStream* body) override;
  void fireFinished(const DownloadResult& result) override;

  // A worker cancelled while it waited for this thread, kept until it is over.
  struct RetiredWorker {
    std::thread thread;
    std::shared_ptr<const std::atomic<bool>> over;
  };

  // Stops the running download, if any, so that it fires nothing more.
  void retire();
  void reapRetired();
  bool loopRuns();
  void startWorker(const std::shared_ptr<DownloadJob>& job);

  platform::Platform& platform_;
  platform::Internet& internet_;
  TData stored_;
  bool busy_ = false;
  DownloadResult result_;
  std::shared_ptr<DownloadJob> job_;
  std::thread worker_;
  std::shared_ptr<std::atomic<bool>> workerOver_;  // set once worker_ is over
  std::vector<RetiredWorker> retired_;
};
