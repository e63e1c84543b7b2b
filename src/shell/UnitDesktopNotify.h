#pragma once
// Desktop notifications through the freedesktop notification service on the
// session bus. Asynchronous: the call never waits for the service, and where
// there is no bus or no service nothing happens.
#include <QDBusConnection>
#include <QString>

class TDesktopNotify {
 public:
  // Until SetBus, the session bus (connected on first use).
  void SetBus(const QDBusConnection &bus);
  void Notify(const QString &summary, const QString &body);

 private:
  QDBusConnection Bus();
  QDBusConnection FBus{QString()};
  bool FHaveBus = false;
};
