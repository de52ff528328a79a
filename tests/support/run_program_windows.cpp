/*
 * Runs a child program with its standard input and output redirected to two temporary files, and
 * returns its exit status and text. The input file is written first; under the creation lock the
 * files are opened, the child is started and the parent's handles are closed. After that come the
 * bounded wait, the exit code and the reading back of the output. A failed start or an overrun
 * adds a note to the output instead of throwing.
 */
#include "support/run_program.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>

#include "support/windows_command_line.h"

namespace {

// The program gets files, not pipes, so that neither side can block the other.
HANDLE OpenInherited(const std::filesystem::path& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileA(path.string().c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

RunResult RunProgram(const std::string& program, const std::string& input, const RunOptions& options) {
  RunResult result;
  if (!options.shellPrefix.empty()) {
    result.output = "no shell to run \"" + options.shellPrefix + "\" in on Windows";
    return result;
  }
  static std::atomic<int> counter{0};
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  // The process id separates test programs running at once, the counter separates threads and
  // calls within one.
  const std::string stem =
      "brevand_run_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(counter.fetch_add(1));
  const std::filesystem::path in = dir / (stem + ".in");
  const std::filesystem::path out = dir / (stem + ".out");
  // The unnamed stream closes at the end of this statement, so the input is flushed before the
  // child opens it.
  std::ofstream(in, std::ios::binary) << input;

  PROCESS_INFORMATION info{};
  std::optional<StartFailure> failure;
  {
    using windows_command_line::Outcome;
    std::lock_guard<std::mutex> lock(windows_command_line::CreationLock());
    HANDLE stdinFile = INVALID_HANDLE_VALUE, stdoutFile = INVALID_HANDLE_VALUE;
    failure = MakeForStart(options.startGate, "CreateFileA", [&] {
      stdinFile = OpenInherited(in, GENERIC_READ, OPEN_EXISTING);
      return Outcome(stdinFile != INVALID_HANDLE_VALUE);
    });
    if (!failure) {
      failure = MakeForStart(options.startGate, "CreateFileA", [&] {
        stdoutFile = OpenInherited(out, GENERIC_WRITE, CREATE_ALWAYS);
        return Outcome(stdoutFile != INVALID_HANDLE_VALUE);
      });
    }
    if (!failure) {
      // The output handle is passed twice: standard error lands in the same file as standard
      // output.
      failure = MakeForStart(options.startGate, "CreateProcessA", [&] {
        return Outcome(
            windows_command_line::StartChild(program, options.arguments, stdinFile, stdoutFile, stdoutFile, info));
      });
    }
    // Runs after a failed step too; a handle that was never opened still has its initial value and
    // is skipped.
    for (const HANDLE file : {stdinFile, stdoutFile})
      if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  }
  bool overran = false;
  if (!failure) {
    CloseHandle(info.hThread);
    // INFINITE itself would wait without end, so the longest wait is one below it; a negative
    // deadline becomes 0.
    const auto ms = std::clamp<std::chrono::milliseconds::rep>(options.deadline.count(), 0, INFINITE - 1);
    if (WaitForSingleObject(info.hProcess, static_cast<DWORD>(ms)) != WAIT_OBJECT_0) {
      overran = true;
      // Ending is asynchronous: wait (bounded) so that the output file is let go.
      TerminateProcess(info.hProcess, 1);
      WaitForSingleObject(info.hProcess, 30000);
    } else {
      DWORD code = 0;
      // Exception codes (an access violation is 0xC0000005) say the program crashed.
      if (GetExitCodeProcess(info.hProcess, &code) && code < 0xC0000000u) result.status = static_cast<int>(code);
    }
    CloseHandle(info.hProcess);
  }
  // If the start failed before this file was made, nothing opens and the text stays empty.
  std::ifstream file(out, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  file.close();
  // The program's C runtime ends lines with CR LF.
  result.output = text.str();
  // Each search resumes at the LF that moved into the CR's place, so one CR goes per line end:
  // "a\r\r\n" becomes "a\r\n".
  for (std::size_t at = result.output.find("\r\n"); at != std::string::npos; at = result.output.find("\r\n", at))
    result.output.erase(at, 1);
  if (failure) result.output.append("<").append(StartFailureText(program, *failure)).append(">\n");
  if (overran) result.output += OverranNote(options.deadline);
  std::error_code ignored;
  std::filesystem::remove(in, ignored);
  std::filesystem::remove(out, ignored);
  return result;
}

bool RunProgramHasShell() { return false; }
