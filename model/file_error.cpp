/*
 * Turns file error kinds into text: a fixed English name, a message with the path filled in, or a
 * short reason. FormatFileMessage builds on FileMessageTemplate, while FileErrorReason mostly
 * relies on the system's text for the stored error number. A new error kind needs a case in both
 * switches, or it falls through to their final returns.
 */
#include "file_error.h"

#include <cerrno>
#include <cstring>

#include "resources/file_messages.h"

namespace hibinote {

bool IsFormatError(EFileError error) {
  return error == EFileError::EndOfFile || error == EFileError::BadClass || error == EFileError::BadSchema ||
         error == EFileError::BadIndex;
}

const char* FileErrorName(EFileError error) {
  switch (error) {
    case EFileError::None: return "none";
    case EFileError::EndOfFile: return "end of file";
    case EFileError::BadClass: return "bad class";
    case EFileError::BadSchema: return "bad schema";
    case EFileError::BadIndex: return "bad index";
    case EFileError::NotFound: return "not found";
    case EFileError::AccessDeniedRead: return "access denied (read)";
    case EFileError::AccessDeniedWrite: return "access denied (write)";
    case EFileError::DiskFull: return "disk full";
    case EFileError::ReadFault: return "read fault";
    case EFileError::WriteFault: return "write fault";
    case EFileError::OpenFailed: return "open failed";
    case EFileError::CreateFailed: return "create failed";
    case EFileError::SaveFailed: return "save failed";
    case EFileError::OutOfMemory: return "out of memory";
    case EFileError::IsLink: return "symbolic link";
    case EFileError::NotRegular: return "not a regular file";
  }
  // Reached only by a value that matches no case above; the switch has no default, so compilers
  // can warn about an enumerator left out.
  return "unknown";
}

const char* FileMessageTemplate(EFileError error) {
  switch (error) {
    case EFileError::None: return "";
    // The four kinds IsFormatError accepts share one message; FileErrorName still tells them
    // apart.
    case EFileError::EndOfFile:
    case EFileError::BadClass:
    case EFileError::BadSchema:
    case EFileError::BadIndex: return kMsgBadFormat;
    case EFileError::NotFound: return kMsgNotFound;
    case EFileError::AccessDeniedRead: return kMsgAccessDeniedRead;
    case EFileError::AccessDeniedWrite: return kMsgAccessDeniedWrite;
    case EFileError::DiskFull: return kMsgDiskFull;
    case EFileError::ReadFault: return kMsgReadFault;
    case EFileError::WriteFault: return kMsgWriteFault;
    case EFileError::OpenFailed: return kMsgOpenFailed;
    case EFileError::CreateFailed: return kMsgCreateFailed;
    case EFileError::SaveFailed: return kMsgSaveFailed;
    case EFileError::OutOfMemory: return kMsgOutOfMemory;
    case EFileError::IsLink: return kMsgIsLink;
    case EFileError::NotRegular: return kMsgNotRegular;
  }
  return "";
}

std::string FormatFileMessage(EFileError error, std::string_view path) {
  std::string text = FileMessageTemplate(error);
  // The search resumes after the inserted path, so a "%1" inside the path itself is left alone.
  // With path "a%1" placed at 0, it continues at 3; resuming at 0 would find the path's own "%1"
  // and never end.
  for (size_t at = text.find("%1"); at != std::string::npos; at = text.find("%1", at + path.size())) {
    text.replace(at, 2, path);
  }
  return text;
}

std::string FileErrorReason(const CFileResult& result) {
  switch (result.m_eError) {
    case EFileError::IsLink: return kReasonIsLink;
    case EFileError::NotRegular: return kReasonNotRegular;
    // A result without an error number, 0, gets the text of EIO, because strerror(0) would
    // describe success. The text is copied into the returned string, so a later strerror call
    // cannot change it.
    default: return std::strerror(result.m_nErrno != 0 ? result.m_nErrno : EIO);
  }
}

}  // namespace hibinote
