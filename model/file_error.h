#pragma once
// Errors of reading and writing schedule files, returned as values.
// The user-facing texts live in resources/file_messages.h; FileMessage
// picks the one for an error kind.

#include <string>
#include <string_view>

namespace hibinote {

enum class EFileError {
  None,
  EndOfFile,  // the body ends early (also an empty file)
  BadClass,   // unknown or unexpected class, null or shared item
  BadSchema,  // a class written with another schema number
  BadIndex,   // an index never handed out, or past the format's limit
  NotFound,   // file or a folder of its path does not exist
  AccessDeniedRead,
  AccessDeniedWrite,
  DiskFull,      // no space, quota or file-size limit
  ReadFault,     // other read error
  WriteFault,    // other write error
  OpenFailed,    // any other failure while opening or reading
  CreateFailed,  // any other failure while creating the file to save
  SaveFailed,    // any other failure while writing (e.g. text too long)
  OutOfMemory,   // memory ran out while reading or writing
  IsLink,        // a symbolic link where a file of the programs' own belongs
  NotRegular,    // a folder, pipe, device or socket where a file belongs
};

struct [[nodiscard]] CFileResult {
  EFileError m_eError = EFileError::None;
  int m_nErrno = 0;       // the system's error number where one caused it
  std::string m_strPath;  // the file's path as given

  bool Ok() const { return m_eError == EFileError::None; }
};

// True for the four errors that mean the body is damaged.
bool IsFormatError(EFileError error);

const char* FileErrorName(EFileError error);

// The message text of an error kind (UTF-8, %1 for the path), and the
// message with every %1 replaced by the path.
const char* FileMessageTemplate(EFileError error);
std::string FormatFileMessage(EFileError error, std::string_view path);

// Why a file could not be read or written, short enough to go in
// parentheses after another message: what stands there for the two odd
// kinds, the system's text of the error number otherwise.
std::string FileErrorReason(const CFileResult& result);

}  // namespace hibinote
