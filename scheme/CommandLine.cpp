/*
 * Picks the program's first non-empty argument and tests it for the option.
 */
#include "scheme/CommandLine.h"

std::string firstArgument(const std::vector<std::string_view>& arguments) {
  for (size_t i = 1; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    if (argument.empty()) continue;
    // The length check keeps a lone quote, both front and back, whole.
    if (argument.size() >= 2 && argument.front() == '"' && argument.back() == '"') {
      argument = argument.substr(1, argument.size() - 2);
    }
    return std::string(argument);
  }
  return {};
}

bool asksForInformation(std::string_view argument) { return argument == "/ih"; }
