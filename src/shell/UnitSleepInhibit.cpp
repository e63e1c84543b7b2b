/*
 * Holds the login manager's lock by keeping a descriptor open. Acquire sends the request and
 * returns; the answer comes later through the event loop, where FWanted, FRequest and FFd decide
 * whether it is kept or closed.
 */
#include "UnitSleepInhibit.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <unistd.h>

TSleepInhibit::TSleepInhibit(QObject *parent) : QObject(parent) {}

TSleepInhibit::~TSleepInhibit() {
  // Closed directly, not through Close(), so no HeldChanged goes out during destruction.
  if (FFd >= 0) ::close(FFd);
}

void TSleepInhibit::SetBus(const QDBusConnection &bus) {
  FBus = bus;
  FHaveBus = true;
}

QDBusConnection TSleepInhibit::Bus() {
  if (!FHaveBus) SetBus(QDBusConnection::systemBus());
  return FBus;
}

void TSleepInhibit::Acquire(const QString &why) {
  if (FWanted) return;
  // Set before the bus is checked: even after a failed attempt, further calls do nothing until
  // Release.
  FWanted = true;
  QDBusConnection bus = Bus();
  if (!bus.isConnected()) return;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
      QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
  // what, who, why, mode
  call << QStringLiteral("sleep:idle") << QStringLiteral("vconv") << why << QStringLiteral("block");
  call.setAutoStartService(false);
  // Release counts up too. With Acquire, Release, Acquire from the start, the requests are 1 and
  // 3: answer 1 is closed on arrival, answer 3 is kept.
  const quint64 request = ++FRequest;
  auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, request](QDBusPendingCallWatcher *w) {
    w->deleteLater();
    QDBusPendingReply<QDBusUnixFileDescriptor> reply = *w;
    if (reply.isError() || !reply.value().isValid()) return;
    // Our own copy: the reply's descriptor closes with the reply.
    const int fd = ::dup(reply.value().fileDescriptor());
    if (fd < 0) return;
    if (request != FRequest || !FWanted || FFd >= 0) {
      ::close(fd);   // released (or asked again) before the answer came
      return;
    }
    FFd = fd;
    emit HeldChanged(true);
  });
}

void TSleepInhibit::Release() {
  FWanted = false;
  ++FRequest;
  Close();
}

void TSleepInhibit::Close() {
  if (FFd < 0) return;
  ::close(FFd);
  // Reset before the signal, so a listener that asks Held() gets false.
  FFd = -1;
  emit HeldChanged(false);
}
