#pragma once

#include <string>
#include <vector>

// A fresh folder under the system's temporary folder (or another) for one test,
// removed with its contents at the end of the scope. Portable: the tests run on
// Linux and, under Wine, on Windows.
class TempFolder {
 public:
  // Inside `base` when one is given.
  explicit TempFolder(const std::string& stem = "brevand", const std::string& base = "");
  // What cannot be removed in a few tries (Windows keeps a file that is still mapped or
  // open) is left behind and fails the test, naming it.
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Empty when no folder could be made.
  const std::string& path() const { return path_; }
  // The path of `name` inside the folder.
  std::string File(const std::string& name) const;

 private:
  std::string path_;
};

// Removes a folder with everything in it, with a bounded effort: a few passes over
// what is left, each entry tried once a pass. Returns what is still there.
std::vector<std::string> RemoveFolder(const std::string& path);
