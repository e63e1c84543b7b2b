#pragma once
// The program's web addresses, in one place, and the shell's "open".
#include <QString>
#include <QUrl>
#include <functional>

namespace UnitLinks {

// The contact page of the maker (about us, customer feedback).
QUrl ContactPage();
// The guide for the converter: a page shipped with the program under
// Resource/guide/ and opened from the disk, so it works offline.
QUrl OnlineGuide();

// Hands a folder or an address to the desktop (file manager or browser).
// Whether the desktop managed to open it is not checked.
void OpenInShell(const QUrl &url);
void OpenFolderInShell(const QString &folder);

// Replaces what OpenInShell does (tests record the address instead of
// starting a browser). An empty function restores the desktop's opener.
void SetShellOpener(std::function<void(const QUrl &)> opener);

}  // namespace UnitLinks
