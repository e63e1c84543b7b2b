#pragma once
// Media inputs and catalog files are regular files (or links to one). A FIFO,
// a device, a socket or a folder is refused by name before anything opens
// it: opening a FIFO blocks until a writer comes, and a device such as
// /dev/zero reads without end.
#include <QByteArray>
#include <QString>

namespace ff {

// True for a regular file, following links; false for anything else and for
// a path that does not exist.
bool IsRegularFile(const QString &path);
// "<path>: 不是普通文件"
QString NotRegularFileText(const QString &path);

enum class TReadOutcome { Read, NotRegular, TooLarge, Failed };

// Reads the whole file, at most maxBytes, whatever its size claims; opens it
// without blocking and checks the opened file itself, so a link changed
// between check and open cannot make it a FIFO. errorText (with the path)
// unless Read.
TReadOutcome ReadRegularFile(const QString &path, qint64 maxBytes, QByteArray &bytes, QString &errorText);

}  // namespace ff
