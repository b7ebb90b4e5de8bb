#pragma once
// The messages shown when a schedule file cannot be read or written, one
// per error kind; %1 stands for the file's path. Both the window program
// and the command-line tool show these texts (UTF-8 here).

#include <string>
#include <string_view>

#include "model/file_error.h"

namespace hibinote {

struct CFileMessage {
  EFileError m_eError;
  const char* m_pszText;
};

inline constexpr char kMsgBadFormat[] = "予期しないファイル フォーマットです。";
// Shown wherever memory runs out, by both programs; they then carry on or exit.
inline constexpr char kMsgOutOfMemory[] = "メモリが不足しています。";

inline constexpr CFileMessage kFileMessages[] = {
    {EFileError::EndOfFile, kMsgBadFormat},
    {EFileError::BadClass, kMsgBadFormat},
    {EFileError::BadSchema, kMsgBadFormat},
    {EFileError::BadIndex, kMsgBadFormat},
    {EFileError::NotFound,
     "%1\nこのファイルは見つかりません。\nパスとファイル名が正しいことを確認してから設定してください。"},
    {EFileError::AccessDeniedRead, "他のマシンがオープンしたため、%1 から読み込むことができません。"},
    {EFileError::AccessDeniedWrite,
     "他のマシンがオープンしたか又は書き込み禁止のため、%1 へ書き込むことができません。"},
    {EFileError::DiskFull, "デスティネーション ディスクはいっぱいです。"},
    {EFileError::ReadFault, "%1 から読み込み中に予期しないエラーが発生しました。"},
    {EFileError::WriteFault, "%1 へ書き込み中に予期しないエラーが発生しました。"},
    {EFileError::OpenFailed, "ドキュメントのオープンに失敗しました。"},
    {EFileError::CreateFailed, "無効なファイル名です。"},
    {EFileError::SaveFailed, "ドキュメントの保存に失敗しました。"},
    {EFileError::OutOfMemory, kMsgOutOfMemory},
};

inline const char* FileMessageTemplate(EFileError error) {
  for (const CFileMessage& message : kFileMessages) {
    if (message.m_eError == error) return message.m_pszText;
  }
  return "";
}

// The message with every %1 replaced by the path (UTF-8).
inline std::string FormatFileMessage(EFileError error, std::string_view path) {
  std::string text = FileMessageTemplate(error);
  for (size_t at = text.find("%1"); at != std::string::npos; at = text.find("%1", at + path.size())) {
    text.replace(at, 2, path);
  }
  return text;
}

inline constexpr char kMsgPasswordError[] = "パスワード入力エラー";

}  // namespace hibinote
