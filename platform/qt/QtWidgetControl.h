#pragma once

// What every control of the Qt backend shares: one QWidget it owns, the
// properties the elements set on it, the destroyed handler, and the way back
// to its owner when it is freed early.

#include <QWidget>
#include <functional>
#include <utility>

#include "platform/Platform.h"
#include "platform/qt/QtStyle.h"

namespace platform {

// What the backend itself asks of each of its controls.
class QtControlAccess {
 public:
  virtual QWidget* widget() const = 0;
  // The layer destroys the control: the element is told, once.
  virtual void notifyDestroyed() = 0;

 protected:
  ~QtControlAccess() = default;
};

// nullptr for a control of another backend.
QWidget* widgetOf(const Control& control);

// How a kind shows its colour: the palette role of its background and of its
// text, and the colour it starts with.
struct ColorRoles {
  QPalette::ColorRole background;
  QPalette::ColorRole text;
  Color initial;
};

template <class Interface>
class QtWidgetControl : public Interface, public QtControlAccess {
 public:
  // Frees the control when the element asks to (destroy()): the owner
  // deletes the object it is given.
  using Release = std::function<void(const Control&)>;

  QtWidgetControl(QWidget* widget, ColorRoles roles, bool takesFocus, Release release)
      : widget_(widget), roles_(roles), color_(roles.initial), takesFocus_(takesFocus), release_(std::move(release)) {}
  ~QtWidgetControl() override { delete widget_; }
  QtWidgetControl(const QtWidgetControl&) = delete;
  QtWidgetControl& operator=(const QtWidgetControl&) = delete;

  QWidget* widget() const override { return widget_; }

  void setGeometry(const Rect& rect) override { widget_->setGeometry(rect.left, rect.top, rect.width, rect.height); }
  Rect geometry() const override {
    QRect r = widget_->geometry();
    return {r.x(), r.y(), r.width(), r.height()};
  }
  // Visible is the control's own flag: a control shown on a hidden form is
  // visible, as the window system's style bit says.
  void setVisible(bool visible) override { widget_->setVisible(visible); }
  bool visible() const override { return !widget_->isHidden(); }
  void setEnabled(bool enabled) override { widget_->setEnabled(enabled); }
  bool enabled() const override { return widget_->isEnabled(); }
  void setColor(Color color) override {
    color_ = color;
    applyColors(*widget_, roles_.background, toQColor(color_), roles_.text, toQColor(font_.color));
  }
  Color color() const override { return color_; }
  void setFont(const Font& font) override {
    font_ = font;
    widget_->setFont(toQFont(font_));
    applyColors(*widget_, roles_.background, toQColor(color_), roles_.text, toQColor(font_.color));
  }
  Font font() const override { return font_; }
  void setSunkenEdge(bool sunken) override {
    sunken_ = sunken;
    applyEdge(sunken);
  }
  bool sunkenEdge() const override { return sunken_; }

  bool takesFocus() const override { return takesFocus_; }
  // The focus control of its window, whether or not that window is active.
  bool hasFocus() const override { return widget_->window()->focusWidget() == widget_ && reachable(); }
  void setFocus() override {
    if (takesFocus_ && reachable()) widget_->setFocus(Qt::OtherFocusReason);
  }

  void setDestroyedHandler(std::function<void()> handler) override { destroyedHandler_ = std::move(handler); }
  void notifyDestroyed() override {
    auto handler = std::exchange(destroyedHandler_, nullptr);
    if (handler) handler();
  }
  void destroy() override {
    auto release = std::move(release_);
    if (release) release(*this);  // deletes this
  }

 protected:
  virtual void applyEdge(bool sunken) = 0;

 private:
  bool reachable() const { return widget_->isEnabled() && widget_->isVisibleTo(widget_->window()); }

  QWidget* widget_;
  ColorRoles roles_;
  Color color_;
  Font font_;
  bool sunken_ = false;
  bool takesFocus_;
  std::function<void()> destroyedHandler_;
  Release release_;
};

}  // namespace platform
