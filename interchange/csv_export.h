#pragma once
// A schedule as CSV for spreadsheets (RFC 4180: CR LF between records,
// fields quoted where they hold a comma, a quote or a line break), UTF-8
// with a header row. The columns are the fields of the calendar export.

#include <string>

#include "model/schedule_doc.h"

namespace hibinote {

// The header row's column names, in order.
extern const char* const kCsvColumns[14];

// damaged, when given, tells whether a text held bytes that are not CP932
// (written as U+FFFD).
std::string ExportCsv(const CSceduleDoc& doc, bool* damaged = nullptr);

}  // namespace hibinote
