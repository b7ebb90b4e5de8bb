/*
 * Remembers, for a single day, which schedules had a reminder shown and which had an error shown,
 * and stores that as NUL-ended records. Both lists belong to the one day in m_strDay, so whatever
 * changes the day empties both. Load feeds the file's text through Parse into Add, which filters
 * the records; MarkShown and MarkErrorShown go through Mark, and Save writes what Text builds.
 */
#include "reminder_state.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "state_folder.h"

namespace hibinote {

namespace {

constexpr uint64_t kStateMaxBytes = uint64_t{4} << 20;
constexpr std::string_view kShown = "shown";
constexpr std::string_view kError = "error";

// Checks the shape only, so "2024-99-99" passes. The fixed width is what matters: it lets Add
// compare days as plain strings.
bool IsDayText(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

}  // namespace

std::string IsoDayText(const CDate& day) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", day.m_nYear, day.m_nMonth, day.m_nDay);
  return buffer;
}

CFileResult CReminderState::Load(const std::string& path) {
  std::string text;
  CFileResult result = ReadSideFile(path, text, kStateMaxBytes);
  if (result.m_eError == EFileError::NotFound) return CFileResult{};
  if (result.Ok()) Parse(text);
  return result;
}

CFileResult CReminderState::Save(const std::string& path) const {
  const size_t slash = path.find_last_of('/');
  // Makes the parent folder first; a path directly under the root has none to make. The result is
  // not looked at here, the write below reports its own.
  if (slash != std::string::npos && slash > 0) MakePrivateFolders(path.substr(0, slash));
  return WriteSideFile(path, Text(), PrivateFileMode());
}

// Takes one record read from a file, in whatever order they come: after records for 2024-05-01,
// 2024-05-02 and 2024-05-01 again, only the second is kept.
void CReminderState::Add(std::string_view day, std::string_view kind, std::string_view schedule) {
  if (!IsDayText(day) || schedule.empty() || (kind != kShown && kind != kError)) return;
  // The newest day wins; the records of older ones are dropped.
  if (m_strDay.empty() || day > m_strDay) {
    m_strDay = std::string(day);
    m_schedules.clear();
    m_errors.clear();
  } else if (day != m_strDay) {
    return;
  }
  std::vector<std::string>& list = kind == kShown ? m_schedules : m_errors;
  if (std::find(list.begin(), list.end(), schedule) == list.end()) list.emplace_back(schedule);
}

void CReminderState::Parse(std::string_view text) {
  m_strDay.clear();
  m_schedules.clear();
  m_errors.clear();
  // No path holds a NUL: a file with one is of the form that ends each
  // record with it, one without is of the older form of lines.
  const bool records = text.find('\0') != std::string_view::npos;
  const char end = records ? '\0' : '\n';
  while (!text.empty()) {
    const size_t stop = text.find(end);
    const std::string_view record = text.substr(0, stop);
    text = stop == std::string_view::npos ? std::string_view() : text.substr(stop + 1);
    // Ten characters of day, the tab and at least one more make 12; the length test also keeps
    // record[10] in range.
    if (record.size() < 12 || record[10] != '\t') continue;
    const std::string_view rest = record.substr(11);
    if (!records) {
      Add(record.substr(0, 10), kShown, rest);
      continue;
    }
    const size_t tab = rest.find('\t');
    if (tab == std::string_view::npos) continue;
    // Splits at the first tab after the day's, so further tabs stay part of the path.
    Add(record.substr(0, 10), rest.substr(0, tab), rest.substr(tab + 1));
  }
}

std::string CReminderState::Text() const {
  std::string text;
  for (const auto& [kind, list] : {std::pair{kShown, &m_schedules}, std::pair{kError, &m_errors}}) {
    for (const std::string& schedule : *list) {
      // push_back adds the NUL as a character; append("\0") would see an empty string and add
      // nothing.
      text.append(m_strDay).append("\t").append(kind).append("\t").append(schedule).push_back('\0');
    }
  }
  return text;
}

bool CReminderState::WasShown(const std::string& schedule, const CDate& day) const {
  // With nothing recorded m_strDay is empty and matches no day's text.
  return IsoDayText(day) == m_strDay &&
         std::find(m_schedules.begin(), m_schedules.end(), schedule) != m_schedules.end();
}

bool CReminderState::WasErrorShown(const std::string& schedule, const CDate& day) const {
  return IsoDayText(day) == m_strDay &&
         std::find(m_errors.begin(), m_errors.end(), schedule) != m_errors.end();
}

bool CReminderState::Mark(std::vector<std::string>& list, const std::string& schedule, const CDate& day) {
  if (schedule.empty()) return false;
  const std::string text = IsoDayText(day);
  // Unlike Add, a different day takes over even when it is earlier, so a clock set back starts a
  // new record. list refers to one of the two members cleared here, so it is empty as well when
  // the search below runs.
  if (text != m_strDay) {
    m_strDay = text;
    m_schedules.clear();
    m_errors.clear();
  }
  if (std::find(list.begin(), list.end(), schedule) != list.end()) return false;
  list.push_back(schedule);
  return true;
}

bool CReminderState::MarkShown(const std::string& schedule, const CDate& day) {
  return Mark(m_schedules, schedule, day);
}

bool CReminderState::MarkErrorShown(const std::string& schedule, const CDate& day) {
  return Mark(m_errors, schedule, day);
}

std::string ReminderStatePath(const char* xdgStateHome, const char* home) {
  const std::string folder = StateFolder(xdgStateHome, home);
  return folder.empty() ? folder : folder + "/reminders";
}

}  // namespace hibinote
