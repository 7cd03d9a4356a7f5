#pragma once

// The program's only option is "/ih" as the first argument. The arguments
// arrive already split; an empty one (an empty pair of double quotes on the
// command line) only separates.

#include <string>
#include <string_view>
#include <vector>

// The first non-empty argument (arguments[0] is the program itself), with one
// pair of enclosing double quotes removed; empty when there is none.
std::string firstArgument(const std::vector<std::string_view>& arguments);

// Whether the first argument asks for the information box only: exactly
// "/ih", case-sensitive.
bool asksForInformation(std::string_view argument);
