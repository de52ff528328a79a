/*
 * Supplies an empty body, so callers need no platform test.
 */
#include "platform/standard_input.h"

namespace platform {

void MakeStandardInputBinary() {}

}  // namespace platform
