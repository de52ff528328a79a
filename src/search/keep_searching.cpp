/*
 * Defines the one flag shared by all search threads, initially false.
 */
#include "search/keep_searching.h"

std::atomic<bool> KeepSearching{false};
