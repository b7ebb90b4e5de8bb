/*
 * Prints the completion forecast of one schedule item on standard output. The arguments are parsed
 * and checked in full before the file is opened, so a malformed date or index costs no load. The
 * document is then loaded, its password checked and the index compared with the item count, in
 * that order, since each step relies on the one before. The forecast text is converted from CP932
 * to UTF-8 last. Misuse returns what the usage callback gives; load and password failures return
 * 1.
 */
#include "predict_command.h"

#include <charconv>
#include <iostream>

#include "model/command_line.h"
#include "model/calendar.h"
#include "model/cp932.h"
#include "model/predict.h"
#include "model/schedule_doc.h"
#include "resources/file_messages.h"

namespace hibinote {

namespace {

// Leaves value untouched on failure. The digit check comes first because from_chars would accept a
// shorter number, such as "1" from "1x", and its result is not examined here.
bool ReadDigits(const std::string& text, size_t at, size_t count, int& value) {
  if (at + count > text.size()) return false;
  for (size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  std::from_chars(text.data() + at, text.data() + at + count, value);
  return true;
}

// "YYYY-MM-DD HH:MM" or "YYYY-MM-DD"; only the date takes part in the
// forecast, the time is checked so that a typing slip is not taken silently.
bool ParseNow(const std::string& text, CDate& date) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  // The length test keeps the fixed positions read below inside the text.
  if (text.size() != 10 && text.size() != 16) return false;
  if (!ReadDigits(text, 0, 4, year) || text[4] != '-' || !ReadDigits(text, 5, 2, month) || text[7] != '-' ||
      !ReadDigits(text, 8, 2, day)) {
    return false;
  }
  if (text.size() == 16 && (text[10] != ' ' || !ReadDigits(text, 11, 2, hour) || text[13] != ':' ||
                            !ReadDigits(text, 14, 2, minute) || hour > 23 || minute > 59)) {
    return false;
  }
  // The month is checked before DaysInMonth is asked about it; 2023-02-29 fails on the last test.
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
  date = {year, month, day};
  return true;
}

bool ParseIndex(const std::string& text, long& index) {
  // Nine digits, at most 999999999, fit a 32-bit long, so stol cannot throw.
  if (text.empty() || text.size() > 9) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  index = std::stol(text);
  return true;
}

}  // namespace

int RunPredict(const std::vector<std::string>& args, const std::function<int(const std::string&)>& usage) {
  bool passwordFromStdin = false;
  bool haveNow = false;
  CDate today;
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--password-stdin") {
      passwordFromStdin = true;
    } else if (arg == "--now") {
      if (i + 1 >= args.size()) return usage("'--now' needs a date and time \"YYYY-MM-DD HH:MM\"");
      // Steps over the value, so it is never taken for an option or operand. A repeated --now
      // overrides the earlier one.
      if (!ParseNow(args[++i], today)) {
        return usage("'--now' takes a date and time \"YYYY-MM-DD HH:MM\", not '" + args[i] + "'");
      }
      haveNow = true;
    } else if (!arg.empty() && arg[0] == '-') {
      // An index of "-1" ends here too, as an unknown option.
      return usage("unknown option '" + arg + "' for 'predict'");
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2) return usage("'predict' takes a FILE and an item INDEX");
  const std::string& path = positional[0];
  long index = 0;
  if (!ParseIndex(positional[1], index)) {
    return usage("the item INDEX must be a number from 0, not '" + positional[1] + "'");
  }

  CSceduleDoc doc;
  const CFileResult result = doc.Load(path);
  if (!result.Ok()) {
    std::cerr << FormatFileMessage(result.m_eError, result.m_strPath) << "\n";
    return 1;
  }
  if (!PasswordGiven(doc, passwordFromStdin)) {
    std::cerr << kMsgPasswordError << "\n";
    return 1;
  }
  // With 3 items, index 3 is refused with "0 to 2"; an empty schedule has its own wording, as the
  // range would read "0 to -1".
  if (index >= doc.ItemCount()) {
    const std::string range = doc.ItemCount() == 0
                                  ? "it has no items"
                                  : "it has " + std::to_string(doc.ItemCount()) + " items, 0 to " +
                                        std::to_string(doc.ItemCount() - 1);
    return usage("item INDEX " + std::to_string(index) + " is out of range: " + range);
  }
  if (!haveNow) today = CSystemClock().Today();
  const CPrediction prediction = PredictCompletion(&doc.Item(static_cast<int>(index)), today);
  bool damaged = false;
  const std::string text = Cp932ToUtf8Lossy(prediction.m_strText, &damaged);
  if (damaged) {
    std::cerr << "hibinote-cli: warning: item " << index
              << " holds bytes that are not CP932; shown as U+FFFD\n";
  }
  std::cout << text << "\n";
  return std::cout.good() ? 0 : 1;
}

}  // namespace hibinote
