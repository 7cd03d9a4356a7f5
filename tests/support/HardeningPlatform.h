#pragma once

// A window layer in front of another whose synchronise keeps one caller from
// another thread waiting at its door for a while before letting it in: the
// stretch in which a worker has said it is on its way to the user-interface
// thread but has not yet reached the layer's queue, drawn out so that the
// rest of the program can go on meanwhile (a worker descheduled right there).

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/Platform.h"

namespace hardening {

class SlowDoorPlatform final : public platform::Platform {
 public:
  explicit SlowDoorPlatform(platform::Platform& inner);

  // The next synchronise from another thread waits this long at the door.
  void holdNextCaller(std::chrono::milliseconds span);
  // Whether a caller is waiting at the door now.
  bool callerAtTheDoor() const { return atTheDoor_.load(); }
  // Callers from other threads inside synchronise or post now, door
  // included (post has none).
  int callersInside() const { return inside_.load(); }

  void showApplication(const platform::Bytes& caption) override { inner_.showApplication(caption); }
  platform::Form* createForm() override { return inner_.createForm(); }
  std::unique_ptr<platform::Timer> createTimer() override { return inner_.createTimer(); }
  int showMessageBox(platform::Form* owner, const platform::MessageBoxRequest& request) override {
    return inner_.showMessageBox(owner, request);
  }
  std::optional<platform::Bytes> showOpenFileDialog(platform::Form* owner,
                                                    const platform::FileDialogRequest& request) override {
    return inner_.showOpenFileDialog(owner, request);
  }
  void configureTooltips(const platform::Font& font, int showAfterMs, int showForMs) override {
    inner_.configureTooltips(font, showAfterMs, showForMs);
  }
  void addTooltip(platform::Control& control, const platform::Bytes& text) override {
    inner_.addTooltip(control, text);
  }
  void removeTooltip(platform::Control& control) override { inner_.removeTooltip(control); }
  void runLoop() override { inner_.runLoop(); }
  void quit() override { inner_.quit(); }
  bool synchronise(const std::function<void()>& routine) override;
  bool post(std::function<void()> routine) override;
  int screenDpi() const override { return inner_.screenDpi(); }

 private:
  platform::Platform& inner_;
  const std::thread::id uiThread_;
  std::mutex mutex_;
  std::chrono::milliseconds hold_{0};
  std::atomic<bool> atTheDoor_{false};
  std::atomic<int> inside_{0};
};

}  // namespace hardening
