#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// An engine command line: a program and its arguments, separated by white space (no
// quoting). The program is found the way a shell finds it: a name with a '/' is a path,
// any other name is looked up in PATH. Nothing when the text is empty or the program is
// not an executable file.
std::optional<std::vector<std::string>> ResolveEngineCommand(std::string_view command);
