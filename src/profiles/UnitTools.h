#pragma once
#include "FFOptions.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class QWidget;

// Small stateless helpers shared by the windows. One instance exists
// (PFTools) as the rest of the program expects; the operations are static.
class TPFTools {
 public:
  // "%.2d:%.2d:%.2d.%.3d" of hours (not wrapped at 24), minutes, seconds, ms.
  static QString FormatTime(int64_t microseconds);
  // The text between the first start marker and the next end marker; empty
  // when the end marker does not follow. A missing start marker is treated as
  // if it stood at position 0 (the text from index length(start) - 1 on).
  static QString ExtractBetween(const QString &text, const QString &start, const QString &end);
  static QString RandomName();    // 16 letters A-Z a-z
  static QString RandomSuffix();  // 4 letters
  // A file name of base followed by end that the file system can hold:
  // when it exceeds maxBytes in UTF-8, base loses whole characters from its
  // end. The default leaves room for the ".part" of a file being written.
  static QString FitFileName(const QString &base, const QString &end, int maxBytes = MaxOutputNameBytes);
  static constexpr int MaxOutputNameBytes = 255 - 5;
  // Units of 1024 with two decimals: "1.50KB", "11.89MB"; empty below 1024.
  static QString FormatSize(int64_t bytes);
  static void ResetInputOptions(TInputOptions &options) { options = TInputOptions{}; }
  static void ResetOutputOptions(TOutputOptions &options) { options = TOutputOptions{}; }
  // Modal folder picker; false when cancelled. A root that is not a folder
  // (or is the file system's root) starts in the folder picked last in this
  // run, else in the documents folder (BrowseStartFolder).
  static bool BrowseForFolder(QWidget *owner, const QString &title, const QString &root, QString &folder);
  static QString BrowseStartFolder(const QString &root);
  // Every regular file under folder (depth first, hidden entries included)
  // whose extension is one of the filter's first group ("Video/Audio/Picture
  // Files|*.3GP;*.ASF;...|..."; a filter without "|" is one list), compared
  // without case. FIFOs, devices and sockets are skipped. A folder link
  // leading back into a folder being searched is not entered.
  static QStringList FindFiles(const QString &folder, const QString &filter);
  // The open dialog's filter text ("Video/Audio/Picture Files|*.3GP;..."),
  // also what a folder search matches against (window and command line).
  static const QString &OpenDialogFilter();
};

extern TPFTools *PFTools;
