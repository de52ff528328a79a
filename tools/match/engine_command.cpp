/*
 * Splits an engine command into words and replaces the first with the path of an executable file,
 * so that the result can be run without another search.
 */
#include "tools/match/engine_command.h"

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Directories usually carry the execute bit too, so access alone would accept them; the
// regular-file test keeps them out.
bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

}  // namespace

std::optional<std::vector<std::string>> ResolveEngineCommand(std::string_view command) {
  std::vector<std::string> words = SplitWords(command);
  if (words.empty()) return std::nullopt;
  // A reference into words: assigning the found path to it changes the list that is returned, and
  // the arguments stay as they are.
  std::string& program = words[0];
  if (program.find('/') != std::string::npos) {
    if (!IsExecutableFile(program)) return std::nullopt;
    return words;
  }
  const char* path = std::getenv("PATH");
  const std::string_view dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = dirs.find(':', start);
    const std::string_view dir =
        dirs.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // An empty PATH entry means the current directory, so "/bin::/usr/bin" also tries "./name"
    // between the two.
    std::string candidate(dir.empty() ? std::string_view(".") : dir);
    candidate += '/';
    candidate += program;
    if (IsExecutableFile(candidate)) {
      program = candidate;
      return words;
    }
    // Tested after the candidate, so the last directory is tried before giving up.
    if (end == std::string_view::npos) return std::nullopt;
    start = end + 1;
  }
}
