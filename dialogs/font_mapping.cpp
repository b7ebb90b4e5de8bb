#include "dialogs/font_mapping.h"

namespace hibinote {

QString MapFaceName(const QString& faceName) {
  struct CMapping {
    const char* m_pszStored;
    const char* m_pszInstalled;
  };
  // Face names compare without regard to case, as the stored records do.
  static const CMapping kMappings[] = {
      {"ＭＳ ゴシック", "IPAGothic"},
      {"ＭＳ 明朝", "IPAMincho"},
      // A monospaced screen font: a monospaced family with Japanese glyphs.
      {"FixedSys", "IPAGothic"},
  };
  for (const CMapping& mapping : kMappings) {
    if (faceName.compare(QString::fromUtf8(mapping.m_pszStored), Qt::CaseInsensitive) == 0) {
      return QString::fromLatin1(mapping.m_pszInstalled);
    }
  }
  return faceName;
}

}  // namespace hibinote
