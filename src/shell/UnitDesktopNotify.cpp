#include "UnitDesktopNotify.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QStringList>
#include <QVariantMap>

void TDesktopNotify::SetBus(const QDBusConnection &bus) {
  FBus = bus;
  FHaveBus = true;
}

QDBusConnection TDesktopNotify::Bus() {
  if (!FHaveBus) SetBus(QDBusConnection::sessionBus());
  return FBus;
}

void TDesktopNotify::Notify(const QString &summary, const QString &body) {
  QDBusConnection bus = Bus();
  if (!bus.isConnected()) return;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout (-1: the server's default)
  call << QStringLiteral("vconv") << uint(0) << QStringLiteral("video-x-generic") << summary << body << QStringList()
       << QVariantMap() << int(-1);
  // No reply is awaited: a missing service only produces an error reply nobody reads.
  call.setAutoStartService(false);
  bus.asyncCall(call);
}
