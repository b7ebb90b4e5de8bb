#include "reminder_state.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace hibinote {

namespace {

constexpr uint64_t kStateMaxBytes = uint64_t{4} << 20;

bool IsDayText(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

// Makes each missing folder of path's parent, private to the user.
void MakeParentFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return;
  }
}

}  // namespace

std::string IsoDayText(const CDate& day) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", day.m_nYear, day.m_nMonth, day.m_nDay);
  return buffer;
}

CFileResult CReminderState::Load(const std::string& path) {
  std::string text;
  CFileResult result = ReadWholeFile(path, text, kStateMaxBytes);
  if (result.m_eError == EFileError::NotFound) return CFileResult{};
  if (result.Ok()) Parse(text);
  return result;
}

CFileResult CReminderState::Save(const std::string& path) const {
  MakeParentFolders(path);
  return WriteFileAtomically(path, Text());
}

void CReminderState::Parse(std::string_view text) {
  m_strDay.clear();
  m_schedules.clear();
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.size() < 12 || line[10] != '\t' || !IsDayText(line.substr(0, 10))) continue;
    const std::string_view day = line.substr(0, 10);
    // The newest day wins; the lines of older ones are dropped.
    if (m_strDay.empty() || day > m_strDay) {
      m_strDay = std::string(day);
      m_schedules.clear();
    } else if (day != m_strDay) {
      continue;
    }
    m_schedules.emplace_back(line.substr(11));
  }
}

std::string CReminderState::Text() const {
  std::string text;
  for (const std::string& schedule : m_schedules)
    text.append(m_strDay).append("\t").append(schedule).append("\n");
  return text;
}

bool CReminderState::WasShown(const std::string& schedule, const CDate& day) const {
  return IsoDayText(day) == m_strDay &&
         std::find(m_schedules.begin(), m_schedules.end(), schedule) != m_schedules.end();
}

bool CReminderState::MarkShown(const std::string& schedule, const CDate& day) {
  if (schedule.empty() || schedule.find('\n') != std::string::npos) return false;
  const std::string text = IsoDayText(day);
  if (text != m_strDay) {
    m_strDay = text;
    m_schedules.clear();
  }
  if (std::find(m_schedules.begin(), m_schedules.end(), schedule) != m_schedules.end()) return false;
  m_schedules.push_back(schedule);
  return true;
}

std::string ReminderStatePath(const char* xdgStateHome, const char* home) {
  std::string base;
  if (xdgStateHome != nullptr && xdgStateHome[0] == '/') {
    base = xdgStateHome;
  } else if (home != nullptr && home[0] == '/') {
    base = std::string(home) + "/.local/state";
  } else {
    return std::string();
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/hibinote/reminders";
}

}  // namespace hibinote
