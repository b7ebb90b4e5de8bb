#include "instance_channel.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QTimer>

namespace hibinote {

namespace {

constexpr quint32 kRequestMagic = 0x48424E31;  // "HBN1"
constexpr quint32 kAnswerMagic = 0x48424E41;   // "HBNA"
constexpr int kConnectMs = 1000;
constexpr int kAnswerMs = 5000;
// A request is one path; anything longer is not one of ours.
constexpr qint64 kMaxRequestBytes = 64 * 1024;

QByteArray Local(const QString& path) { return QFile::encodeName(path); }

// A folder this user owns and nobody else may enter, not a link.
bool IsPrivateFolder(const QString& path) {
  struct stat st {};
  if (lstat(Local(path).constData(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

// Holds an exclusive lock on a file beside the socket, so that two programs
// starting together never both find the socket stale and remove each
// other's. The lock goes with the process, so it is never left behind.
class CStartLock {
 public:
  explicit CStartLock(const QString& socketPath) {
    m_fd = open(Local(socketPath + ".lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd >= 0 && flock(m_fd, LOCK_EX) != 0) {
      close(m_fd);
      m_fd = -1;
    }
  }
  ~CStartLock() {
    if (m_fd >= 0) close(m_fd);  // releases the lock
  }
  CStartLock(const CStartLock&) = delete;
  CStartLock& operator=(const CStartLock&) = delete;
  bool Held() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};

}  // namespace

CInstanceChannel::CInstanceChannel(QString socketPath, QObject* parent)
    : QObject(parent), m_strPath(std::move(socketPath)) {}

CInstanceChannel::~CInstanceChannel() {
  // The socket file goes with the server; a crash leaves it stale, which
  // the next start notices.
  if (m_pServer != nullptr) m_pServer->close();
}

QString CInstanceChannel::DisplayKey() {
  return DisplayKey(QGuiApplication::platformName(), QString::fromLocal8Bit(qgetenv("DISPLAY")),
                    QString::fromLocal8Bit(qgetenv("WAYLAND_DISPLAY")));
}

QString CInstanceChannel::DisplayKey(const QString& platform, const QString& x11Display,
                                     const QString& waylandDisplay) {
  QString display;
  if (platform.startsWith("wayland")) {
    display = waylandDisplay.isEmpty() ? QString("wayland-0") : waylandDisplay;
  } else if (platform == "xcb") {
    // ":0" and ":0.0" are the same display.
    display = x11Display;
    display.remove(QRegularExpression("\\.[0-9]+$"));
  }
  QString key = display.isEmpty() ? platform : platform + "-" + display;
  key.replace(QRegularExpression("[^A-Za-z0-9._-]"), "_");
  return key.left(48);
}

QString CInstanceChannel::SocketPath(const QString& folder, const QString& displayKey) {
  return folder + "/hibinote-" + displayKey + ".socket";
}

QString CInstanceChannel::PrivateFolder() {
  const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
  if (QDir::isAbsolutePath(runtime) && IsPrivateFolder(runtime)) return QDir::cleanPath(runtime);
  // Without a runtime folder: one of our own under the temporary folder.
  // If someone else made it first, or made it open to others, it is not used.
  const QString own = QDir::tempPath() + "/hibinote-" + QString::number(getuid());
  if (mkdir(Local(own).constData(), 0700) != 0 && errno != EEXIST) return QString();
  if (IsPrivateFolder(own)) return own;
  qWarning(
      "hibinote: %s is not a folder of this user's alone; running on its own, each start a program of "
      "its own",
      qPrintable(own));
  return QString();
}

QString CInstanceChannel::DefaultSocketPath() {
  const QString folder = PrivateFolder();
  if (folder.isEmpty()) return QString();
  const QString path = SocketPath(folder, DisplayKey());
  // A socket address holds a limited path.
  if (static_cast<size_t>(Local(path).size()) >= sizeof(sockaddr_un::sun_path)) return QString();
  return path;
}

QString CInstanceChannel::HandOverPath(const QStringList& args) {
  const QString path = args.join(' ');
  return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

CInstanceChannel::EStart CInstanceChannel::Start(const QString& path) {
  if (m_strPath.isEmpty()) return EStart::Alone;
  const CStartLock lock(m_strPath);
  if (!lock.Held()) {
    qWarning("hibinote: cannot lock %s; running on its own", qPrintable(m_strPath + ".lock"));
    return EStart::Alone;
  }
  switch (TryHandOver(path)) {
    case EHandOver::Taken: return EStart::HandedOver;
    case EHandOver::Unanswered:
      // A program that holds the socket but does not answer keeps it.
      qWarning("hibinote: the running program does not answer; running on its own");
      return EStart::Alone;
    case EHandOver::Stale: {
      // Nobody listens: a program ended without removing its socket. Only
      // a socket of this user is removed, never another kind of file.
      struct stat st {};
      if (lstat(Local(m_strPath).constData(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != getuid() ||
          unlink(Local(m_strPath).constData()) != 0) {
        qWarning("hibinote: %s is in the way; running on its own", qPrintable(m_strPath));
        return EStart::Alone;
      }
      break;
    }
    case EHandOver::NotRunning: break;
  }
  return Listen() ? EStart::Serving : EStart::Alone;
}

CInstanceChannel::EHandOver CInstanceChannel::TryHandOver(const QString& path) {
  QLocalSocket socket;
  socket.connectToServer(m_strPath);
  if (!socket.waitForConnected(kConnectMs)) {
    switch (socket.error()) {
      case QLocalSocket::ServerNotFoundError: return EHandOver::NotRunning;
      case QLocalSocket::ConnectionRefusedError: return EHandOver::Stale;
      default: return EHandOver::Unanswered;
    }
  }
  QByteArray request;
  QDataStream out(&request, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_6_0);
  out << kRequestMagic << path;
  socket.write(request);
  if (!socket.waitForBytesWritten(kAnswerMs)) return EHandOver::Unanswered;
  while (socket.bytesAvailable() < static_cast<qint64>(sizeof(quint32))) {
    if (!socket.waitForReadyRead(kAnswerMs)) return EHandOver::Unanswered;
  }
  QDataStream in(&socket);
  in.setVersion(QDataStream::Qt_6_0);
  quint32 answer = 0;
  in >> answer;
  return answer == kAnswerMagic ? EHandOver::Taken : EHandOver::Unanswered;
}

bool CInstanceChannel::Listen() {
  m_pServer = new QLocalServer(this);
  // For the user alone, although the folder already keeps others out.
  m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
  if (!m_pServer->listen(m_strPath)) {
    qWarning("hibinote: cannot listen on %s: %s", qPrintable(m_strPath),
             qPrintable(m_pServer->errorString()));
    delete m_pServer;
    m_pServer = nullptr;
    return false;
  }
  connect(m_pServer, &QLocalServer::newConnection, this, &CInstanceChannel::OnNewConnection);
  return true;
}

void CInstanceChannel::OnNewConnection() {
  while (QLocalSocket* socket = m_pServer->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
    // A client that never finishes its request is dropped.
    QTimer::singleShot(kAnswerMs, socket, [socket] { socket->abort(); });
    if (socket->bytesAvailable() > 0) OnReadyRead(socket);
  }
}

void CInstanceChannel::OnReadyRead(QLocalSocket* socket) {
  if (socket->bytesAvailable() > kMaxRequestBytes) {
    socket->abort();
    return;
  }
  QDataStream in(socket);
  in.setVersion(QDataStream::Qt_6_0);
  in.startTransaction();
  quint32 magic = 0;
  QString path;
  in >> magic >> path;
  if (!in.commitTransaction()) return;  // wait for the rest
  if (magic != kRequestMagic || (!path.isEmpty() && !QDir::isAbsolutePath(path))) {
    socket->abort();
    return;
  }
  QByteArray answer;
  QDataStream out(&answer, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_6_0);
  out << kAnswerMagic;
  socket->write(answer);
  socket->flush();
  socket->disconnectFromServer();
  // Opened from the event loop: opening may show dialogs of its own.
  QMetaObject::invokeMethod(
      this, [this, path] { Q_EMIT openRequested(path); }, Qt::QueuedConnection);
}

}  // namespace hibinote
