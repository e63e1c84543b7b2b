/*
 * Tells regular files from everything else and reads them whole under a size limit.
 * ReadRegularFile checks the path, opens it, then checks the descriptor again before ReadCapped
 * copies the data; the outcome decides what the caller gets back.
 */
#include "FFRegularFile.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ff {

bool IsRegularFile(const QString &path) {
  if (path.isEmpty()) return false;
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
  return S_ISREG(st.st_mode);
}

QString NotRegularFileText(const QString &path) {
  return path + QStringLiteral(": ") + QCoreApplication::translate("media", "不是普通文件");
}

namespace {
QString ErrnoText(const QString &path, int error) {
  return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

// Reads until the end or one byte past the limit.
bool ReadCapped(int fd, qint64 maxBytes, QByteArray &bytes, int &error) {
  bytes.clear();
  char chunk[64 * 1024];
  // The extra byte is how the caller tells a file that is too large from one that just fits: with
  // a limit of 100, a 300-byte file leaves 101 bytes.
  while (bytes.size() <= maxBytes) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n == 0) return true;
    if (n < 0) {
      // A signal broke off the read before any data came.
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    bytes.append(chunk, qsizetype(qMin<qint64>(n, maxBytes + 1 - bytes.size())));
  }
  return true;
}
}  // namespace

TReadOutcome ReadRegularFile(const QString &path, qint64 maxBytes, QByteArray &bytes, QString &errorText) {
  bytes.clear();
  // Checked before the open as well: opening some devices already acts.
  if (!IsRegularFile(path) && QFile::exists(path)) {
    errorText = NotRegularFileText(path);
    return TReadOutcome::NotRegular;
  }
  // Nonblocking, because the path may have become a FIFO since the check.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    errorText = ErrnoText(path, errno);
    return TReadOutcome::Failed;
  }
  struct stat st {};
  TReadOutcome outcome = TReadOutcome::Read;
  int error = 0;
  if (::fstat(fd, &st) != 0) {
    // Saved now, since close may overwrite errno.
    error = errno;
    outcome = TReadOutcome::Failed;
  } else if (!S_ISREG(st.st_mode)) {
    outcome = TReadOutcome::NotRegular;
  } else if (!ReadCapped(fd, maxBytes, bytes, error)) {
    outcome = TReadOutcome::Failed;
  } else if (bytes.size() > maxBytes) {
    outcome = TReadOutcome::TooLarge;
  }
  ::close(fd);
  if (outcome == TReadOutcome::Failed) errorText = ErrnoText(path, error);
  if (outcome == TReadOutcome::NotRegular) errorText = NotRegularFileText(path);
  // Drops a partial or oversized read, so bytes holds data just for Read.
  if (outcome != TReadOutcome::Read) bytes.clear();
  return outcome;
}

}  // namespace ff
