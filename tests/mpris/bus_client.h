#pragma once
// A test's own client on the private session bus: calls that wait for their answer while the
// event loop runs (the player answering may live in the same process), and the values that
// come back.
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QProcess>
#include <QVariantMap>

#include "support/event_loop.h"

namespace melvora::testing {

inline const QString kMprisPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
inline const QString kDBusProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// Sends call and waits up to five seconds for its answer; an error or no answer in time
// comes back as an error message.
inline QDBusMessage CallAndWait(const QDBusConnection& bus, const QDBusMessage& call) {
  QDBusPendingCall pending = bus.asyncCall(call);
  if (!RunUntil([&] { return pending.isFinished(); }, 5000))
    return call.createErrorReply(QStringLiteral("org.melvora.Test.NoAnswer"), QString());
  return pending.reply();
}

// A map that came over the bus, whatever form the value has taken.
inline QVariantMap AsMap(const QVariant& value) {
  if (value.canConvert<QDBusArgument>()) return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
  return value.toMap();
}

// Property name of the player interface of the service at path; invalid when it cannot be read.
inline QVariant PlayerProperty(const QDBusConnection& bus, const QString& service,
                               const QString& path, const QString& name) {
  QDBusMessage get = QDBusMessage::createMethodCall(service, path, kDBusProperties,
                                                    QStringLiteral("Get"));
  get.setArguments({kMprisPlayer, name});
  const QDBusMessage reply = CallAndWait(bus, get);
  if (reply.type() != QDBusMessage::ReplyMessage) return {};
  return reply.arguments().value(0).value<QDBusVariant>().variant();
}

// What a command-line client (gdbus, playerctl) said: its exit status (-1 when it did not end
// in time) and its standard output, trimmed.
struct ClientRun {
  int status = -1;
  QString output;
};

// Runs program with args while this process's event loop keeps running, so a player in this
// very process can answer it; waits up to ten seconds.
inline ClientRun RunClient(const QString& program, const QStringList& args) {
  QProcess process;
  process.setProcessChannelMode(QProcess::SeparateChannels);
  process.start(program, args);
  ClientRun run;
  if (!process.waitForStarted(5000)) return run;
  if (!RunUntil([&] { return process.state() == QProcess::NotRunning; }, 10000)) {
    process.kill();
    process.waitForFinished();
    return run;
  }
  run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
  return run;
}

}  // namespace melvora::testing
