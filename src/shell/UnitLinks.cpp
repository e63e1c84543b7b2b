/*
 * Builds the guide's file URLs and opens URLs through one replaceable function. OpenFolderInShell
 * goes through OpenOrReport and that through OpenInShell, so an opener set by either setter takes
 * over all three; with none set, the desktop services are used.
 */
#include "UnitLinks.h"

#include "UnitPfDataAdapter.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QWidget>

namespace UnitLinks {
namespace {
const char *const kGuideFile = "Resource/guide/index.html";

std::function<bool(const QUrl &)> &Opener() {
  static std::function<bool(const QUrl &)> opener;
  return opener;
}
}  // namespace

QUrl ContactPage() {
  QUrl page = OnlineGuide();
  page.setFragment(QStringLiteral("about"));
  return page;
}

QUrl OnlineGuide() {
  // The guide's relative path is appended without a separator, so AppFolder has to end in a slash,
  // as the fallback does.
  const QString app = PfDataAdapter ? PfDataAdapter->AppFolder : QDir::currentPath() + QLatin1Char('/');
  return QUrl::fromLocalFile(app + QString::fromLatin1(kGuideFile));
}

bool OpenInShell(const QUrl &url) {
  if (Opener()) return Opener()(url);
  return QDesktopServices::openUrl(url);
}

bool OpenOrReport(QWidget *parent, const QUrl &url) {
  if (OpenInShell(url)) return true;
  const QString where = url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString();
  QMessageBox::warning(parent, parent ? parent->window()->windowTitle() : QString(),
                       QCoreApplication::translate("UnitLinks", "无法打开:\n%1\n\n没有找到可以打开它的程序。").arg(where));
  return false;
}

bool OpenFolderInShell(QWidget *parent, const QString &folder) {
  return OpenOrReport(parent, QUrl::fromLocalFile(folder));
}

void SetShellOpener(std::function<void(const QUrl &)> opener) {
  // An empty function must not be wrapped: the lambda around it would count as a set opener, and
  // calling it would throw std::bad_function_call.
  if (!opener) {
    Opener() = nullptr;
    return;
  }
  Opener() = [opener = std::move(opener)](const QUrl &url) {
    opener(url);
    return true;
  };
}

void SetFailingShellOpener(std::function<void(const QUrl &)> opener) {
  Opener() = [opener = std::move(opener)](const QUrl &url) {
    // An empty opener is allowed here; the open still fails, only nothing records it.
    if (opener) opener(url);
    return false;
  };
}

}  // namespace UnitLinks
