#pragma once
// A schedule as CSV for spreadsheets (RFC 4180: CR LF between records,
// fields quoted where they hold a comma, a quote or a line break) with a
// header row. The columns are the fields of the calendar export. UTF-8
// starts with a byte-order mark, so that a spreadsheet set for Japanese
// reads it as UTF-8; CP932 is for older spreadsheet programs and writes
// the stored texts as they are. A cell that a spreadsheet would take for
// a formula (one starting with =, +, -, @, a tab or a CR) gets a leading
// apostrophe, as OWASP advises against formula injection.

#include <string>

#include "model/file_io.h"
#include "model/schedule_doc.h"

namespace hibinote {

// The header row's column names, in order.
extern const char* const kCsvColumns[14];

enum class ECsvEncoding { Utf8WithBom, Cp932 };

// The cell as written: with an apostrophe before a formula's first character.
std::string CsvCellText(std::string text);

// damaged, when given, tells whether a text held bytes that are not CP932
// (written as U+FFFD in UTF-8). The file is handed to write a row at a
// time, as it is made.
void ExportCsv(const CSceduleDoc& doc, bool* damaged, ECsvEncoding encoding, const FnWriteBytes& write);
// The same as one text.
std::string ExportCsv(const CSceduleDoc& doc, bool* damaged = nullptr,
                      ECsvEncoding encoding = ECsvEncoding::Utf8WithBom);

}  // namespace hibinote
