#include "app_launcher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace hibinote {

ELaunch CAppLauncher::Launch(const CLaunchRequest& request) const {
  const QFileInfo info(request.m_strPath);
  if (!info.exists()) return ELaunch::NotFound;
  if (info.isFile() && info.isExecutable()) {
    // The parameters are split as a command line would be, quotes honoured,
    // and handed over as separate arguments.
    const QStringList args = QProcess::splitCommand(request.m_strParams);
    const bool started = m_fnStartProgram ? m_fnStartProgram(info.absoluteFilePath(), args)
                                          : QProcess::startDetached(info.absoluteFilePath(), args);
    return started ? ELaunch::Started : ELaunch::Failed;
  }
  // A document or folder: the desktop's "open"; it takes no parameters.
  const bool opened = m_fnOpenDocument
                          ? m_fnOpenDocument(info.absoluteFilePath())
                          : QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
  return opened ? ELaunch::Started : ELaunch::Failed;
}

}  // namespace hibinote
