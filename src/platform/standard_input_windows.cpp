/*
 * Switches the C runtime descriptor behind stdin to untranslated reads.
 */
#include "platform/standard_input.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace platform {

void MakeStandardInputBinary() { _setmode(_fileno(stdin), _O_BINARY); }

}  // namespace platform
