#pragma once

#include <string>

#include "platform/Platform.h"

// The program's one tooltip manager: plain rectangular tips in "Tahoma" 8 on
// the system tooltip colours, shown after 500 ms for 5000 ms. The program
// entry makes it; the visual elements attach their hints through it.
class THIHintManager {
 public:
  static constexpr int showAfterMs = 500;
  static constexpr int showForMs = 5000;

  explicit THIHintManager(platform::Platform& platform);
  THIHintManager(const THIHintManager&) = delete;
  THIHintManager& operator=(const THIHintManager&) = delete;

  void attach(platform::Control& control, const std::string& hint);

 private:
  platform::Platform& platform_;
};
