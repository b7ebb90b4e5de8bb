#pragma once
// One running program per user and display: a program started while another
// runs hands its file to that one over a local socket and ends; the first
// opens it. The socket lives in a folder only the user can enter.

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace hibinote {

class CInstanceChannel : public QObject {
  Q_OBJECT

 public:
  enum class EStart {
    HandedOver,  // a running program took the request: end this one
    Serving,     // this program is the one that runs; requests arrive as openRequested
    Alone,       // no channel could be had safely: run without one
  };

  // socketPath: where the socket is; empty runs alone.
  explicit CInstanceChannel(QString socketPath, QObject* parent = nullptr);
  ~CInstanceChannel() override;

  // The socket of this user and display, in $XDG_RUNTIME_DIR when that is
  // the user's private folder, else in a private folder made under the
  // temporary folder; empty when neither is safe.
  static QString DefaultSocketPath();
  // Names the display this program shows on, in file-name characters.
  static QString DisplayKey();
  static QString DisplayKey(const QString& platform, const QString& x11Display,
                            const QString& waylandDisplay);
  static QString SocketPath(const QString& folder, const QString& displayKey);
  // The private folder for the socket, made when needed; empty when unsafe.
  static QString PrivateFolder();
  // The command line as the file to hand over: one file name, absolute
  // against this program's working folder; empty without arguments.
  static QString HandOverPath(const QStringList& args);

  // Hands path to the running program (empty: only bring it to the front),
  // or becomes the running program itself.
  EStart Start(const QString& path);
  const QString& Path() const { return m_strPath; }

 Q_SIGNALS:
  // A later program asks for path (empty: only to be brought to the front).
  void openRequested(const QString& path);

 private:
  enum class EHandOver { Taken, NotRunning, Stale, Unanswered };
  EHandOver TryHandOver(const QString& path);
  bool Listen();
  void OnNewConnection();
  void OnReadyRead(QLocalSocket* socket);

  QString m_strPath;
  QLocalServer* m_pServer = nullptr;
};

}  // namespace hibinote
