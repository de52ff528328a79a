#pragma once

namespace platform {

// Puts standard input in binary mode before anything reads it. Windows' C runtime reads
// it as text, where the byte 0x1A ends the input and every later command is lost; the
// command loop takes a carriage return for a blank, so text mode buys nothing. Other
// systems read bytes as they are.
void MakeStandardInputBinary();

}  // namespace platform
