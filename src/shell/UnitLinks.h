#pragma once
// The program's web addresses, in one place, and the shell's "open".
#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

namespace UnitLinks {

// About the program and how to give feedback (about us, customer
// feedback): the shipped guide's last section.
QUrl ContactPage();
// The guide for the converter: a page shipped with the program under
// Resource/guide/ and opened from the disk, so it works offline.
QUrl OnlineGuide();

// Hands a folder or an address to the desktop (file manager or browser);
// false when the desktop has no program to open it.
bool OpenInShell(const QUrl &url);
// The same, and a failure is told in a message box that names the path.
bool OpenOrReport(QWidget *parent, const QUrl &url);
bool OpenFolderInShell(QWidget *parent, const QString &folder);

// Replaces what OpenInShell does (tests record the address instead of
// starting a browser). An empty function restores the desktop's opener.
void SetShellOpener(std::function<void(const QUrl &)> opener);
// As SetShellOpener, as a desktop without an opener: every open fails.
void SetFailingShellOpener(std::function<void(const QUrl &)> opener);

}  // namespace UnitLinks
