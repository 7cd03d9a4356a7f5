#pragma once

// What every in-memory control of the headless layer shares: geometry,
// visibility, colours, font, edge, the enabled state, focus through its host
// and the destroyed handler.

#include <functional>
#include <utility>

#include "platform/Platform.h"

namespace platform {

// The owner of a control: a form for its controls, the platform for a form.
class ControlHost {
 public:
  virtual void focusRequested(Control& control) = 0;
  // The control was hidden, shown, disabled or enabled.
  virtual void reachabilityChanged(Control& control) = 0;
  virtual void destroyRequested(Control& control) = 0;
  virtual const Control* focusedControl() const = 0;

 protected:
  ~ControlHost() = default;
};

// The state part, the same for every kind of control.
class ControlState {
 public:
  // Called by the layer as it destroys the control: tells the element once.
  void notifyDestroyed() {
    auto handler = std::exchange(destroyedHandler_, nullptr);
    if (handler) handler();
  }

 protected:
  Rect geometry_;
  bool visible_ = false;  // created hidden, as a window is until shown
  bool enabled_ = true;
  Color color_ = systemColor(colorWindow);
  Font font_;
  bool sunkenEdge_ = false;
  std::function<void()> destroyedHandler_;
};

template <class Kind>
class HeadlessControl : public Kind, public ControlState {
 public:
  explicit HeadlessControl(ControlHost& host) : host_(host) {}
  HeadlessControl(const HeadlessControl&) = delete;
  HeadlessControl& operator=(const HeadlessControl&) = delete;

  void setGeometry(const Rect& rect) override { geometry_ = rect; }
  Rect geometry() const override { return geometry_; }
  void setVisible(bool visible) override {
    visible_ = visible;
    host_.reachabilityChanged(*this);
  }
  bool visible() const override { return visible_; }
  void setEnabled(bool enabled) override {
    enabled_ = enabled;
    host_.reachabilityChanged(*this);
  }
  bool enabled() const override { return enabled_; }
  void setColor(Color color) override { color_ = color; }
  Color color() const override { return color_; }
  void setFont(const Font& font) override { font_ = font; }
  Font font() const override { return font_; }
  void setSunkenEdge(bool sunken) override { sunkenEdge_ = sunken; }
  bool sunkenEdge() const override { return sunkenEdge_; }

  bool takesFocus() const override { return true; }
  bool hasFocus() const override { return host_.focusedControl() == this; }
  void setFocus() override { host_.focusRequested(*this); }

  void setDestroyedHandler(std::function<void()> handler) override { destroyedHandler_ = std::move(handler); }
  void destroy() override { host_.destroyRequested(*this); }

 protected:
  ControlHost& host() const { return host_; }

 private:
  ControlHost& host_;
};

}  // namespace platform
