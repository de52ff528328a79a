#pragma once

// What the Windows implementations of ChildProcess and RunProgram share: the
// command line of a child, its start, and the lock under which children are made.

#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

namespace windows_command_line {

// One argument quoted as the C runtime of the child splits its command line:
// backslashes are literal except before a quote, where they and the quote are
// escaped.
inline std::string Quote(const std::string& argument) {
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') backslashes = backslashes * 2 + 1;
    quoted.append(backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}

inline std::string CommandLine(const std::string& program, const std::vector<std::string>& arguments) {
  std::string line = Quote(program);
  for (const std::string& argument : arguments) {
    line += ' ';
    line += Quote(argument);
  }
  return line;
}

// What a call for a start came to, as MakeForStart takes it: 0 when it was made, else
// the system's code for the failure (never 0: the failure must not pass for a success).
inline long Outcome(bool made) {
  if (made) return 0;
  const DWORD code = GetLastError();
  return code != 0 ? static_cast<long>(code) : -1;
}

// Starts the program with the given inheritable handles as its standard input, output
// and error; false when it cannot be started. The caller holds CreationLock.
inline bool StartChild(const std::string& program, const std::vector<std::string>& arguments, HANDLE input,
                       HANDLE output, HANDLE errors, PROCESS_INFORMATION& info) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = errors;
  std::string commandLine = CommandLine(program, arguments);
  return CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info);
}

// A child inherits every inheritable handle of its parent: while one test thread
// holds the inheritable ends of its child's pipes, no other thread may start a
// child, or that child would keep those pipes open. Held from the making of the
// inheritable handles until they are closed in the parent.
inline std::mutex& CreationLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace windows_command_line
