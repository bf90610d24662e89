// Corpulix: the consulting-room weight worksheet.
#include <cstdio>
#include <cstdlib>

#include "app/CorpulixApplication.h"
#include "app/Principal.h"
#include "app/Startup.h"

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
  TCorpulixApplication app(argc, argv);
  TProgramForms forms = CreateProgramForms(TFormatSettings::FromLocale());
  ShowMainForm(*forms.Form1);
  return app.exec();
}
