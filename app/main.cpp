// Corpulix: the consulting-room weight worksheet.
#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

// Qt aborts when no display can be opened; say so plainly instead.
bool HasDisplay() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform != nullptr && *platform != '\0') return true;  // offscreen, xcb... chosen by hand
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char* argv[]) {
  if (!HasDisplay()) {
    std::fprintf(stderr, "corpulix: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
    return 2;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral(" CORPULIX 4.0"));

  QWidget window(nullptr, Qt::FramelessWindowHint);
  window.setFixedSize(704, 529);
  window.move(window.screen()->availableGeometry().center() - window.rect().center());
  window.show();
  return app.exec();
}
