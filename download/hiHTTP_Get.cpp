#include "download/hiHTTP_Get.h"

#include <atomic>
#include <system_error>

THIHTTP_Get::THIHTTP_Get(platform::Platform& platform, platform::Internet& internet)
    : platform_(platform), internet_(internet) {}

THIHTTP_Get::~THIHTTP_Get() {
  retire();
  // Once the loop has ended the layer refuses every caller at once, so the
  // workers kept aside end promptly and are joined: none is left on its way
  // into a layer that is freed at the program's end. While the loop still
  // runs they may be waiting for this very thread and are let go instead.
  bool loopEnded = !loopRuns();
  for (RetiredWorker& worker : retired_) {
    if (loopEnded)
      worker.thread.join();
    else
      worker.thread.detach();
  }
}

void THIHTTP_Get::Download(TData& data, uint16_t) {
  retire();
  stored_ = data;
  busy_ = true;
  result_ = {};
  DownloadSide& side = *this;
  auto job = std::make_shared<DownloadJob>(side, internet_, RunInCaller ? nullptr : &platform_, MemoryLimit);
  job_ = job;
  if (RunInCaller)
    job->run();
  else
    startWorker(job);
}

void THIHTTP_Get::startWorker(const std::shared_ptr<DownloadJob>& job) {
  try {
    auto over = std::make_shared<std::atomic<bool>>(false);
    worker_ = std::thread([job, over] {
      job->run();
      *over = true;
    });
    workerOver_ = std::move(over);
  } catch (const std::system_error&) {
    // No thread to be had: the download ends as one that could not start.
    job_.reset();
    fireFinished({0, {platform::InternetFailure::Other, "no thread for the download"}, {}});
  }
}

void THIHTTP_Get::retire() {
  reapRetired();
  if (!job_) return;
  bool waitingOnUs = job_->cancel();
  job_.reset();
  if (!worker_.joinable()) return;
  // A worker waiting for this thread cannot be joined while the loop runs:
  // it is kept aside until it is over. Cancelled, it touches nothing of the
  // element once it is served or refused.
  if (waitingOnUs && loopRuns())
    retired_.push_back({std::move(worker_), std::move(workerOver_)});
  else
    worker_.join();
}

void THIHTTP_Get::reapRetired() {
  for (auto worker = retired_.begin(); worker != retired_.end();) {
    if (*worker->over) {
      worker->thread.join();
      worker = retired_.erase(worker);
    } else {
      ++worker;
    }
  }
}

// synchronise on this thread runs the routine at once while the loop runs
// and refuses it once the loop has ended.
bool THIHTTP_Get::loopRuns() {
  return platform_.synchronise([] {});
}

void THIHTTP_Get::Busy(TData& data, uint16_t) { data = dtInteger(busy_ ? 1 : 0); }

void THIHTTP_Get::Status(TData& data, uint16_t) { data = dtInteger(static_cast<int32_t>(result_.status)); }

void THIHTTP_Get::Reason(TData& data, uint16_t) { data = dtString(std::string(failureName(result_.error.failure))); }

void THIHTTP_Get::ReasonText(TData& data, uint16_t) { data = dtString(result_.error.message); }

void THIHTTP_Get::RetryAfter(TData& data, uint16_t) { data = dtString(result_.retryAfter); }

std::string THIHTTP_Get::readProxy() {
  TData none;
  return readString(none, dataIn.Proxy, Proxy).str();
}

DownloadAddress THIHTTP_Get::readAddress() {
  DownloadAddress address;
  address.url = readString(stored_, dataIn.Url, Url).str();
  address.position = readInteger(stored_, dataIn.Position, 0);
  address.size = readInteger(stored_, dataIn.Size, Size);
  return address;
}

ProxyCredentials THIHTTP_Get::readProxyCredentials() {
  TData none;
  ProxyCredentials credentials;
  credentials.user = readString(none, dataIn.ProxyUser, ProxyUser).str();
  credentials.password = readString(none, dataIn.ProxyPassword, ProxyPassword).str();
  return credentials;
}

std::string THIHTTP_Get::readFileName() { return readString(stored_, dataIn.FileName, FileName).str(); }

void THIHTTP_Get::fireProgress(int32_t received) { fireInteger(out.Progress, received); }

void THIHTTP_Get::fireDownloaded(platform::TStream* body) {
  if (body)
    fireStream(out.Downloaded, body);
  else
    fireNull(out.Downloaded);
}

void THIHTTP_Get::fireFinished(const DownloadResult& result) {
  busy_ = false;
  result_ = result;
  fireNull(out.Finished);
}
