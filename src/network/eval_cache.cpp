/*
 * Allocates the table's block on the heap, with each entry at its default values.
 */
#include "network/eval_cache.h"

EvalCacheTable::EvalCacheTable() : Entries(std::make_unique<EvalCacheEntry[]>(Size)) {}

EvalCacheTable::~EvalCacheTable() = default;
