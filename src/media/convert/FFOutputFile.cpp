/*
 * Names an output in progress and settles it at the end. The constructor fixes the write name;
 * Commit then renames that file to the final name, drawing another name while the wanted one is
 * taken, and Discard deletes it instead. Equal write and final names mean there is nothing left to
 * move: so it is for an output written directly and after a successful Commit, and both calls then
 * leave the disk alone.
 */
#include "FFOutputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#ifdef __linux__
#include <fcntl.h>
#include <unistd.h>
#endif

namespace ff {

namespace {
constexpr int NameLimitBytes = 255;   // one name in a folder, UTF-8 bytes
constexpr int MaxNameDraws = 100;

QString RandomLetters(int count) {
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  QString s;
  for (int i = 0; i < count; ++i) s += QLatin1Char(letters[QRandomGenerator::global()->bounded(52)]);
  return s;
}

// The name without its folder cut to fit limitBytes, by whole characters.
QString CutToFit(const QString &name, int limitBytes) {
  QString kept = name;
  while (kept.toUtf8().size() > limitBytes && !kept.isEmpty()) {
    // A character outside the basic plane takes two QChars; removing just its low half would leave
    // a lone surrogate that has no UTF-8 form.
    const bool pair = kept.size() >= 2 && kept.back().isLowSurrogate();
    kept.chop(pair ? 2 : 1);
  }
  return kept;
}
}  // namespace

QString TemporaryNameOf(const QString &finalName) {
  const QFileInfo info(finalName);
  const QString suffix = QStringLiteral(".part");
  // The suffix is added after the cut, so it survives: 255 - 5 leaves 250 bytes, and a 252-byte
  // ASCII name loses its last two characters.
  const QString name = CutToFit(info.fileName(), NameLimitBytes - int(suffix.size())) + suffix;
  const QString folder = finalName.left(finalName.size() - info.fileName().size());
  return folder + name;
}

QString AnotherOutputName(const QString &fileName) {
  static const QString marker = QStringLiteral("_(new)_");
  const QFileInfo info(fileName);
  const QString folder = fileName.left(fileName.size() - info.fileName().size());
  const QString name = info.fileName();
  const int at = name.lastIndexOf(marker);
  // Only the four letters after the marker change, so repeated draws do not lengthen the name:
  // "a_(new)_AbCd.mp4" may become "a_(new)_XyZw.mp4".
  if (at >= 0 && name.size() >= at + marker.size() + 4)
    return folder + name.left(at + marker.size()) + RandomLetters(4) + name.mid(at + marker.size() + 4);
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  const QString base = dot > 0 ? name.left(dot) : name;
  const QString ext = dot > 0 ? name.mid(dot) : QString();
  return folder + base + marker + RandomLetters(4) + ext;
}

bool RenameWithoutReplacing(const QString &from, const QString &to, int &errorCode) {
  errorCode = 0;
#ifdef __linux__
  const QByteArray a = QFile::encodeName(from), b = QFile::encodeName(to);
  if (renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0) return true;
  errorCode = errno;
  // These two codes mean that the rename with this flag is not available here; any other, EEXIST
  // included, is the final answer.
  if (errorCode != EINVAL && errorCode != ENOSYS) return false;
  // A file system without the no-replace rename: a hard link fails as well
  // when the name exists.
  if (link(a.constData(), b.constData()) == 0) {
    unlink(a.constData());
    return true;
  }
  errorCode = errno;
  if (errorCode == EEXIST) return false;
  errorCode = 0;
#endif
  // Last resort (no links either): look, then rename.
  if (QFileInfo::exists(to)) {
    errorCode = EEXIST;
    return false;
  }
  if (QFile::rename(from, to)) return true;
  // QFile::rename reports no errno, so a general code stands in; as it is not EEXIST, Commit stops
  // instead of drawing another name.
  errorCode = EIO;
  return false;
}

TOutputFile::TOutputFile(const QString &finalName, bool temporary)
    : FFinalName(finalName), FWriteName(temporary ? TemporaryNameOf(finalName) : finalName) {}

bool TOutputFile::Commit(QString &errorText) {
  if (FWriteName == FFinalName) return true;
  QString target = FFinalName;
  for (int draw = 0; draw < MaxNameDraws; ++draw) {
    int code = 0;
    if (RenameWithoutReplacing(FWriteName, target, code)) {
      FFinalName = target;
      FWriteName = target;
      return true;
    }
    if (code != EEXIST) {
      errorText = QStringLiteral("Could not give the output its name %1: %2")
                      .arg(target, QString::fromLocal8Bit(std::strerror(code)));
      return false;
    }
    // Drawn from FFinalName, which stays as it was until a rename succeeds.
    target = AnotherOutputName(FFinalName);
  }
  errorText = QStringLiteral("Could not give the output a free name beside %1").arg(FFinalName);
  return false;
}

bool TOutputFile::Discard() {
  if (FWriteName == FFinalName) return false;
  if (!QFile::remove(FWriteName)) return false;
  FFinalName.clear();
  return true;
}

}  // namespace ff
