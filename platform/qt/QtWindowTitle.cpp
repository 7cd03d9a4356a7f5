#include "platform/qt/QtWindowTitle.h"

#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace platform {

#if QT_CONFIG(xcb)
namespace {

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

}  // namespace
#endif

void showTitleAsIs(QWidget& window) {
#if QT_CONFIG(xcb)
  // Other platforms (offscreen among them) may offer an X11 connection of
  // their own; only the X11 one shows the window through it.
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (QGuiApplication::platformName() != "xcb" || !x11 || !x11->connection()) return;
  xcb_connection_t* connection = x11->connection();
  const auto id = static_cast<xcb_window_t>(window.winId());
  const QByteArray title = window.windowTitle().toUtf8();
  const xcb_atom_t utf8 = atomNamed(connection, "UTF8_STRING");
  // The name the window manager shows, and the older one it falls back on.
  for (xcb_atom_t name : {atomNamed(connection, "_NET_WM_NAME"), xcb_atom_t(XCB_ATOM_WM_NAME)}) {
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, name, utf8, 8, static_cast<uint32_t>(title.size()),
                        title.constData());
  }
  xcb_flush(connection);
#else
  (void)window;
#endif
}

}  // namespace platform
