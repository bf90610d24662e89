// Corpulix: the consulting-room weight worksheet. Without arguments it opens its window; with an
// action on the command line it computes, exports or prints without one.
#include <cstdio>

#include <QString>
#include <QStringList>

#include "app/CorpulixApplication.h"
#include "app/Principal.h"
#include "app/Startup.h"
#include "app/commandline/BatchActions.h"
#include "app/commandline/CommandLine.h"

namespace {

int RunWindow(int& argc, char* argv[], const TCommandLine& commandLine, const TFormatSettings& settings) {
  // The display is checked before the application is started, so a missing one ends in a line on
  // stderr and exit code 2, the code a usage error gives too.
  if (!HasDisplay()) {
    WriteUtf8(stderr, NoDisplayLine() + QLatin1Char('\n'));
    return 2;
  }
  std::unique_ptr<TCorpulixApplication> application = StartApplication(argc, argv);
  // Declared after the application, the forms are destroyed before it when this function returns;
  // Qt widgets must not outlive their application object.
  TProgramForms forms = CreateProgramForms(settings);
  forms.Form1->SetRegisterAddress(commandLine.Register.Address);
  ShowMainForm(*forms.Form1);
  return application->exec();
}

}  // namespace

int main(int argc, char* argv[]) {
  const TFormatSettings settings = TFormatSettings::FromLocale();
  const TCommandLine commandLine = ParseCommandLine(DecodeArguments(argc, argv));
  switch (commandLine.Kind) {
    case TCommandLine::ckHelp:
      WriteUtf8(stdout, HelpText(settings));
      return 0;
    case TCommandLine::ckVersion:
      WriteUtf8(stdout, VersionText());
      return 0;
    case TCommandLine::ckUsageError:
      WriteUtf8(stderr, commandLine.Error + QLatin1Char('\n') + UsageText());
      return 2;
    case TCommandLine::ckActions:
      return RunBatchActions(commandLine, settings, argc, argv);
    case TCommandLine::ckWindow:
      // The only case that leaves the switch: the others return their exit code without reaching
      // RunWindow.
      break;
  }
  return RunWindow(argc, argv, commandLine, settings);
}
