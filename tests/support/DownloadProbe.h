#pragma once

// Test elements around the page downloader: a recorder for its three outputs
// and sources for its data inputs.

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "download/hiHTTP_Get.h"
#include "elements/Share.h"

namespace downloadprobe {

// Writes each output it receives as a line: "Progress 1325",
// "Downloaded 1325 at 0" (or "Downloaded NULL"), "Finished"; keeps the body
// it read from the stream during the event.
class OutputRecorder {
 public:
  // Links the downloader's outputs to this recorder.
  void attach(THIHTTP_Get& downloader);

  void Progress(TData& data, uint16_t index);
  void Downloaded(TData& data, uint16_t index);
  void Finished(TData& data, uint16_t index);

  std::vector<std::string> events;
  std::string body;
  // Threads the outputs arrived on.
  std::vector<std::thread::id> threads;
  // Called after each event is recorded, with its line.
  std::function<void(const std::string&)> onEvent;

 private:
  void record(std::string line);
};

// A data output that answers its value on each pull, counting the pulls and
// the thread of the last one.
class ValueSource {
 public:
  explicit ValueSource(TData value) : value(std::move(value)) {}
  void Value(TData& data, uint16_t index);

  TData value;
  int pulls = 0;
  std::thread::id thread;
};

}  // namespace downloadprobe
