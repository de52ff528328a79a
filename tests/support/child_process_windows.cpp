/*
 * Runs a child program with its standard input and output on two anonymous pipes, and bounds reads
 * and waits by a deadline. A successful start stores the process handle and the parent's pipe ends
 * as integers; a failed one stores only startError_. The process handle stays open until the
 * destructor, so waits and CPU times still work after the child has ended. Fill moves output into
 * buffer_, and WaitForExit keeps the exit code in status_ once reaped_ is set.
 */
#include "support/child_process.h"

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <mutex>
#include <thread>

#include "support/windows_command_line.h"

namespace {

HANDLE AsHandle(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }
std::intptr_t FromHandle(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const StartGate& gate) {
  using windows_command_line::Outcome;
  // The child's pipe ends are inheritable from their creation until they are closed below. Another
  // start holding the same lock cannot run in between and pass them to its own child, which would
  // keep the pipes open.
  std::lock_guard<std::mutex> lock(windows_command_line::CreationLock());
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE inputRead = nullptr, inputWrite = nullptr, outputRead = nullptr, outputWrite = nullptr, errors = nullptr;
  std::optional<StartFailure> failure = MakeForStart(
      gate, "CreatePipe", [&] { return Outcome(CreatePipe(&inputRead, &inputWrite, &inherit, 0)); });
  if (!failure)
    failure = MakeForStart(gate, "CreatePipe",
                           [&] { return Outcome(CreatePipe(&outputRead, &outputWrite, &inherit, 0)); });
  PROCESS_INFORMATION info{};
  if (!failure) {
    // The parent's ends stay with the parent.
    SetHandleInformation(inputWrite, HANDLE_FLAG_INHERIT, 0);
    // If the child inherited inputWrite, it would hold a writer to its own input and never see
    // that input end.
    SetHandleInformation(outputRead, HANDLE_FLAG_INHERIT, 0);
    // Makes an inheritable copy of this process's standard error, so the child writes its errors
    // to the same place whether or not the original can be inherited.
    DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_ERROR_HANDLE), GetCurrentProcess(), &errors, 0, TRUE,
                    DUPLICATE_SAME_ACCESS);
    failure = MakeForStart(gate, "CreateProcessA", [&] {
      return Outcome(windows_command_line::StartChild(program, arguments, inputRead, outputWrite, errors, info));
    });
  }
  // The parent lets go of the child's ends whether or not it started, and of its own
  // ends too when it did not.
  for (const HANDLE handle : {inputRead, outputWrite, errors})
    if (handle) CloseHandle(handle);
  if (failure) {
    for (const HANDLE handle : {inputWrite, outputRead})
      if (handle) CloseHandle(handle);
    startError_ = StartFailureText(program, *failure);
    return;
  }
  // Only the process handle is needed from here on; closing the thread's handle does not affect
  // the running thread.
  CloseHandle(info.hThread);
  id_ = static_cast<std::int64_t>(info.dwProcessId);
  process_ = FromHandle(info.hProcess);
  toChild_ = FromHandle(inputWrite);
  fromChild_ = FromHandle(outputRead);
}

ChildProcess::~ChildProcess() {
  CloseInput();
  if (process_ != 0) {
    if (!reaped_) {
      // Ending is asynchronous: wait (bounded) so that the child's files are let go.
      TerminateProcess(AsHandle(process_), 1);
      WaitForSingleObject(AsHandle(process_), 30000);
    }
    CloseHandle(AsHandle(process_));
  }
  if (fromChild_ != -1) CloseHandle(AsHandle(fromChild_));
}

void ChildProcess::SendRaw(std::string_view text) {
  while (toChild_ != -1 && !text.empty()) {
    DWORD written = 0;
    // WriteFile takes a 32-bit size, so a long text goes out in pieces of at most 1 MiB: 2.5 MiB
    // needs at least three writes.
    const DWORD size = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1 << 20));
    if (!WriteFile(AsHandle(toChild_), text.data(), size, &written, nullptr)) return;  // the reads will tell
    text.remove_prefix(written);
  }
}

void ChildProcess::CloseInput() {
  if (toChild_ != -1) CloseHandle(AsHandle(toChild_));
  toChild_ = -1;
}

bool ChildProcess::Fill(Clock::time_point deadline) {
  // Anonymous pipes have no waiting with a deadline: look, and sleep briefly.
  while (buffer_.find('\n') == std::string::npos && !outputEnded_) {
    if (fromChild_ == -1) {
      outputEnded_ = true;
      break;
    }
    DWORD available = 0;
    // Peeking takes nothing from the pipe and returns at once, where ReadFile on an empty pipe
    // would block past the deadline.
    if (!PeekNamedPipe(AsHandle(fromChild_), nullptr, 0, nullptr, &available, nullptr)) {
      outputEnded_ = true;  // every writer has gone and nothing is left
      break;
    }
    if (available == 0) {
      // Checked only when nothing is there, so output already waiting is still read after the
      // deadline, even with a timeout of 0.
      if (Clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    char chunk[4096];
    DWORD got = 0;
    // Asks for no more than the peek reported, so this read does not have to wait for more output.
    if (!ReadFile(AsHandle(fromChild_), chunk, std::min<DWORD>(available, sizeof chunk), &got, nullptr) || got == 0) {
      outputEnded_ = true;
      break;
    }
    // The search below covers the whole buffer, so a CR LF split between two reads is joined as
    // well: "ab\r" followed by "\ncd" becomes "ab\ncd".
    buffer_.append(chunk, got);
    // The child's C runtime ends lines with CR LF; the tests read the lines.
    for (std::size_t at = buffer_.find("\r\n"); at != std::string::npos; at = buffer_.find("\r\n", at))
      buffer_.erase(at, 1);
  }
  return true;
}

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
  if (process_ == 0) return std::nullopt;
  if (!reaped_) {
    // INFINITE would mean no deadline at all, so the longest wait stops one short of it; a
    // negative timeout becomes 0, a single look.
    const auto ms = std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, INFINITE - 1);
    const DWORD waited = WaitForSingleObject(AsHandle(process_), static_cast<DWORD>(ms));
    if (waited != WAIT_OBJECT_0) return std::nullopt;
    // The code is read only after the wait has succeeded, because a running process reports
    // STILL_ACTIVE (259), which a program could also return itself.
    DWORD code = 0;
    if (!GetExitCodeProcess(AsHandle(process_), &code)) return std::nullopt;
    reaped_ = true;
    // A code such as 0xC0000005 turns negative as an int, which is why the test below casts it
    // back to unsigned.
    status_ = static_cast<int>(code);
  }
  // Exception codes (an access violation is 0xC0000005) say the program crashed.
  if (static_cast<DWORD>(status_) >= 0xC0000000u) return std::nullopt;
  return status_;
}

int ChildProcess::ThreadCount() const {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  THREADENTRY32 entry;
  // Thread32First fails unless dwSize is set beforehand.
  entry.dwSize = sizeof entry;
  // The snapshot holds the threads of the whole system, so the child's are picked out by their
  // owner.
  int count = 0;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
    if (entry.th32OwnerProcessID == static_cast<DWORD>(id_)) ++count;
  CloseHandle(snapshot);
  return count;
}

long long ChildProcess::CpuMs() const {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(AsHandle(process_), &created, &exited, &kernel, &user)) return -1;
  // Joins the two 32-bit halves of a time counted in units of 100 ns, of which 10000 make a
  // millisecond: 156250 kernel and 312500 user units give 46 ms.
  const auto hundredNs = [](const FILETIME& t) {
    return static_cast<long long>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
  };
  return (hundredNs(kernel) + hundredNs(user)) / 10000;
}
