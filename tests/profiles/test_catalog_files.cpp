// The catalog files themselves: anything but a regular file is refused by
// name and never opened blocking; a profile id used twice loads with a warning.
#include "CatalogFixture.h"
#include "TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <sys/stat.h>

class TestCatalogFiles : public QObject {
  Q_OBJECT
 private slots:
  void refusesWhatIsNotARegularFile_data();
  void refusesWhatIsNotARegularFile();
  void warnsOfADuplicateId();
};

// A FIFO would block the loading, a link to /dev/zero read until memory is
// gone (its size reads as 0): anything but a regular file is refused by name.
void TestCatalogFiles::refusesWhatIsNotARegularFile_data() {
  QTest::addColumn<QString>("kind");
  QTest::newRow("FIFO") << "fifo";
  QTest::newRow("link to /dev/zero") << "/dev/zero";
  QTest::newRow("device node") << "/dev/null";
  QTest::newRow("folder") << "folder";
}

void TestCatalogFiles::refusesWhatIsNotARegularFile() {
  QFETCH(QString, kind);
  TFiles files = BaseCatalog();
  files.remove("profiles/b2.xml");
  TPfDataService service;
  service.BaseFolder = WriteCatalog(files);
  const QString path = service.BaseFolder + "Profile/profiles/b2.xml";
  if (kind == "fifo") QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
  else if (kind == "folder") QVERIFY(QDir().mkpath(path));
  else QVERIFY(QFile::link(kind, path));
  QStringList reported;
  service.ErrorReporter = [&reported](const QString &text) { reported << text; };
  QElapsedTimer clock;
  clock.start();
  QVERIFY(!service.LoadCatalog("Profile/", "general.xml"));
  QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
  QVERIFY2(service.LastErrorText.contains("b2.xml: 不是普通文件"), qPrintable(service.LastErrorText));
  QCOMPARE(reported, QStringList{service.LastErrorText});
  QCOMPARE(int(service.General->Categories.size()), 1);
}

// A second profile with the same id loads (the first one wins a choice by
// id) and draws a warning that names both places.
void TestCatalogFiles::warnsOfADuplicateId() {
  TFiles files = BaseCatalog();
  Replace(files, "profiles/b2.xml", "unique_id=\"b2\"", "unique_id=\"a1\"");
  TLoad c(files);
  QVERIFY(c.Ok);
  QCOMPARE(c.Service.Warnings.size(), 1);
  const QString warning = c.Service.Warnings[0];
  QVERIFY2(QRegularExpression("b2\\.xml:\\d+:\\d+: warning: the profile id \"a1\" is already the id of .*a1\\.xml:\\d+:\\d+")
               .match(warning)
               .hasMatch(),
           qPrintable(warning));
  TLoad plain(BaseCatalog());
  QVERIFY(plain.Service.Warnings.isEmpty());
  // One file listed under two categories is one profile, not a second one.
  TFiles twice = BaseCatalog();
  Replace(twice, "general.xml", "<p href=\"profiles\\b1.xml\"/>", "<p href=\"profiles\\b1.xml\"/><p href=\"profiles\\a1.xml\"/>");
  TLoad listedTwice(twice);
  QVERIFY(listedTwice.Ok);
  QVERIFY2(listedTwice.Service.Warnings.isEmpty(), qPrintable(listedTwice.Service.Warnings.join('\n')));
}

QTEST_MAIN(TestCatalogFiles)
#include "test_catalog_files.moc"
