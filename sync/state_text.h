#pragma once
// The line format the sync's own files share: tab-separated fields, each
// escaped so that no byte can break a line or a field, and an item as
// fields (its texts, review mode and history lists).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/schedule_data.h"

namespace hibinote {

// A byte that could break a line or a field is written as %XX.
std::string Escape(const std::string& text);
bool Unescape(const std::string& text, std::string& out);
std::vector<std::string> Split(const std::string& line);

uint64_t Fnv(const std::string& text);
std::string Hex(uint64_t value);

// An item's texts, review mode and history lists, as tab-separated fields;
// ParseBase reads them from f[first] on, which must be the line's last.
std::string FormatBase(const CSceduleData& item);
bool ParseBase(const std::vector<std::string>& f, size_t first, CSceduleData& item);

}  // namespace hibinote
