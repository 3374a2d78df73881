#pragma once
// One player per user session. The first start holds the name org.melvora.Melvora on the
// session bus; a later start hands the files it was opened with to that one and ends, so two
// players never write the same "musica.m3u" and the desktop's "Open with" adds to the list the
// user already has. Without a session bus (or when the running copy does not answer) every
// start runs alone, as a program without the bus would.
//
// The call is Open(aay files, ...): absolute paths as the file system's bytes (not every name is
// valid UTF-8), made absolute by the start that hands them over, since the running copy has a
// working folder of its own.
//
// User-interface thread only. The receiver object lives as long as the program runs.
#include <QByteArrayList>
#include <QDBusConnection>
#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace melvora {

class InstanceReceiver : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.melvora.Melvora")
 public:
  static const QString kServiceName;
  static const QString kObjectPath;

  using Handler = std::function<void(const std::vector<std::string>& files)>;

  explicit InstanceReceiver(QDBusConnection bus);
  ~InstanceReceiver() override;
  InstanceReceiver(const InstanceReceiver&) = delete;
  InstanceReceiver& operator=(const InstanceReceiver&) = delete;

  // Where the files handed over go. Files that come before there is a handler wait for it.
  void SetHandler(Handler handler);

 public slots:
  // Called over the bus by a later start.
  Q_SCRIPTABLE void Open(const QByteArrayList& files);

 private:
  friend struct InstanceClaim;
  QDBusConnection bus_;
  Handler handler_;
  std::vector<std::vector<std::string>> waiting_;
  bool registered_ = false;  // holds the object and the name, given back at its end
};

// What a start is: the first (it holds the name and receives), a later one whose files the
// running copy has taken (it ends, successfully), or alone (no bus, or no answer).
struct InstanceClaim {
  std::unique_ptr<InstanceReceiver> receiver;  // set for the first start
  bool handedOver = false;                     // set for a later start

  // Tries to become the session's player; otherwise hands files to it (waiting up to
  // answerMs for its answer). files are made absolute against the working folder first.
  static InstanceClaim Claim(const std::vector<std::string>& files,
                             QDBusConnection bus = QDBusConnection::sessionBus(),
                             int answerMs = 10000);
};

// path made absolute against the working folder (unchanged when it is absolute already or the
// working folder cannot be read).
std::string AbsolutePath(const std::string& path);

}  // namespace melvora
