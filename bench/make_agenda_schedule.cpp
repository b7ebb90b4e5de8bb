// Writes a schedule for timing the agenda: COUNT items dated around a day
// (60 days before to 120 after), Japanese titles of the length a real list
// has, a memo line each, histories of POINTS points a week apart (five
// unless told; 255 for a long history), both review modes.
//
// usage: hibinote_make_agenda_schedule FILE COUNT YYYY-MM-DD [POINTS]

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/agenda_schedule.h"

using namespace hibinote;

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: %s FILE COUNT YYYY-MM-DD [POINTS]\n", argv[0]);
    return 2;
  }
  const int count = std::atoi(argv[2]);
  const int points = argc == 5 ? std::atoi(argv[4]) : 5;
  CDate today{};
  if (count < 1 || count > CSceduleDoc::kMaxItems || points < 1 || points > 65535 ||
      std::sscanf(argv[3], "%d-%d-%d", &today.m_nYear, &today.m_nMonth, &today.m_nDay) != 3) {
    std::fprintf(stderr, "bad COUNT, day or POINTS\n");
    return 2;
  }
  CSceduleDoc doc;
  bench::FillAgendaSchedule(doc, count, today, points);
  const CFileResult saved = doc.Save(argv[1]);
  if (!saved.Ok()) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
