#pragma once
// A 64-bit digest of everything an item holds (its texts, review mode,
// history and identity), so that a sync can tell whether an item changed
// since it last saw it without keeping a copy of it.

#include <cstdint>

#include "schedule_data.h"

namespace hibinote {

uint64_t ItemDigest(const CSceduleData& item);

}  // namespace hibinote
