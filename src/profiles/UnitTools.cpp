/*
 * Gathers helpers for the interface: time and size texts, random names, file names cut to a byte
 * limit, the folder picker and the search for media files. FindFiles turns a dialog filter into a
 * set of extensions and walks the folder tree with it; OpenDialogFilter supplies a filter in that
 * form. The picker's start folder is shared through LastBrowsedFolder, which BrowseForFolder
 * updates after a choice and BrowseStart reads the next time.
 */
#include "UnitTools.h"

#include "FFRegularFile.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>

TPFTools *PFTools = nullptr;

// t is in microseconds, and each part is truncated, not rounded: 3723004000 gives "01:02:03.004".
// Hours are not wrapped, so they may run past two digits.
QString TPFTools::FormatTime(int64_t t) {
  const int64_t hours = t / 1000000 / 60 / 60;
  const int64_t minutes = (t / 1000000 / 60) % 60;
  const int64_t seconds = (t / 1000000) % 60;
  const int64_t millis = ((t % 1000000) * 1000) / 1000000;
  return QString::asprintf("%.2lld:%.2lld:%.2lld.%.3lld", (long long)hours, (long long)minutes,
                           (long long)seconds, (long long)millis);
}

QString TPFTools::ExtractBetween(const QString &text, const QString &start, const QString &end) {
  const int markerAt = text.indexOf(start);            // -1 when missing
  const int from = qMax(markerAt + 1 + int(start.size()) - 1, 0);
  if (from > text.size()) return {};
  // Searched only after the start marker: in "a: 12 kb" with markers "a: " and " kb", from is 3
  // and length 2, giving "12". Nothing between the markers gives an empty result.
  const int length = text.mid(from).indexOf(end);
  if (length <= 0 || end.isEmpty()) return {};
  return text.mid(from, length);
}

namespace {
QString RandomLetters(int count) {
  static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  QString s;
  s.reserve(count);
  // bounded(52) gives 0 to 51, the indexes of the 52 letters; a change to the alphabet must change
  // this number too.
  for (int i = 0; i < count; ++i) s += letters[int(QRandomGenerator::global()->bounded(52))];
  return s;
}

// The extensions ("*.MP4") of the filter's first group: the media files.
// A filter without groups is one list.
QSet<QString> MediaExtensions(const QString &filter) {
  const QStringList groups = filter.toUpper().split(QLatin1Char('|'));
  const QString patterns = groups.size() > 1 ? groups.at(1) : groups.at(0);
  QSet<QString> extensions;
  for (const QString &pattern : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString ext = pattern.trimmed();
    // Takes plain "*.EXT" patterns only. "*.*" has a second star and is skipped, so a filter of
    // that alone finds no files.
    if (ext.startsWith(QLatin1String("*.")) && ext.size() > 2 && ext.indexOf(QLatin1Char('*'), 1) < 0)
      extensions.insert(ext.mid(1));
  }
  return extensions;
}

// folder must end in a slash, as names are appended to it directly. searching holds the canonical
// paths of the folders on the way down to this one, so a symbolic link back to one of them ends
// the descent instead of looping.
void CollectFiles(const QString &folder, const QSet<QString> &extensions, QSet<QString> &searching, QStringList &out) {
  const QString canonical = QFileInfo(folder).canonicalFilePath();
  if (canonical.isEmpty() || searching.contains(canonical)) return;
  searching.insert(canonical);
  QDir dir(folder);
  const QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                          QDir::Unsorted);
  for (const QString &name : names) {
    const QString path = folder + name;
    if (QFileInfo(path).isDir()) {
      CollectFiles(path + QLatin1Char('/'), extensions, searching, out);
      continue;
    }
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || !extensions.contains(name.mid(dot).toUpper())) continue;
    // A FIFO or a device named like media would block or never end.
    if (ff::IsRegularFile(path)) out << path;
  }
  // Taken out again, so a folder reached by two separate links is searched through each.
  searching.remove(canonical);
}
}  // namespace

QString TPFTools::RandomName() { return RandomLetters(16); }
QString TPFTools::RandomSuffix() { return RandomLetters(4); }

QString TPFTools::FitFileName(const QString &base, const QString &end, int maxBytes) {
  // Counts UTF-8 bytes, not characters: base "ééé" (6 bytes) with end ".mp4" and maxBytes 8 has
  // room for 4, so one é goes. end is kept whole even when it leaves no room for base.
  const int room = maxBytes - int(end.toUtf8().size());
  QString kept = base;
  int bytes = int(kept.toUtf8().size());
  while (bytes > qMax(room, 0) && !kept.isEmpty()) {
    // Never split a surrogate pair: drop the whole character.
    const int cut = kept.size() >= 2 && kept.back().isLowSurrogate() && kept.at(kept.size() - 2).isHighSurrogate() ? 2 : 1;
    bytes -= int(kept.right(cut).toUtf8().size());
    kept.chop(cut);
  }
  return kept + end;
}

QString TPFTools::FormatSize(int64_t n) {
  constexpr int64_t KB = 1024, MB = KB * 1024, GB = MB * 1024, TB = GB * 1024;
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  auto fmt = [&](int64_t unit, const char *suffix) {
    return locale.toString(double(n) / double(unit), 'f', 2) + QLatin1String(suffix);
  };
  if (n > TB) return fmt(TB, "TB");
  if (n >= GB) return fmt(GB, "GB");
  if (n >= MB) return fmt(MB, "MB");
  if (n >= KB) return fmt(KB, "KB");
  // Below 1024 bytes there is no text; 1536 gives 1.50KB, with the locale's decimal sign.
  return {};
}

namespace {
QString &LastBrowsedFolder() {
  static QString folder;   // this run only: the program stores no settings
  return folder;
}

// A blank root or the file system's root names no useful place to start:
// the picker opens where the user last picked a folder, else in Documents.
QString BrowseStart(const QString &root) {
  const QString given = root.trimmed();
  if (!given.isEmpty() && QDir(given) != QDir::root() && QFileInfo(given).isDir()) return given;
  if (QFileInfo(LastBrowsedFolder()).isDir()) return LastBrowsedFolder();
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}
}  // namespace

QString TPFTools::BrowseStartFolder(const QString &root) { return BrowseStart(root); }

bool TPFTools::BrowseForFolder(QWidget *owner, const QString &title, const QString &root, QString &folder) {
  // Cleared first, so a cancelled dialog leaves it empty.
  folder.clear();
  const QString chosen =
      QFileDialog::getExistingDirectory(owner, title, BrowseStart(root), QFileDialog::ShowDirsOnly);
  if (chosen.isEmpty()) return false;
  LastBrowsedFolder() = chosen;
  folder = QDir::toNativeSeparators(chosen);
  return true;
}

QStringList TPFTools::FindFiles(const QString &folder, const QString &filter) {
  QString f = folder.trimmed();
  if (!f.endsWith(QLatin1Char('/'))) f += QLatin1Char('/');
  QStringList out;
  if (!QFileInfo(f).isDir()) return out;
  QSet<QString> searching;
  CollectFiles(f, MediaExtensions(filter), searching, out);
  return out;
}

// Labels and lists alternate between the bars. MediaExtensions reads just the first list, so an
// extension added only to a later group is not found by FindFiles with this filter.
const QString &TPFTools::OpenDialogFilter() {
  // The original lists, then the extensions of the catalog's own outputs,
  // so a converted file is found again.
  static const QString filter = QStringLiteral(
      "Video/Audio/Picture Files|*.3GP;*.ASF;*.AVI;*.AVM;*.AVS;*.DAT;*.FLV;*.MKV;*.MOV;*.MP4;*.MPEG;*.MPG;*.NSV;"
      "*.OGM;*.RM;*.RMVB;*.TP;*.TS;*.VOB;*.WMV;*.MTS;*.M2TS;*.AAC;*.AC3;*.APE;*.DTS;*.FLAC;*.M4A;*.MKA;*.MP2;*.MP3;"
      "*.MPA;*.MPC;*.OFR;*.OGG;*.RA;*.TTA;*.WAV;*.WMA;*.BMP;*.GIF;*.JPEG;*.JPG;*.PNG;*.WEBM;*.3G2;*.M4V;*.OGV;*.SWF;"
      "*.PSP;*.VCD;*.SVCD;*.DVD;*.OGA;*.OPUS;|Video Files|*.3GP;*.ASF;*.AVI;"
      "*.AVM;*.AVS;*.DAT;*.FLV;*.MKV;*.MOV;*.MP4;*.MPEG;*.MPG;*.NSV;*.OGM;*.RM;*.RMVB;*.TP;*.TS;*.VOB;*.WMV;*.MTS;"
      "*.M2TS;*.WEBM;*.3G2;*.M4V;*.OGV;*.SWF;*.PSP;*.VCD;*.SVCD;*.DVD;|Audio Files|*.AAC;*.AC3;*.APE;*.DTS;*.FLAC;"
      "*.M4A;*.MKA;*.MP2;*.MP3;*.MPA;*.MPC;*.OFR;*.OGG;*.RA;*.TTA;*.WAV;*.WMA;*.OGA;*.OPUS;|Picture Files|*.BMP;*.GIF;"
      "*.JPEG;*.JPG;*.PNG;|All Files|*.*");
  return filter;
}
