#pragma once

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <map>
#include <optional>

#include "platform/Platform.h"

namespace platform {

// The one tooltip manager: plain tips for the registered widgets, shown once
// the mouse has rested on one for a while, for a while, in the configured
// font on the palette's tooltip colours.
class QtTooltips final : public QObject {
 public:
  QtTooltips();

  void configure(const Font& font, int showAfterMs, int showForMs);
  void add(QWidget& widget, const Bytes& text);
  void remove(QWidget& widget);
  std::optional<Bytes> textOf(const QWidget& widget) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void show();
  void forget(QWidget* widget);

  std::map<const QWidget*, Bytes> tips_;
  QTimer delay_;
  QPointer<QWidget> hovered_;
  int showForMs_ = 5000;
};

}  // namespace platform
