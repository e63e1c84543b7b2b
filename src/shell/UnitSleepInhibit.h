#pragma once
// Keeps the machine from suspending while a conversion run is under way: the
// login manager's Inhibit call on the system bus hands back a file
// descriptor, and the lock holds until that descriptor is closed.
// Asynchronous; where there is no bus or no login manager nothing happens.
#include <QDBusConnection>
#include <QObject>
#include <QString>

class TSleepInhibit : public QObject {
  Q_OBJECT
 public:
  explicit TSleepInhibit(QObject *parent = nullptr);
  ~TSleepInhibit() override;   // releases a lock still held

  // Until SetBus, the system bus (connected on first use).
  void SetBus(const QDBusConnection &bus);
  void Acquire(const QString &why);   // does nothing while already wanted
  void Release();                      // closes the descriptor (also one still on its way)
  bool Held() const { return FFd >= 0; }

 signals:
  void HeldChanged(bool held);

 private:
  QDBusConnection Bus();
  void Close();
  QDBusConnection FBus{QString()};
  bool FHaveBus = false;
  bool FWanted = false;
  int FFd = -1;
  quint64 FRequest = 0;   // tells a late answer from the current one
};
