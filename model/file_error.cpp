#include "file_error.h"

namespace hibinote {

bool IsFormatError(EFileError error) {
  return error == EFileError::EndOfFile || error == EFileError::BadClass ||
         error == EFileError::BadSchema || error == EFileError::BadIndex;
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
  }
  return "unknown";
}

}  // namespace hibinote
