#include "support/system.h"

// Q: is no drive of the test machines.
std::vector<std::string> MissingFolders() { return {"Q:\\syzygy", "Q:"}; }

std::string MissingFolder() { return MissingFolders().front(); }

bool MakeFifo(const std::string&) { return false; }
