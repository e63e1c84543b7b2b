#include "UnitLinks.h"

#include "UnitPfDataAdapter.h"

#include <QDesktopServices>
#include <QDir>

namespace UnitLinks {
namespace {
const char *const kContactAddress = "https://vconv.example.org/contact";
const char *const kGuideFile = "Resource/guide/index.html";

std::function<void(const QUrl &)> &Opener() {
  static std::function<void(const QUrl &)> opener;
  return opener;
}
}  // namespace

QUrl ContactPage() { return QUrl(QString::fromLatin1(kContactAddress)); }

QUrl OnlineGuide() {
  const QString app = PfDataAdapter ? PfDataAdapter->AppFolder : QDir::currentPath() + QLatin1Char('/');
  return QUrl::fromLocalFile(app + QString::fromLatin1(kGuideFile));
}

void OpenInShell(const QUrl &url) {
  if (Opener()) Opener()(url);
  else QDesktopServices::openUrl(url);
}

void OpenFolderInShell(const QString &folder) { OpenInShell(QUrl::fromLocalFile(folder)); }

void SetShellOpener(std::function<void(const QUrl &)> opener) { Opener() = std::move(opener); }

}  // namespace UnitLinks
