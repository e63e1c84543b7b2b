/*
 * Mounts a size-limited tmpfs on a fresh temp folder for the object's lifetime; a failure is kept
 * as a skip reason.
 */
#include "SmallDisk.h"

#include "TestEnv.h"

#include <QProcess>
#include <unistd.h>

namespace TestEnv {

TSmallDisk::TSmallDisk(int kilobytes) {
  if (geteuid() != 0) {
    FReason = QStringLiteral("a full disk needs a tmpfs mount, which needs root; skipped");
    return;
  }
  FFolder = NewTempDir();
  QProcess mount;
  mount.start(QStringLiteral("mount"),
              {"-t", "tmpfs", "-o", QStringLiteral("size=%1k").arg(kilobytes), "tmpfs", FFolder});
  // False too when mount cannot start or takes over 10 seconds; the destructor then unmounts
  // nothing.
  FMounted = mount.waitForFinished(10000) && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
  if (!FMounted)
    FReason = QStringLiteral("tmpfs could not be mounted (%1); skipped")
                  .arg(QString::fromLocal8Bit(mount.readAllStandardError()).trimmed());
}

TSmallDisk::~TSmallDisk() {
  if (!FMounted) return;
  // -l detaches the folder even while files in it are open.
  QProcess::execute(QStringLiteral("umount"), {"-l", FFolder});
}

}  // namespace TestEnv
