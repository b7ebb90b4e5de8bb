/*
 * Takes a file's identity and state with one stat call and compares two such snapshots; a failed
 * stat leaves the snapshot unknown, and unknown matches nothing, not even another unknown one.
 */
#include "file_stamp.h"

#include <sys/stat.h>

namespace hibinote {

CFileStamp CFileStamp::Of(const std::string& path) {
  CFileStamp stamp;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return stamp;
  stamp.m_bKnown = true;
  stamp.m_nDev = st.st_dev;
  stamp.m_nIno = st.st_ino;
  stamp.m_nSize = st.st_size;
  stamp.m_tMtime = st.st_mtim;
  return stamp;
}

bool CFileStamp::SameAs(const CFileStamp& other) const {
  return m_bKnown && other.m_bKnown && m_nDev == other.m_nDev && m_nIno == other.m_nIno &&
         m_nSize == other.m_nSize && m_tMtime.tv_sec == other.m_tMtime.tv_sec &&
         m_tMtime.tv_nsec == other.m_tMtime.tv_nsec;
}

}  // namespace hibinote
