#pragma once
// Reading, writing and listing real files in tests.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "test_util.h"

namespace hibinote::test {

inline void WriteRaw(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  ASSERT_TRUE(out) << path;
  ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

inline std::string ReadRaw(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return "";
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Compares a file with the bytes it should hold, reporting sizes and the
// first difference instead of both contents.
inline ::testing::AssertionResult HasBytes(const std::string& path, const std::string& expected) {
  const std::string actual = ReadRaw(path);
  if (actual == expected) return ::testing::AssertionSuccess();
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  return ::testing::AssertionFailure() << path << " holds " << actual.size() << " bytes, expected "
                                       << expected.size() << "; first difference at offset " << at;
}

// The names in a folder, sorted.
inline std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The files of a fuzzer's regression folder, sorted; "README" among them
// only when withReadme.
inline std::vector<std::filesystem::path> RegressionFiles(const std::string& folder, bool withReadme) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.is_regular_file() && (withReadme || entry.path().filename() != "README"))
      files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// A replayed file's name as a test name: letters and digits kept, '_' for the rest.
inline std::string RegressionCaseName(const std::filesystem::path& file) {
  std::string name = file.filename().string();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

// Runs fn in a forked child whose address space is limited to limitBytes,
// so that a load that builds too much fails there instead of taking the
// machine's memory. Returns the child's wait status.
inline int RunWithMemoryLimit(size_t limitBytes, const std::function<int()>& fn) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const struct rlimit limit { limitBytes, limitBytes };
    if (::setrlimit(RLIMIT_AS, &limit) != 0) _exit(98);
    _exit(fn());
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return pid < 0 ? -1 : status;
}

// A small file that asks for a lot: `items` items (at most 5459) whose
// five history lists all refer back to the first item's year list of
// `texts` texts of `length` bytes each. Loaded naively it builds
// items * 5 * texts * length bytes.
inline std::string SharedListsFile(int items, int texts, size_t length) {
  CBytes b;
  b.Str(".").NewClass("CObArray", 0).Word(static_cast<uint16_t>(items));
  const std::string text(length, 'x');
  for (int k = 0; k < items; ++k) {
    if (k == 0) {
      b.NewClass("CSceduleData", 1);
    } else {
      b.Word(0x8003);
    }
    for (int t = 0; t < 15; ++t) b.Str("");
    if (k == 0) {
      // Class 5, list 6; the item's other four lists refer to it.
      b.NewClass("CStringArray", 0).Word(static_cast<uint16_t>(texts));
      for (int t = 0; t < texts; ++t) b.Str(text);
      for (int l = 1; l < 5; ++l) b.Word(6);
    } else {
      for (int l = 0; l < 5; ++l) b.Word(6);
    }
    b.Str("").Str("").Word(0);
  }
  b.Str("FALSE").Str(" 7").Str(" 0").Str("");
  b.NewClass("CDWordArray", 0).Word(10);
  for (uint32_t color : {0x0000FFu, 0x800080u, 0x008000u, 0x800000u, 0u, 0xFFFFFFu, 0x800000u, 0xFFFFFFu,
                         0x800000u, 0x800000u}) {
    b.DWord(color);
  }
  b.Str("FALSE").NewClass("CListFont", 1);
  b.Word(0xFFF2).Word(0).Word(0).Word(0).Word(400).Bytes({0, 0, 0, 1, 0, 0, 0, 0});
  b.Str("FixedSys").Word(0).Str("shared").Str("");
  return b.str();
}

// An honest file that still needs much memory: `items` items, each with
// five history lists of `points` texts of `length` bytes, none shared.
inline std::string LongHistoriesFile(int items, int points, size_t length) {
  CBytes b;
  b.Str(".").NewClass("CObArray", 0).Word(static_cast<uint16_t>(items));
  const std::string text(length, '5');
  for (int k = 0; k < items; ++k) {
    if (k == 0) {
      b.NewClass("CSceduleData", 1);
    } else {
      b.Word(0x8003);
    }
    for (int t = 0; t < 15; ++t) b.Str("");
    for (int l = 0; l < 5; ++l) {
      if (k == 0 && l == 0) {
        b.NewClass("CStringArray", 0);
      } else {
        b.Word(0x8005);
      }
      b.Word(static_cast<uint16_t>(points));
      for (int p = 0; p < points; ++p) b.Str(text);
    }
    b.Str("").Str("").Word(0);
  }
  b.Str("FALSE").Str(" 7").Str(" 0").Str("");
  b.NewClass("CDWordArray", 0).Word(10);
  for (uint32_t color : {0x0000FFu, 0x800080u, 0x008000u, 0x800000u, 0u, 0xFFFFFFu, 0x800000u, 0xFFFFFFu,
                         0x800000u, 0x800000u}) {
    b.DWord(color);
  }
  b.Str("FALSE").NewClass("CListFont", 1);
  b.Word(0xFFF2).Word(0).Word(0).Word(0).Word(400).Bytes({0, 0, 0, 1, 0, 0, 0, 0});
  b.Str("FixedSys").Word(0).Str("long").Str("");
  return b.str();
}

}  // namespace hibinote::test
