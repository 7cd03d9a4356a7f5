// The window program: "/ih" as the first argument shows only the information
// box; "--version" prints the version and ends before any window exists, so
// a packager's check needs no display; anything else runs the scheme in the
// Qt window.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "BuildConfig.h"
#include "internet/CurlInternet.h"
#include "platform/qt/QtPlatform.h"
#include "scheme/CommandLine.h"
#include "scheme/ProgramRun.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> arguments(argv, argv + argc);
  std::string argument = firstArgument(arguments);
  if (argument == "--version") return std::puts("lootmine " LOOTMINE_VERSION) < 0 ? 1 : 0;

  platform::QtPlatform platform(argc, argv);
  if (asksForInformation(argument)) {
    showInformationBox(platform);
    return 0;
  }
  platform::CurlInternet internet;
  runScheme(platform, internet);
  return 0;
}
