// The window program: "/ih" as the first argument shows only the information
// box; anything else runs the scheme in the Qt window.

#include <string>
#include <string_view>
#include <vector>

#include "internet/CurlInternet.h"
#include "platform/qt/QtPlatform.h"
#include "scheme/CommandLine.h"
#include "scheme/ProgramRun.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> arguments(argv, argv + argc);
  std::string argument = firstArgument(arguments);

  platform::QtPlatform platform(argc, argv);
  if (asksForInformation(argument)) {
    showInformationBox(platform);
    return 0;
  }
  platform::CurlInternet internet;
  runScheme(platform, internet);
  return 0;
}
