/*
 * Decides whether this start becomes the session's receiver or passes its files to the one already
 * there. Claim tries to own the bus name; if that fails, it calls Open on the owner. In the
 * receiving process, Open passes paths to the handler, or queues them until SetHandler supplies
 * one.
 */
#include "app/InstanceHandOver.h"

#include <unistd.h>

#include <QDBusMessage>
#include <QDBusMetaType>
#include <cerrno>
#include <utility>

namespace melvora {
namespace {

// Must equal the interface named in the receiver's Q_CLASSINFO, or the call finds no Open.
const QString kInterface = QStringLiteral("org.melvora.Melvora");

void RegisterTypes() {
  static const bool registered = [] {
    qDBusRegisterMetaType<QByteArrayList>();
    return true;
  }();
  (void)registered;
}

}  // namespace

const QString InstanceReceiver::kServiceName = QStringLiteral("org.melvora.Melvora");
const QString InstanceReceiver::kObjectPath = QStringLiteral("/org/melvora/Melvora");

std::string AbsolutePath(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  std::string folder(4096, '\0');
  // Doubles the buffer while the folder's path does not fit, and gives up once it has grown past 1
  // MiB.
  while (::getcwd(folder.data(), folder.size()) == nullptr) {
    if (errno != ERANGE || folder.size() > (1u << 20)) return path;
    folder.resize(folder.size() * 2);
  }
  folder.resize(folder.find('\0'));
  // The root is a special case so that "a.mp3" becomes "/a.mp3", not "//a.mp3".
  return folder == "/" ? "/" + path : folder + "/" + path;
}

InstanceReceiver::InstanceReceiver(QDBusConnection bus) : bus_(std::move(bus)) {}

InstanceReceiver::~InstanceReceiver() {
  if (!registered_) return;
  bus_.unregisterService(kServiceName);
  bus_.unregisterObject(kObjectPath);
}

void InstanceReceiver::SetHandler(Handler handler) {
  handler_ = std::move(handler);
  if (!handler_) return;
  std::vector<std::vector<std::string>> waiting;
  // Emptied before the handler runs, so a call that comes back into this object cannot disturb the
  // list being walked.
  waiting.swap(waiting_);
  for (const auto& files : waiting) handler_(files);
}

void InstanceReceiver::Open(const QByteArrayList& files) {
  std::vector<std::string> paths;
  paths.reserve(size_t(files.size()));
  for (const QByteArray& file : files)
    if (!file.isEmpty()) paths.emplace_back(file.constData(), size_t(file.size()));
  // An empty list is passed on too: a later start without files still reaches the handler.
  if (handler_)
    handler_(paths);
  else
    waiting_.push_back(std::move(paths));
}

InstanceClaim InstanceClaim::Claim(const std::vector<std::string>& files, QDBusConnection bus,
                                   int answerMs) {
  InstanceClaim claim;
  if (!bus.isConnected()) return claim;
  RegisterTypes();
  // The object first, then the name: a later start calls as soon as the name has an owner.
  auto receiver = std::make_unique<InstanceReceiver>(bus);
  if (bus.registerObject(InstanceReceiver::kObjectPath, receiver.get(),
                         QDBusConnection::ExportScriptableSlots)) {
    if (bus.registerService(InstanceReceiver::kServiceName)) {
      receiver->registered_ = true;
      claim.receiver = std::move(receiver);
      return claim;
    }
    // Another process owns the name, so the object is withdrawn before its receiver is destroyed.
    bus.unregisterObject(InstanceReceiver::kObjectPath);
  }
  receiver.reset();

  QByteArrayList absolute;
  for (const std::string& file : files) {
    const std::string path = AbsolutePath(file);
    absolute.push_back(QByteArray(path.data(), qsizetype(path.size())));
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      InstanceReceiver::kServiceName, InstanceReceiver::kObjectPath, kInterface, QStringLiteral("Open"));
  call << QVariant::fromValue(absolute);
  const QDBusMessage reply = bus.call(call, QDBus::Block, answerMs);
  // An error reply, a timeout included, leaves both fields unset, and this start runs alone.
  claim.handedOver = reply.type() == QDBusMessage::ReplyMessage;
  return claim;
}

}  // namespace melvora
