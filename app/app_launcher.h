#pragma once
// Starting an item's associated application: an executable file is run
// directly with the parameters as an argument list (never through a
// shell); anything else is opened with the desktop's default application.

#include <QString>
#include <functional>

namespace hibinote {

enum class ELaunch { Started, NotFound, Failed };

struct CLaunchRequest {
  QString m_strPath;
  QString m_strParams;
};

class CAppLauncher {
 public:
  ELaunch Launch(const CLaunchRequest& request) const;

  // Tests replace the starting itself (the decision is kept).
  std::function<bool(const QString& program, const QStringList& args)> m_fnStartProgram;
  std::function<bool(const QString& path)> m_fnOpenDocument;
};

}  // namespace hibinote
