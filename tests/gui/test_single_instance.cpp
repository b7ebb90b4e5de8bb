// One running program per user and display: the socket's folder and name,
// a stale or foreign file where the socket goes, and the real program
// started a second time handing its file to the first.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QMdiArea>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <sstream>

#include "app/instance_channel.h"
#include "app/list_frame.h"
#include "app/main_frame.h"
#include "app/schedule_app.h"
#include "app/shell_opener.h"
#include "app/start_options.h"
#include "dialogs/message_box.h"
#include "gui_wait.h"
#include "model/ini_file.h"
#include "model/schedule_doc.h"
#include "modal_helper.h"
#include "../review_fixture.h"
#include "resources/version.h"

namespace hibinote {
namespace {

QByteArray Local(const QString& path) { return QFile::encodeName(path); }

// Sets an environment variable for one scope.
class CScopedEnv {
 public:
  CScopedEnv(const char* name, const QByteArray& value)
      : m_pszName(name), m_bHad(qEnvironmentVariableIsSet(name)) {
    m_old = qgetenv(name);
    qputenv(name, value);
  }
  ~CScopedEnv() {
    if (m_bHad) {
      qputenv(m_pszName, m_old);
    } else {
      qunsetenv(m_pszName);
    }
  }

 private:
  const char* m_pszName;
  bool m_bHad;
  QByteArray m_old;
};

// A socket file nobody listens on, as a program that was killed leaves it.
bool MakeStaleSocket(const QString& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray local = Local(path);
  memcpy(address.sun_path, local.constData(), static_cast<size_t>(local.size()));
  const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return bound;
}

bool IsSocket(const QString& path) {
  struct stat st {};
  return lstat(Local(path).constData(), &st) == 0 && S_ISSOCK(st.st_mode);
}

bool Answers(const QString& path) {
  QLocalSocket socket;
  socket.connectToServer(path);
  return socket.waitForConnected(200);
}

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_runtime.isValid() && m_config.isValid() && m_files.isValid() && m_elsewhere.isValid());
    m_strSocket = CInstanceChannel::SocketPath(m_runtime.path(), CInstanceChannel::DisplayKey());
    m_strA = File("a.scd");
    m_strB = File("b.scd");
    CSceduleDoc doc;
    ASSERT_TRUE(doc.Save(Local(m_strA).toStdString()).Ok());
    ASSERT_TRUE(doc.Save(Local(m_strB).toStdString()).Ok());
  }
  void TearDown() override {
    for (QProcess* process : m_processes) {
      if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(5000);
      }
      delete process;
    }
  }

  // Paths as the program keeps them: through the canonical folder.
  QString File(const char* name) {
    return QDir(QFileInfo(m_files.path()).canonicalFilePath()).filePath(QString::fromUtf8(name));
  }

  // The real program with a private runtime and settings folder.
  QProcess* Start(const QStringList& args, const QString& workingDir = QString()) {
    auto* process = new QProcess;
    m_processes.push_back(process);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", m_runtime.path());
    env.insert("XDG_CONFIG_HOME", m_config.path());
    process->setProcessEnvironment(env);
    process->setWorkingDirectory(workingDir.isEmpty() ? m_elsewhere.path() : workingDir);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(HIBINOTE_APP_PATH, args);
    return process;
  }
  // Waits for a program to end by itself; true when it ended with 0.
  static bool EndsWithZero(QProcess* process) {
    if (!QTest::qWaitFor([process] { return process->state() == QProcess::NotRunning; }, 30000)) {
      ADD_FAILURE() << "the program did not end";
      return false;
    }
    return process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
  }
  QStringList RecentFiles() {
    CIniFile ini;
    EXPECT_TRUE(ini.Load(Local(m_config.filePath("hibinote.ini")).toStdString()).Ok());
    QStringList files;
    for (int i = 1; i <= 4; ++i) {
      const std::string file = ini.GetString("Recent File List", "File" + std::to_string(i));
      if (!file.empty()) files << QString::fromStdString(file);
    }
    return files;
  }

  QTemporaryDir m_runtime;
  QTemporaryDir m_config;
  QTemporaryDir m_files;
  QTemporaryDir m_elsewhere;
  QString m_strSocket;
  QString m_strA;
  QString m_strB;
  std::vector<QProcess*> m_processes;
};

TEST_F(SingleInstanceTest, SocketIsPerUserAndDisplayInAPrivateFolder) {
  EXPECT_EQ(CInstanceChannel::DisplayKey(), "offscreen");
  QTemporaryDir tmp;
  const CScopedEnv tmpdir("TMPDIR", Local(tmp.path()));
  const QString own = tmp.path() + "/hibinote-" + QString::number(getuid());
  {
    const CScopedEnv runtime("XDG_RUNTIME_DIR", Local(m_runtime.path()));
    EXPECT_EQ(CInstanceChannel::PrivateFolder(), QDir::cleanPath(m_runtime.path()));
    EXPECT_EQ(CInstanceChannel::DefaultSocketPath(), m_strSocket);
    EXPECT_TRUE(m_strSocket.endsWith("/hibinote-offscreen.socket"));
  }
  // A runtime folder others may enter, a relative one, or none: our own
  // folder under the temporary folder, made for the user alone.
  QTemporaryDir open;
  ASSERT_EQ(chmod(Local(open.path()).constData(), 0755), 0);
  for (const QByteArray& value : {Local(open.path()), QByteArray("relative/run"), QByteArray()}) {
    SCOPED_TRACE(value.toStdString());
    const CScopedEnv runtime("XDG_RUNTIME_DIR", value);
    EXPECT_EQ(CInstanceChannel::PrivateFolder(), own);
    struct stat st {};
    ASSERT_EQ(lstat(Local(own).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
  // A folder of that name that others may enter, or a link, is not used.
  const CScopedEnv runtime("XDG_RUNTIME_DIR", QByteArray());
  ASSERT_EQ(chmod(Local(own).constData(), 0755), 0);
  EXPECT_EQ(CInstanceChannel::PrivateFolder(), QString());
  EXPECT_EQ(CInstanceChannel::DefaultSocketPath(), QString());
  ASSERT_EQ(rmdir(Local(own).constData()), 0);
  ASSERT_EQ(symlink(Local(m_runtime.path()).constData(), Local(own).constData()), 0);
  EXPECT_EQ(CInstanceChannel::PrivateFolder(), QString());
  ASSERT_EQ(unlink(Local(own).constData()), 0);
  // A path too long for a socket address runs without one.
  QDir deep(m_runtime.path());
  const QString longName(120, 'x');
  ASSERT_TRUE(deep.mkdir(longName));
  ASSERT_EQ(chmod(Local(deep.filePath(longName)).constData(), 0700), 0);
  const CScopedEnv longRuntime("XDG_RUNTIME_DIR", Local(deep.filePath(longName)));
  EXPECT_EQ(CInstanceChannel::DefaultSocketPath(), QString());
}

TEST(InstanceChannel, DisplayKeyTellsDisplaysApartInFileNameCharacters) {
  struct Case {
    const char* platform;
    const char* x11;
    const char* wayland;
    const char* key;
  };
  const Case cases[] = {
      {"xcb", ":0", "", "xcb-_0"},
      {"xcb", ":0.0", "", "xcb-_0"},  // the screen is not another display
      {"xcb", ":1", "wayland-0", "xcb-_1"},
      {"xcb", "host:10.0", "", "xcb-host_10"},
      {"xcb", "/tmp/.X11-unix/X0", "", "xcb-_tmp_.X11-unix_X0"},
      {"wayland", ":0", "wayland-1", "wayland-wayland-1"},
      {"wayland", "", "", "wayland-wayland-0"},
      {"wayland-egl", "", "/run/user/1/w", "wayland-egl-_run_user_1_w"},
      {"offscreen", ":0", "", "offscreen"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CInstanceChannel::DisplayKey(c.platform, c.x11, c.wayland), c.key)
        << c.platform << " " << c.x11;
  }
  EXPECT_EQ(CInstanceChannel::DisplayKey("xcb", QString(200, 'd'), "").size(), 48);
}

TEST_F(SingleInstanceTest, HandOverPathIsTheWholeCommandLineMadeAbsolute) {
  EXPECT_EQ(CInstanceChannel::HandOverPath({}), QString());
  EXPECT_EQ(CInstanceChannel::HandOverPath({"/data/my plan.scd"}), "/data/my plan.scd");
  EXPECT_EQ(CInstanceChannel::HandOverPath({"my", "plan.scd"}),
            QDir::current().absoluteFilePath("my plan.scd"));
  EXPECT_EQ(CInstanceChannel::HandOverPath({"../x.scd"}), QFileInfo("../x.scd").absoluteFilePath());
}

TEST_F(SingleInstanceTest, StaleSocketIsReplacedAndOtherFilesAreLeftAlone) {
  ASSERT_TRUE(MakeStaleSocket(m_strSocket));
  ASSERT_FALSE(Answers(m_strSocket));
  {
    CInstanceChannel channel(m_strSocket);
    EXPECT_EQ(channel.Start(QString()), CInstanceChannel::EStart::Serving);
    EXPECT_TRUE(Answers(m_strSocket));
    struct stat st {};
    ASSERT_EQ(lstat(Local(m_strSocket).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);  // nobody but the user
    EXPECT_EQ(st.st_uid, getuid());
  }
  EXPECT_FALSE(QFileInfo::exists(m_strSocket));  // removed at the end

  // Something that is not a socket is never removed.
  {
    QFile other(m_strSocket);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("keep");
  }
  {
    CInstanceChannel channel(m_strSocket);
    EXPECT_EQ(channel.Start(QString()), CInstanceChannel::EStart::Alone);
  }
  QFile kept(m_strSocket);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "keep");
  kept.remove();

  // Nor is another user's socket.
  if (getuid() == 0) {
    ASSERT_TRUE(MakeStaleSocket(m_strSocket));
    ASSERT_EQ(lchown(Local(m_strSocket).constData(), 65534, 65534), 0);
    CInstanceChannel channel(m_strSocket);
    EXPECT_EQ(channel.Start(QString()), CInstanceChannel::EStart::Alone);
    EXPECT_TRUE(IsSocket(m_strSocket));
  }
  // No socket path: alone.
  EXPECT_EQ(CInstanceChannel(QString()).Start(QString()), CInstanceChannel::EStart::Alone);
}

// Requests that come while the program is still starting (the splash is
// up, the command line's file not yet open) wait for the start to end: a
// quit carried out inside it left a closed window and a program that
// never ended.
TEST_F(SingleInstanceTest, RequestsDuringTheStartWaitForIt) {
  CFixedClock clock{CDate{2026, 12, 20}};
  CSceduleApp app(&clock);
  CShellOpener shell(&app);
  shell.Open(m_strA);
  ASSERT_TRUE(app.InitInstance({m_strB}, false));
  CMainFrame* main = app.MainFrame();
  QCoreApplication::processEvents();
  EXPECT_EQ(main->Frames().size(), 1u);  // only the command line's file
  shell.Quit();
  QCoreApplication::processEvents();
  EXPECT_TRUE(main->isVisible());
  shell.Start();
  HIBINOTE_WAIT_TRUE(!main->isVisible());  // A opened, then everything closed
  EXPECT_EQ(app.RecentFiles().value(0), m_strA);
}

// This process is the running program; the real one started beside it
// hands its files over.
TEST_F(SingleInstanceTest, HandedOverFilesOpenInTheRunningWindowOnceNoDialogIsOpen) {
  CMessageBox::ClearShown();
  CMessageBox::SetScript([](const CMessageRequest&) { return static_cast<int>(kIdOk); });
  CFixedClock clock{CDate{2026, 12, 20}};
  CSceduleApp app(&clock);
  CShellOpener shell(&app);
  CInstanceChannel channel(m_strSocket);
  ASSERT_EQ(channel.Start(QString()), CInstanceChannel::EStart::Serving);
  QObject::connect(&channel, &CInstanceChannel::openRequested, &shell, &CShellOpener::Open);
  ASSERT_TRUE(app.InitInstance({}, false));
  shell.Start();
  CMainFrame* main = app.MainFrame();
  const auto activePath = [main] {
    CListFrame* frame = main->ActiveFrame();
    return frame == nullptr ? QString() : QString::fromStdString(frame->Document().GetPathName());
  };

  // A relative name is taken in the starting program's folder.
  EXPECT_TRUE(EndsWithZero(Start({"a.scd"}, m_files.path())));
  HIBINOTE_WAIT_EQ(main->Frames().size(), size_t{1});
  EXPECT_EQ(activePath(), m_strA);
  ASSERT_NE(app.OpenDocumentFile(m_strB), nullptr);
  EXPECT_EQ(activePath(), m_strB);
  // An open file is activated, not opened twice.
  EXPECT_TRUE(EndsWithZero(Start({m_strA})));
  HIBINOTE_WAIT_EQ(activePath(), m_strA);
  EXPECT_EQ(main->Frames().size(), 2u);
  // A file that is not there gets the usual message, and nothing opens.
  EXPECT_TRUE(EndsWithZero(Start({File("missing.scd")})));
  HIBINOTE_WAIT_EQ(CMessageBox::Shown().size(), size_t{1});
  EXPECT_TRUE(CMessageBox::Shown()[0].m_strText.contains("missing.scd"));
  EXPECT_EQ(main->Frames().size(), 2u);
  // No file: only brought to the front.
  EXPECT_TRUE(EndsWithZero(Start({})));
  EXPECT_EQ(main->Frames().size(), 2u);

  // While a dialog is open the file waits for it.
  main->CloseAllDocuments(false);
  HIBINOTE_WAIT_EQ(main->Frames().size(), size_t{0});
  bool handedOver = false;
  size_t framesWhileOpen = 99;
  QSignalSpy requests(&channel, &CInstanceChannel::openRequested);
  test::WhenModal([&](QWidget* modal) {
    handedOver = EndsWithZero(Start({m_strB}));
    // The request has reached the window, which puts it off.
    HIBINOTE_WAIT_EQ(requests.count(), 1);
    framesWhileOpen = main->Frames().size();
    static_cast<QDialog*>(modal)->reject();
  });
  QDialog dialog(main);
  dialog.exec();
  EXPECT_TRUE(handedOver);
  EXPECT_EQ(framesWhileOpen, 0u);
  HIBINOTE_WAIT_EQ(main->Frames().size(), size_t{1});
  EXPECT_EQ(activePath(), m_strB);

  main->CloseAllDocuments(false);
  CMessageBox::ClearScript();
}

TEST_F(SingleInstanceTest, SecondStartHandsItsFileToTheFirstAndEnds) {
  QProcess* first = Start({});
  HIBINOTE_WAIT_TRUE(Answers(m_strSocket));
  struct stat st {};
  ASSERT_EQ(lstat(Local(m_strSocket).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);
  EXPECT_EQ(st.st_uid, getuid());

  EXPECT_TRUE(EndsWithZero(Start({"a.scd"}, m_files.path())));
  EXPECT_TRUE(EndsWithZero(Start({m_strB})));
  EXPECT_TRUE(EndsWithZero(Start({m_strA})));  // open already: activated
  EXPECT_EQ(first->state(), QProcess::Running);
  // Ended by a signal, the first closes as through its close box and
  // writes its recent files: both files were opened there, once each.
  first->terminate();
  EXPECT_TRUE(EndsWithZero(first));
  EXPECT_EQ(RecentFiles(), (QStringList{m_strB, m_strA}));
  EXPECT_FALSE(QFileInfo::exists(m_strSocket));
}

TEST_F(SingleInstanceTest, StartAfterACrashReplacesTheStaleSocket) {
  ASSERT_TRUE(MakeStaleSocket(m_strSocket));
  QProcess* first = Start({m_strA});
  HIBINOTE_WAIT_TRUE(Answers(m_strSocket));
  EXPECT_TRUE(EndsWithZero(Start({m_strB})));
  first->terminate();
  EXPECT_TRUE(EndsWithZero(first));
  EXPECT_EQ(RecentFiles(), (QStringList{m_strB, m_strA}));

  // Killed outright, it leaves the socket behind; the next start serves.
  QProcess* killed = Start({});
  HIBINOTE_WAIT_TRUE(Answers(m_strSocket));
  killed->kill();
  ASSERT_TRUE(killed->waitForFinished(5000));
  ASSERT_TRUE(IsSocket(m_strSocket));
  ASSERT_FALSE(Answers(m_strSocket));
  QProcess* next = Start({m_strA});
  HIBINOTE_WAIT_TRUE(Answers(m_strSocket));
  EXPECT_TRUE(EndsWithZero(Start({})));
  next->terminate();
  EXPECT_TRUE(EndsWithZero(next));
}

// An end signal while a modal window is up: the start-up's "not found"
// box (or the splash before it) is closed as its cancel would, and the
// program ends as through its close box.
TEST_F(SingleInstanceTest, AnEndSignalClosesTheOpenModalWindows) {
  QProcess* first = Start({File("missing.scd")});
  HIBINOTE_WAIT_TRUE(Answers(m_strSocket));
  first->terminate();
  EXPECT_TRUE(EndsWithZero(first));
  EXPECT_FALSE(QFileInfo::exists(m_strSocket));

  // The open-time review's notices, one opening after another: each is
  // closed as it comes, and the schedule stays whole.
  const QString review = File("review.scd");
  CSceduleDoc doc;
  test::FillReviewSchedule(doc);
  ASSERT_TRUE(doc.Save(Local(review).toStdString()).Ok());
  QProcess* second = Start({review});
  HIBINOTE_WAIT_TRUE(Answers(m_strSocket));
  second->terminate();
  EXPECT_TRUE(EndsWithZero(second));
  CSceduleDoc reloaded;
  EXPECT_TRUE(reloaded.Load(Local(review).toStdString()).Ok());
}

// --help and --version answer on standard output with no display at all;
// "--" lets a file whose name starts with '-' be opened.
TEST_F(SingleInstanceTest, HelpVersionAndFilesThatStartWithADash) {
  struct CCase {
    const char* m_pszOption;
    QByteArray m_strStart;
  };
  for (const CCase& c :
       {CCase{"--help", "usage: hibinote [FILE]\n"}, CCase{"--version", "hibinote " HIBINOTE_VERSION "\n"}}) {
    SCOPED_TRACE(c.m_pszOption);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    env.insert("XDG_RUNTIME_DIR", m_runtime.path());
    env.insert("XDG_CONFIG_HOME", m_config.path());
    process.setProcessEnvironment(env);
    process.start(HIBINOTE_APP_PATH, {c.m_pszOption});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(process.readAllStandardOutput().startsWith(c.m_strStart));
  }

  const QString dashed = File("-dashed.scd");
  CSceduleDoc doc;
  ASSERT_TRUE(doc.Save(Local(dashed).toStdString()).Ok());
  QProcess* first = Start({"--", "-dashed.scd"}, m_files.path());
  HIBINOTE_WAIT_TRUE(Answers(m_strSocket));
  first->terminate();
  EXPECT_TRUE(EndsWithZero(first));
  EXPECT_EQ(RecentFiles(), QStringList{dashed});
}

// Without a display, a start with a file or an unknown option says so in
// one line and ends with 1, as --help works without one; the toolkit's
// own abort (status 134) is never reached.
TEST_F(SingleInstanceTest, WithoutADisplayOneLineOnStandardErrorAndStatusOne) {
  const QString file = File("a.scd");
  for (const QStringList& args : {QStringList{file}, QStringList{"--", file}, QStringList{"--bogus"}}) {
    SCOPED_TRACE(args.join(' ').toStdString());
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    env.insert("XDG_RUNTIME_DIR", m_runtime.path());
    env.insert("XDG_CONFIG_HOME", m_config.path());
    process.setProcessEnvironment(env);
    process.start(HIBINOTE_APP_PATH, args);
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    const QByteArray err = process.readAllStandardError();
    EXPECT_TRUE(err.startsWith("hibinote: ")) << err.toStdString();
    EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
    EXPECT_TRUE(err.endsWith('\n'));
  }
}

TEST(StartOptions, RefusedStartsNameWhy) {
  struct CCase {
    std::vector<const char*> m_args;
    const char* m_pszPlatform;
    const char* m_pszDisplay;
    const char* m_pszWayland;
    bool m_bRefused;
    const char* m_pszSays;
  };
  const CCase cases[] = {
      {{"hibinote", "plan.scd"}, nullptr, nullptr, nullptr, true, "no display"},
      {{"hibinote", "--", "-plan.scd"}, "", "", "", true, "no display"},
      {{"hibinote", "plan.scd"}, "xcb", nullptr, "wayland-0", true, "no display"},
      {{"hibinote", "plan.scd"}, nullptr, ":0", nullptr, false, ""},
      {{"hibinote", "plan.scd"}, nullptr, nullptr, "wayland-0", false, ""},
      {{"hibinote"}, "offscreen", nullptr, nullptr, false, ""},
      {{"hibinote", "--print-pdf", "out.pdf", "plan.scd"}, nullptr, nullptr, nullptr, false, ""},
      {{"hibinote", "--bogus"}, nullptr, ":0", nullptr, true, "unknown option --bogus"},
      {{"hibinote", "-x"}, "offscreen", nullptr, nullptr, true, "unknown option -x"},
  };
  for (const CCase& c : cases) {
    std::vector<char*> argv;
    for (const char* arg : c.m_args) argv.push_back(const_cast<char*>(arg));
    std::ostringstream err;
    const std::optional<int> refused = RefuseStart(static_cast<int>(argv.size()), argv.data(),
                                                   c.m_pszPlatform, c.m_pszDisplay, c.m_pszWayland, err);
    SCOPED_TRACE(c.m_args.back());
    EXPECT_EQ(refused.has_value(), c.m_bRefused);
    if (c.m_bRefused) {
      EXPECT_EQ(*refused, 1);
      EXPECT_NE(err.str().find(c.m_pszSays), std::string::npos) << err.str();
    } else {
      EXPECT_EQ(err.str(), "");
    }
  }
}

// Without a runtime folder the fallback under the temporary folder is
// used only when it is this user's alone; one planted there by someone
// else, or open to others, turns the single program off, and says so.
TEST_F(SingleInstanceTest, AnUnusableFallbackFolderIsNamedOnStandardError) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  CScopedEnv runtime("XDG_RUNTIME_DIR", QByteArray());
  CScopedEnv tmpdir("TMPDIR", Local(temp.path()));
  const QString fallback = QDir::tempPath() + "/hibinote-" + QString::number(getuid());
  static QStringList warnings;
  warnings.clear();
  const QtMessageHandler previous = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; });
  const QString usable = CInstanceChannel::DefaultSocketPath();
  ASSERT_EQ(chmod(Local(fallback).constData(), 0755), 0);
  const QString planted = CInstanceChannel::DefaultSocketPath();
  qInstallMessageHandler(previous);
  EXPECT_TRUE(usable.startsWith(fallback + "/")) << usable.toStdString();
  EXPECT_EQ(planted, QString());
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_TRUE(warnings[0].contains(fallback));
}

}  // namespace
}  // namespace hibinote
