#pragma once

#include <functional>
#include <optional>
#include <string>

// Why a child process could not be started: the system call that made something the
// start needs (a pipe, a file, the process) and failed, with the system's code for
// it (GetLastError on Windows, errno elsewhere).
struct StartFailure {
  std::string call;
  long code = 0;
};

// "could not start PROGRAM: CALL failed with error CODE"
std::string StartFailureText(const std::string& program, const StartFailure& failure);

// Asked before each such call with the call's name; a failure it gives stands for the
// call's, which is then not made. The support library's tests stand in with one for a
// system that refuses a call; none: the system alone decides.
using StartGate = std::function<std::optional<StartFailure>(const char* call)>;

// Makes one such call unless the gate refuses it. `call` makes it and gives 0, or the
// system's code when it fails (read at once, before anything can overwrite it).
template <class Call>
std::optional<StartFailure> MakeForStart(const StartGate& gate, const char* name, Call&& call) {
  if (gate) {
    if (std::optional<StartFailure> refused = gate(name)) return refused;
  }
  if (const long code = static_cast<long>(call())) return StartFailure{name, code};
  return std::nullopt;
}
