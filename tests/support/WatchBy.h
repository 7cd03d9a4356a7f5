#pragma once

#include <functional>
#include <string_view>
#include <utility>

#include "platform/Platform.h"

namespace platform::testing {

// A watcher that runs a function on each change report of the edit it
// watches, for a test to say what the report does where it is written.
class WatchBy final : public EditWatcher {
 public:
  explicit WatchBy(std::function<void(std::string_view)> run) : run_(std::move(run)) {}
  void textChanged(std::string_view text) override { run_(text); }

 private:
  std::function<void(std::string_view)> run_;
};

}  // namespace platform::testing
