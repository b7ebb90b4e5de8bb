/*
 * Converts schedule fields to calendar values and back, in two ways. Priority, progress, deadline
 * and plain texts become values other calendar programs understand, which can lose detail: minutes
 * and percentages are rounded down to steps of five. The verbatim functions keep the stored bytes
 * exactly, by escaping each text and joining the results with slashes. TextIsCanonical tells
 * whether a text survives the plain way unchanged. The decoders for the trace and the checkpoint
 * change the item only after every field has been read, so a failed decode leaves it as it was.
 */
#include "field_mapping.h"

#include <algorithm>

#include "model/calendar.h"
#include "model/cp932.h"
#include "model/text_number.h"

namespace hibinote {

namespace {

// Letter i pairs with kPriorityNumbers[i], so the two must stay in step.
constexpr char kLetters[] = "ABCDEFG";

// Blanks, then decimal digits to the end; none for anything else.
std::optional<int> StrictNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  // Four digits at most, not counting leading blanks, keep the value within 9999 and the sum from
  // overflowing. " 7" gives 7, while a text of blanks alone gives none.
  if (i == text.size() || text.size() - i > 4) return std::nullopt;
  int value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// Leaves out the characters the verbatim form uses as marks: % for escapes, / between fields, a
// lone - for empty and a leading # for raw bytes. Adding one of them here would make encoded
// fields ambiguous.
bool IsSafeAscii(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
}

// Takes an unsigned char because a negative char would index before the start of kHex. A slash
// becomes %2F.
void AppendEscaped(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out.push_back('%');
  out.push_back(kHex[c >> 4]);
  out.push_back(kHex[c & 0xF]);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    // Both digits must be present: "%2F" passes with its last digit at i + 2, "%2" is refused.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = HexDigit(text[i + 1]);
    const int low = HexDigit(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return out;
}

}  // namespace

// ---- priority ----

// RFC 5545 reads 1-4 as high, 5 as medium and 6-9 as low: the middle
// letter D is 5, and A, D and G keep 1, 5 and 9 through a round trip.
constexpr int kPriorityNumbers[7] = {1, 2, 3, 5, 6, 7, 9};
// Undoes kPriorityNumbers for the seven numbers it uses. The two it skips join a neighbour: 4
// reads as C and goes out again as 3, 8 reads as G and goes out as 9.
constexpr char kPriorityOfNumber[] = "DABCCDEFGG";  // index 0 ... 9

// Gives 0, which PriorityDefined calls undefined, for anything but a single letter A to G.
int PriorityNumber(std::string_view letter) {
  if (letter.size() != 1) return 0;
  for (int i = 0; i < 7; ++i) {
    if (letter[0] == kLetters[i]) return kPriorityNumbers[i];
  }
  return 0;
}

// Both 0 and 12 give the default letter; PriorityDefined tells such a default from a number that
// was really given.
std::string PriorityLetter(int number) {
  if (number >= 1 && number <= 9) return std::string(1, kPriorityOfNumber[number]);
  return kDefaultPriority;
}

bool PriorityDefined(int number) { return number >= 1 && number <= 9; }

// ---- progress ----

CTodoProgress TodoProgress(std::string_view progress) {
  // The done mark is compared before any number is read, and it alone gives Completed. A number
  // clamped to 100 is still InProcess.
  if (progress == kProgressDone) return {100, ETodoStatus::Completed};
  const int percent = std::clamp(ReadNumber(progress), 0, 100);
  return {percent, percent == 0 ? ETodoStatus::NeedsAction : ETodoStatus::InProcess};
}

// Either a Completed status or 100 percent is enough for the done mark. Other statuses are not
// kept in the text: a cancelled entry at 40 percent is stored as plain 40.
std::string ProgressText(const CTodoProgress& progress) {
  if (progress.m_eStatus == ETodoStatus::Completed || progress.m_nPercent >= 100) return kProgressDone;
  const int percent = std::max(progress.m_nPercent, 0);
  // Rounds down to a step of five, so 47 becomes 45 and 99 becomes 95, never the done mark.
  return MonthDayListText(percent - percent % 5);
}

// ---- deadline ----

CDeadlineTexts DeadlineTexts(const CSceduleData& item) {
  // This order (year, month, day, AM/PM, hour, minute) is what the indexes 0 to 5 mean in the
  // functions below.
  return {item.m_strYear, item.m_strMonth, item.m_strDay, item.m_strAmPm, item.m_strHour, item.m_strMinute};
}

// Overwrites all six fields, so the empty texts DeadlineFromDue gives for no due date clear the
// deadline.
void SetDeadlineTexts(CSceduleData& item, const CDeadlineTexts& texts) {
  item.m_strYear = texts[0];
  item.m_strMonth = texts[1];
  item.m_strDay = texts[2];
  item.m_strAmPm = texts[3];
  item.m_strHour = texts[4];
  item.m_strMinute = texts[5];
}

// A bad date gives none, but a bad or missing time only leaves m_bHasTime unset, so the date still
// counts.
std::optional<CDue> DueFromDeadline(const CDeadlineTexts& texts) {
  const std::optional<int> year = StrictNumber(texts[0]);
  const std::optional<int> month = StrictNumber(texts[1]);
  const std::optional<int> day = StrictNumber(texts[2]);
  if (!year || !month || !day) return std::nullopt;
  CDue due;
  due.m_nYear = FullYear(*year);
  if (!InCenturyWindow(due.m_nYear) || *month < 1 || *month > 12 || *day < 1 || *day > 31) {
    return std::nullopt;
  }
  due.m_nMonth = *month;
  // A day up to 31 is accepted in any month and pulled back to the month's last day: June 31
  // becomes June 30.
  due.m_nDay = std::min(*day, DaysInMonth(due.m_nYear, due.m_nMonth));
  const std::optional<int> hour = StrictNumber(texts[4]);
  const std::optional<int> minute = StrictNumber(texts[5]);
  // The minute needs no lower check, since StrictNumber cannot give a negative number. 3 PM comes
  // out as 15.
  if ((texts[3] == "AM" || texts[3] == "PM") && hour && minute && *hour >= 1 && *hour <= 12 &&
      *minute <= 59) {
    due.m_bHasTime = true;
    // 12 AM is the first hour of the day, 12 PM is noon.
    due.m_nHour = *hour % 12 + (texts[3] == "PM" ? 12 : 0);
    due.m_nMinute = *minute;
  }
  return due;
}

CDeadlineTexts DeadlineFromDue(const std::optional<CDue>& due) {
  CDeadlineTexts texts;
  if (!due) return texts;
  texts[0] = YearListText(due->m_nYear);
  texts[1] = MonthDayListText(due->m_nMonth);
  texts[2] = MonthDayListText(due->m_nDay);
  if (due->m_bHasTime) {
    texts[3] = due->m_nHour < 12 ? "AM" : "PM";
    // Hours 0 and 12 both show as 12 and differ only in AM or PM; 13 becomes 1 PM.
    const int hour12 = due->m_nHour % 12 == 0 ? 12 : due->m_nHour % 12;
    texts[4] = MonthDayListText(hour12);
    // Rounds down to five minutes and pads to two digits: 47 gives "45" and 7 gives "05".
    const int minute = due->m_nMinute - due->m_nMinute % 5;
    texts[5] = (minute < 10 ? "0" : "") + std::to_string(minute);
  }
  return texts;
}

// ---- texts ----

std::string CalendarText(std::string_view cp932) {
  const std::string unicode = Cp932ToUtf8Lossy(cp932);
  std::string text;
  text.reserve(unicode.size());
  for (size_t i = 0; i < unicode.size(); ++i) {
    if (unicode[i] == '\r') {
      text.push_back('\n');
      // Skips the LF of a CR LF pair, which would otherwise count as a second line break.
      if (i + 1 < unicode.size() && unicode[i + 1] == '\n') ++i;
    } else {
      text.push_back(unicode[i]);
    }
  }
  return text;
}

// In a memo, "a\rb\nc" becomes "a\r\nb\r\nc"; a pair that is already CR LF stays one break.
std::string StoredLineBreaks(std::string_view utf8, bool memo) {
  std::string text;
  text.reserve(utf8.size() + 8);
  for (size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
      text += memo ? "\r\n" : "\n";
    } else {
      text.push_back(c);
    }
  }
  return text;
}

// Succeeds only if the converted bytes decode to the same text again. Otherwise m_strBadChar holds
// the first character that failed, for a message.
CTextBack StoredText(std::string_view utf8, bool memo) {
  const std::string text = StoredLineBreaks(utf8, memo);
  CTextBack back;
  CCodecResult converted = Utf8ToCp932(text);
  if (converted.m_bOk) {
    const std::string again = Cp932ToUtf8(converted.m_strText).m_strText;
    if (again == text) {
      back.m_strCp932 = std::move(converted.m_strText);
      return back;
    }
    // A character the codec takes into the code of another (〜 into that
    // of ～) is one CP932 cannot hold.
    size_t at = 0;
    while (at + 1 < text.size() && at < again.size() && text[at] == again[at]) ++at;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    // The first differing character takes the place of a codec failure, so the code below serves
    // both cases. The step back to its lead byte matters when two characters share their first
    // bytes.
    converted.m_nErrorOffset = at;
  }
  back.m_bOk = false;
  // The whole UTF-8 sequence that starts at the failing byte.
  size_t end = converted.m_nErrorOffset + 1;
  while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  back.m_strBadChar = text.substr(converted.m_nErrorOffset, end - converted.m_nErrorOffset);
  // Bytes that are no UTF-8 at all are shown as the replacement character.
  const auto lead = static_cast<unsigned char>(back.m_strBadChar[0]);
  // Compares the length the lead byte promises with the bytes found. A stray continuation byte
  // promises 0 and a cut sequence has too few, so neither matches and both are shown as U+FFFD.
  const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length != back.m_strBadChar.size()) back.m_strBadChar = "\xEF\xBF\xBD";
  return back;
}

bool TextIsCanonical(std::string_view cp932, bool memo) {
  const std::string text = CalendarText(cp932);
  // Most calendar readers give back no more than AsRead of a value.
  if (AsRead(text) != text) return false;
  // Compares bytes, so a memo holding a lone LF is not canonical: it would come back as CR LF.
  // Damaged bytes fail too, because CP932 has no code for U+FFFD.
  const CTextBack back = StoredText(text, memo);
  return back.m_bOk && back.m_strCp932 == cp932;
}

// Works byte by byte, which cannot split a character because multi-byte UTF-8 uses only bytes from
// 0x80 up. CR is dropped as well, so a lone CR joins two lines unless CalendarText has turned it
// into LF first.
std::string WithoutControls(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (const char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 && c != '\n' && c != '\t') || b == 0x7F) continue;
    out.push_back(c);
  }
  return out;
}

// Controls go first, so blanks behind one are trimmed too. Line breaks are not trimmed, and a text
// of blanks alone becomes empty.
std::string AsRead(std::string_view utf8) {
  const std::string out = WithoutControls(utf8);
  const size_t first = out.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  const size_t last = out.find_last_not_of(" \t");
  return out.substr(first, last - first + 1);
}

std::string TextAsRead(std::string_view cp932) { return AsRead(CalendarText(cp932)); }

// ---- verbatim fields ----

std::string EncodeField(std::string_view cp932) {
  // A stored "-" is escaped to %2D, so the bare mark can only mean empty.
  if (cp932.empty()) return "-";
  std::string out;
  bool damaged = false;
  const std::string unicode = Cp932ToUtf8Lossy(cp932, &damaged);
  const CCodecResult back = Utf8ToCp932(unicode);
  // The readable form is used only if it leads back to the very same bytes. CP932 has several
  // codes for some characters, and a text using one the codec does not choose must take the raw
  // form.
  if (!damaged && back.m_bOk && back.m_strText == cp932) {
    for (const char c : unicode) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte >= 0x80 || IsSafeAscii(c)) {
        out.push_back(c);
      } else {
        AppendEscaped(out, byte);
      }
    }
    return out;
  }
  // Raw form: the CP932 bytes themselves are escaped, so a lone byte 0x82 becomes #%82. A readable
  // text starting with # begins with %23 instead.
  out.push_back('#');
  for (const char c : cp932) {
    if (IsSafeAscii(c)) {
      out.push_back(c);
    } else {
      AppendEscaped(out, static_cast<unsigned char>(c));
    }
  }
  return out;
}

// Gives none for a broken escape or for text CP932 cannot hold. The raw form skips the codec and
// returns its bytes unchanged.
std::optional<std::string> DecodeField(std::string_view field) {
  if (field == "-" || field.empty()) return std::string();
  if (field[0] == '#') return Unescape(field.substr(1));
  const std::optional<std::string> unicode = Unescape(field);
  if (!unicode) return std::nullopt;
  CCodecResult stored = Utf8ToCp932(*unicode);
  if (!stored.m_bOk) return std::nullopt;
  return std::move(stored.m_strText);
}

// Does no escaping itself: fields must already be encoded, or a slash inside one would split it in
// SplitFields.
std::string JoinFields(const std::vector<std::string>& fields) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out.push_back('/');
    out += fields[i];
  }
  return out;
}

// Keeps empty fields, so "a//b" gives three and an empty value gives one. Callers can therefore
// check the exact count.
std::vector<std::string> SplitFields(std::string_view value) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t slash = value.find('/', start);
    fields.emplace_back(value.substr(start, slash == std::string_view::npos ? slash : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return fields;
}

std::vector<std::string> EncodeTrace(const CSceduleData& item) {
  const CTraceList lists[] = {item.m_pTraceYear(), item.m_pTraceMonth(), item.m_pTraceDay(),
                              item.m_pTracePlan(), item.m_pTraceActual()};
  size_t points = 0;
  // Runs to the longest list, so lists of unequal length survive: with three years and two
  // actuals, the third value has kAbsentField in its last place.
  for (const CTraceList& list : lists) points = std::max(points, list.size());
  std::vector<std::string> values;
  values.reserve(points);
  for (size_t p = 0; p < points; ++p) {
    std::vector<std::string> fields;
    for (const CTraceList& list : lists)
      fields.push_back(p < list.size() ? EncodeField(list[p]) : kAbsentField);
    values.push_back(JoinFields(fields));
  }
  return values;
}

bool DecodeTrace(const std::vector<std::string>& values, CSceduleData& item) {
  std::vector<std::string> read[5];
  bool ended[5] = {};
  // No values at all is valid and gives five empty lists.
  for (const std::string& value : values) {
    const std::vector<std::string> fields = SplitFields(value);
    if (fields.size() != 5) return false;
    for (size_t l = 0; l < 5; ++l) {
      if (fields[l] == kAbsentField) {
        ended[l] = true;
        continue;
      }
      // A list has no holes: an entry after its end is damage.
      if (ended[l]) return false;
      std::optional<std::string> text = DecodeField(fields[l]);
      if (!text) return false;
      read[l].push_back(std::move(*text));
    }
  }
  // Reached only when every value was good. The lists must stay in the order EncodeTrace writes
  // them.
  item.SetTraceLists(read[0], read[1], read[2], read[3], read[4]);
  return true;
}

std::string EncodeCheckpoint(const CSceduleData& item) {
  return JoinFields({EncodeField(item.m_strCheckYear), EncodeField(item.m_strCheckMonth),
                     EncodeField(item.m_strCheckDay), EncodeField(item.m_strCheckPlan)});
}

bool DecodeCheckpoint(std::string_view value, CSceduleData& item) {
  const std::vector<std::string> fields = SplitFields(value);
  if (fields.size() != 4) return false;
  std::optional<std::string> texts[4];
  for (size_t i = 0; i < 4; ++i) {
    texts[i] = DecodeField(fields[i]);
    if (!texts[i]) return false;
  }
  // Assigned only after all four texts have decoded, so a bad last field cannot leave a
  // half-changed checkpoint.
  item.m_strCheckYear = std::move(*texts[0]);
  item.m_strCheckMonth = std::move(*texts[1]);
  item.m_strCheckDay = std::move(*texts[2]);
  item.m_strCheckPlan = std::move(*texts[3]);
  return true;
}

}  // namespace hibinote
