/*
 * Builds the catalog entities from XML: LoadCatalog opens the index, walks its categories in
 * document order and has ReadProfile open each profile file, which in turn passes the codec
 * entries to ReadVideoEntry and ReadAudioEntry. One TCatalogFolder serves the whole load and
 * counts the files parsed. A missing <catalog> or <ext_name> is thrown as TCatalogError;
 * LoadCatalog catches that type, keeps its text and reports it. Texts for display are translated
 * once an entity's fields are filled.
 */
#include "UnitPfDataService.h"
#include "UnitCatalogReader.h"
#include "UnitCatalogTexts.h"
#include "UnitCodecEntryReader.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QMessageBox>

namespace {

// Where each profile id was first seen, for the warning about a second one.
using TIdPlaces = QHash<QString, QString>;

std::unique_ptr<TProfile> ReadProfile(TCatalogFolder &folder, const TCatalogFile &index, const QDomElement &ref,
                                      TIdPlaces &ids, QStringList &warnings) {
  auto p = std::make_unique<TProfile>();
  const TCatalogFile pf = folder.Open(index.RequiredAttr(ref, QStringLiteral("href")));
  const QDomElement t = pf.Root;
  p->UniqueId = pf.RequiredAttr(t, QStringLiteral("unique_id"));
  // With an empty message ErrorAt leaves just the position and a two-character separator, which
  // chopped(2) cuts off.
  const QString place = pf.ErrorAt(t, QString()).chopped(2);   // "file:line:column"
  // One profile file may be listed under several categories: only another file with the id is a second one.
  if (ids.contains(p->UniqueId) && ids.value(p->UniqueId) != place)
    warnings << QStringLiteral("%1: warning: the profile id \"%2\" is already the id of %3; a choice by this id takes the first")
                    .arg(place, p->UniqueId, ids.value(p->UniqueId));
  else
    ids.insert(p->UniqueId, place);
  p->Name = pf.RequiredChildText(t, QStringLiteral("name"));
  p->FullName = pf.RequiredChildText(t, QStringLiteral("full_name"));
  p->Desc = pf.RequiredChildText(t, QStringLiteral("desc"));
  p->Icon = pf.RequiredChildText(t, QStringLiteral("icon"));
  p->Catalog = pf.RequiredChildText(t, QStringLiteral("catalog"));
  const QDomElement ext = TCatalogFile::Child(t, QStringLiteral("ext_name"));
  if (ext.isNull())
    throw TCatalogError(pf.ErrorAt(t, QStringLiteral("required element <ext_name> is missing")));
  p->SetExtNameItems(pf.ListText(ext, QStringLiteral("items"), true));
  p->ExtName = pf.RequiredChildText(t, QStringLiteral("ext_name"));

  // Both codec lists are optional: a profile without <vcodec> keeps an empty VideoCodecs, but a
  // <vcodec> that is present must carry its default.
  const QDomElement v = TCatalogFile::Child(t, QStringLiteral("vcodec"));
  if (!v.isNull()) {
    p->VCodecDefault = pf.RequiredAttr(v, QStringLiteral("default"));
    for (QDomNode e = v.firstChild(); !e.isNull(); e = e.nextSibling())
      p->VideoCodecs.push_back(ReadVideoEntry(folder, pf, pf.Entry(e)));
  }
  const QDomElement a = TCatalogFile::Child(t, QStringLiteral("acodec"));
  if (!a.isNull()) {
    p->ACodecDefault = pf.RequiredAttr(a, QStringLiteral("default"));
    for (QDomNode e = a.firstChild(); !e.isNull(); e = e.nextSibling())
      p->AudioCodecs.push_back(ReadAudioEntry(folder, pf, pf.Entry(e)));
  }
  if (TCatalogFile::Has(t, QStringLiteral("metadata"))) p->Metadata = std::make_unique<TMetadata>();
  UnitCatalogTexts::TranslateProfile(*p);
  return p;
}

void ShowLoadError(const QString &text) {
  // A message box needs a QApplication; the cast gives null for a plain QCoreApplication or none.
  // The terminal text goes through "%s" because a percent sign in it would otherwise be taken as a
  // format.
  if (qobject_cast<QApplication *>(QCoreApplication::instance()))
    QMessageBox::critical(nullptr, QGuiApplication::applicationDisplayName(), text);
  else
    qWarning("%s", qUtf8Printable(text));
}

}  // namespace

TPfDataService::TPfDataService()
    : BaseFolder(QDir::currentPath() + QLatin1Char('/')), General(std::make_unique<TGeneral>()) {}

bool TPfDataService::LoadCatalog(const QString &folder, const QString &indexFile) {
  QString relative = folder;
  // Outside Windows a backslash does not separate folders, so the path would name nothing.
  relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
  TCatalogFolder profileFolder(BaseFolder + relative);
  LastErrorText.clear();
  Warnings.clear();
  // Lives for one load: ids are compared across all its categories, but not with those of an
  // earlier load.
  TIdPlaces ids;
  try {
    const TCatalogFile index = profileFolder.Open(indexFile);
    // Set before any category is read, so a later error leaves the new name in place.
    General->Name = UnitCatalogTexts::Display(index.RequiredChildText(index.Root, QStringLiteral("name")));
    const QDomElement catalog = TCatalogFile::Child(index.Root, QStringLiteral("catalog"));
    if (catalog.isNull())
      throw TCatalogError(index.ErrorAt(index.Root, QStringLiteral("required element <catalog> is missing")));
    for (QDomNode k = catalog.firstChild(); !k.isNull(); k = k.nextSibling()) {
      const QDomElement ke = index.Entry(k);
      // Owned here until AddCategory: an exception from ReadProfile destroys it together with the
      // profiles read so far.
      auto category = std::make_unique<TProfileAdp>();
      category->Name = index.RequiredAttr(ke, QStringLiteral("name"));
      category->Icon = index.RequiredAttr(ke, QStringLiteral("icon"));
      category->ViewName = index.RequiredAttr(ke, QStringLiteral("viewname"));
      UnitCatalogTexts::TranslateCategory(*category);
      for (QDomNode f = ke.firstChild(); !f.isNull(); f = f.nextSibling())
        category->Profiles.push_back(ReadProfile(profileFolder, index, index.Entry(f), ids, Warnings));
      // Only a category read to its end is registered.
      General->AddCategory(std::move(category));
    }
  } catch (const TCatalogError &error) {
    // Copied on both ways out, so the count covers a failed load too.
    FilesParsed = profileFolder.FilesParsed;
    LastErrorText = error.Text;
    if (ErrorReporter)
      ErrorReporter(LastErrorText);
    else
      ShowLoadError(LastErrorText);
    return false;
  }
  FilesParsed = profileFolder.FilesParsed;
  return true;
}
