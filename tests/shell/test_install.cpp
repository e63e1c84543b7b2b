// cmake --install into a fresh prefix: the layout, the launcher and the
// metainfo through their validators, the icon sizes, and both programs
// finding their catalog from another folder.
#include "TestEnv.h"
#include "UnitApplication.h"
#include "UnitInstallFolder.h"
#include "UnitPfDataAdapter.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

// Installs the build tree once, in initTestCase, and lets the later tests examine the files and
// start the programs under FPrefix. If that first step fails, QTest runs none of the others. The
// folder lookup test makes small trees of its own, and the Debian test builds and unpacks a
// package apart from the prefix. Outside programs go through Run, which returns their output and
// sets an exit code for the caller to check.
class TestInstall : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void layout_data();
  void layout();
  void validators_data();
  void validators();
  void launcherOpensFiles();
  void iconsAtTheirSizes();
  void dataFolderFor_data();
  void dataFolderFor();
  void installedCliFindsCatalogFromElsewhere();
  void windowProgramFindsCatalogFromElsewhere();
  void debianPackage();

 private:
  static QString Run(const QString &program, const QStringList &args, const QString &cwd, int *code);
  QString FPrefix;
};

// Standard error is merged into the returned text, so a failure message shows both streams. The
// code is -1 for a crash or a timeout, which keeps them apart from a normal exit with 0.
QString TestInstall::Run(const QString &program, const QStringList &args, const QString &cwd, int *code) {
  QProcess p;
  p.setWorkingDirectory(cwd);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  // waitForFinished also returns false when the program could not be started, so that case gives
  // -1 and the same text. A process still running is killed when p is destroyed on return.
  if (!p.waitForFinished(300000)) {
    *code = -1;
    return QStringLiteral("timed out");
  }
  *code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  return QString::fromUtf8(p.readAll());
}

void TestInstall::initTestCase() {
  // The space in the folder name brings out paths that get split at blanks.
  FPrefix = TestEnv::NewTempDir() + QStringLiteral("/prefix with space");
  // The build tree is the parent of the program's folder: /b/app gives /b. It must already be
  // built, as cmake --install only copies.
  const QString build = QDir::cleanPath(TestEnv::AppDir() + QStringLiteral("/.."));
  int code = 0;
  const QString out = Run(QStringLiteral("cmake"), {"--install", build, "--prefix", FPrefix}, build, &code);
  QVERIFY2(code == 0, qPrintable(out));
}

void TestInstall::layout_data() {
  QTest::addColumn<QString>("path");
  // The path doubles as the row's name, so a failure tells which file is absent. Folders such as
  // LibAV pass the same check, since exists() accepts them.
  for (const char *p : {"bin/vconv", "bin/vconv-cli", "share/vconv/Profile/general.xml", "share/vconv/Resource/mp4.png",
                        "share/vconv/Resource/mp4.jpg", "share/vconv/Skin/Snow Leopard.qss", "share/vconv/LibAV",
                        "share/applications/io.github.vconv.VConv.desktop",
                        "share/metainfo/io.github.vconv.VConv.metainfo.xml"})
    QTest::newRow(p) << QString::fromLatin1(p);
}

void TestInstall::layout() {
  QFETCH(QString, path);
  const QFileInfo info(FPrefix + QLatin1Char('/') + path);
  QVERIFY2(info.exists(), qPrintable(info.filePath()));
  if (path.startsWith(QLatin1String("bin/"))) QVERIFY(info.isExecutable());
}

void TestInstall::validators_data() {
  QTest::addColumn<QString>("validator");
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("file");
  QTest::newRow("desktop-file-validate") << "desktop-file-validate" << QStringList{}
                                         << "share/applications/io.github.vconv.VConv.desktop";
  // With --no-net appstreamcli does not look up the web addresses in the metainfo, so the result
  // does not depend on a network.
  QTest::newRow("appstreamcli") << "appstreamcli" << QStringList{"validate", "--no-net"}
                                << "share/metainfo/io.github.vconv.VConv.metainfo.xml";
}

void TestInstall::validators() {
  QFETCH(QString, validator);
  QFETCH(QStringList, arguments);
  QFETCH(QString, file);
  const QString program = QStandardPaths::findExecutable(validator);
  // A missing validator fails the test, whereas debianPackage skips when one of its tools is
  // absent.
  QVERIFY2(!program.isEmpty(), qPrintable(validator + " is missing: scripts/deps.sh installs it"));
  int code = 0;
  // The + binds tighter than <<, so prefix and file are joined first and appended as one argument,
  // space included: validate, --no-net, then the full path.
  const QString out = Run(program, arguments << FPrefix + QLatin1Char('/') + file, FPrefix, &code);
  QVERIFY2(code == 0, qPrintable(out));
  // desktop-file-validate prints nothing for a clean file; warnings count.
  if (validator == QLatin1String("desktop-file-validate")) QVERIFY2(out.trimmed().isEmpty(), qPrintable(out));
}

void TestInstall::launcherOpensFiles() {
  QFile desktop(FPrefix + QStringLiteral("/share/applications/io.github.vconv.VConv.desktop"));
  QVERIFY(desktop.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(desktop.readAll()).split(QLatin1Char('\n'));
  // contains() on a string list compares whole lines, so extra text after %F would fail. %F lets
  // the launcher pass several files to one start.
  QVERIFY(lines.contains(QStringLiteral("Exec=vconv %F")));
  QVERIFY(lines.contains(QStringLiteral("Icon=io.github.vconv.VConv")));
  // Stays empty if the launcher has no MimeType line, and then the first type checked below fails.
  QString mime;
  for (const QString &l : lines)
    if (l.startsWith(QLatin1String("MimeType="))) mime = l;
  // The semicolon is part of the search, so a longer type that merely begins with the same letters
  // does not count.
  for (const char *type : {"video/mp4;", "video/x-matroska;", "audio/mpeg;", "audio/flac;", "image/png;"})
    QVERIFY2(mime.contains(QLatin1String(type)), type);
  QFile meta(FPrefix + QStringLiteral("/share/metainfo/io.github.vconv.VConv.metainfo.xml"));
  QVERIFY(meta.open(QIODevice::ReadOnly));
  const QString xml = QString::fromUtf8(meta.readAll());
  QVERIFY(xml.contains(QLatin1String("<launchable type=\"desktop-id\">io.github.vconv.VConv.desktop</launchable>")));
  QVERIFY(xml.contains(QLatin1String("docs/screenshot.png</image>")));
}

void TestInstall::iconsAtTheirSizes() {
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    // arg() replaces both %2 marks with the size, so 48 gives the folder 48x48.
    const QString file =
        QStringLiteral("%1/share/icons/hicolor/%2x%2/apps/io.github.vconv.VConv.png").arg(FPrefix).arg(size);
    const QImage icon(file);
    QVERIFY2(!icon.isNull(), qPrintable(file));
    QCOMPARE(icon.size(), QSize(size, size));
    QVERIFY(icon.hasAlphaChannel());
    // For size 16 these are pixel (0, 0), fully transparent, and pixel (8, 8), fully opaque.
    QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);                  // rounded corner
    QCOMPARE(qAlpha(icon.pixel(size / 2, size / 2)), 255);  // solid middle
  }
}

void TestInstall::dataFolderFor_data() {
  QTest::addColumn<QString>("layout");    // where general.xml is made
  QTest::addColumn<QString>("program");   // the executable's folder
  QTest::addColumn<QString>("expected");
  // In layout, a bar separates several folders, each of which gets a general.xml; an empty text
  // makes none. All paths are relative to a fresh root.
  QTest::newRow("beside the executable") << "app/Profile" << "app" << "app";
  QTest::newRow("installed prefix") << "usr/share/vconv/Profile" << "usr/bin" << "usr/share/vconv";
  // Both places hold a catalog here, so the row fixes the order of the search: the program's own
  // folder comes before ../share/vconv.
  QTest::newRow("beside wins over the prefix") << "both/bin/Profile|both/share/vconv/Profile" << "both/bin"
                                               << "both/bin";
  QTest::newRow("nowhere: the program's folder") << "" << "bare/bin" << "bare/bin";
}

void TestInstall::dataFolderFor() {
  QFETCH(QString, layout);
  QFETCH(QString, program);
  QFETCH(QString, expected);
  const QString root = TestEnv::NewTempDir();
  // Skipping empty parts matters for the last row: an empty layout would otherwise give one empty
  // folder name and put general.xml into the root itself.
  for (const QString &folder : layout.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
    QVERIFY(QDir().mkpath(root + QLatin1Char('/') + folder));
    // Opening for writing creates the file, and it is left empty: the lookup is decided by its
    // presence, not its content.
    QFile index(root + QLatin1Char('/') + folder + QStringLiteral("/general.xml"));
    QVERIFY(index.open(QIODevice::WriteOnly));
  }
  // Needed where the layout does not create the program's folder, such as usr/bin in the prefix
  // row.
  QDir().mkpath(root + QLatin1Char('/') + program);
  // The paths are compared as text, so the result must be in plain form: usr/bin has to give
  // usr/share/vconv, not usr/bin/../share/vconv.
  QCOMPARE(UnitInstallFolder::DataFolderFor(root + QLatin1Char('/') + program), root + QLatin1Char('/') + expected);
}

void TestInstall::installedCliFindsCatalogFromElsewhere() {
  int code = 0;
  // The working folder is new and empty, so the catalog can only be found by way of the
  // executable's place.
  const QString out = Run(FPrefix + QStringLiteral("/bin/vconv-cli"), {"--list"}, TestEnv::NewTempDir(), &code);
  QVERIFY2(code == 0, qPrintable(out));
  QVERIFY2(out.contains(QLatin1String("mp4_h264")), qPrintable(out.left(400)));
}

// What the window program does first: it enters the data folder of its
// executable, so the hub finds the catalog whatever folder it started in.
void TestInstall::windowProgramFindsCatalogFromElsewhere() {
  // The current folder belongs to the whole process and EnterDataFolder changes it, so it is put
  // back at the end.
  const QString old = QDir::currentPath();
  QVERIFY(QDir::setCurrent(TestEnv::NewTempDir()));
  QVERIFY(TVConvApplication::EnterDataFolder(FPrefix + QStringLiteral("/bin")));
  {
    // The hub is created after EnterDataFolder, because it finds the catalog through the current
    // folder. The block destroys it before that folder changes back.
    TPfDataAdapter hub;
    // canonicalPath resolves links and dots, so two spellings of the same folder compare equal.
    QCOMPARE(QDir(hub.AppFolder).canonicalPath(), QDir(FPrefix + QStringLiteral("/share/vconv")).canonicalPath());
    QVERIFY(!hub.DataService->General->Categories.empty());
    QVERIFY(QFileInfo::exists(hub.ResourceFile(QStringLiteral("mp4.png"))));
    QVERIFY(QFileInfo(hub.LibraryFolder()).isDir());
  }
  QDir::setCurrent(old);
}

// cpack -G DEB from this build tree (its binaries, stripped): lintian finds
// no error, the package holds both programs, their data, the launcher, the
// icons and the metainfo, and the vconv-cli unpacked into a throw-away root
// converts a file.
void TestInstall::debianPackage() {
  for (const char *tool : {"cpack", "lintian", "dpkg-deb", "dpkg-shlibdeps"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
      QSKIP(qPrintable(QStringLiteral("%1 is not installed (scripts/deps.sh installs it)").arg(tool)));
  const QString build = QDir::cleanPath(TestEnv::AppDir() + QStringLiteral("/.."));
  const QString packages = TestEnv::NewTempDir();
  int code = 0;
  // cpack runs in the build tree, where its configuration lies, while -B sends the package to the
  // temporary folder.
  QString out = Run(QStringLiteral("cpack"), {"-G", "DEB", "-B", packages}, build, &code);
  // Only the last 3000 characters are shown, as a failure is reported near the end of a long
  // output.
  QVERIFY2(code == 0, qPrintable(out.right(3000)));
  const QStringList debs = QDir(packages).entryList({"vconv_*.deb"}, QDir::Files);
  // Exactly one package must match, because the steps below work on the first.
  QCOMPARE(debs.size(), 1);
  const QString deb = packages + QLatin1Char('/') + debs.first();

  // The verdict comes from the lines beginning with "E: ", not from the exit code, so warnings and
  // hints pass. --allow-root lets lintian run as root, as in a container.
  out = Run(QStringLiteral("lintian"), {"--allow-root", deb}, packages, &code);
  QStringList errors;
  for (const QString &line : out.split(QLatin1Char('\n')))
    if (line.startsWith(QLatin1String("E: "))) errors << line;
  QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));

  const QString depends = Run(QStringLiteral("dpkg-deb"), {"-f", deb, "Depends"}, packages, &code);
  // The names are searched as parts of the field, so a package with a version in its name, such as
  // libavcodec59, matches too.
  for (const char *library : {"libavcodec", "libavformat", "libqt6widgets6", "libsdl2"})
    QVERIFY2(depends.contains(QLatin1String(library)), qPrintable(depends));   // found by shlibdeps

  const QString root = TestEnv::NewTempDir();
  // -x only unpacks the files: it needs no root rights, runs no package scripts and leaves the
  // system's package database alone.
  out = Run(QStringLiteral("dpkg-deb"), {"-x", deb, root}, packages, &code);
  QVERIFY2(code == 0, qPrintable(out));
  for (const char *path : {"usr/bin/vconv", "usr/bin/vconv-cli", "usr/share/vconv/Profile/general.xml",
                           "usr/share/vconv/Skin/Snow Leopard.qss", "usr/share/applications/io.github.vconv.VConv.desktop",
                           "usr/share/metainfo/io.github.vconv.VConv.metainfo.xml",
                           "usr/share/icons/hicolor/48x48/apps/io.github.vconv.VConv.png",
                           "usr/share/doc/vconv/copyright"})
    QVERIFY2(QFileInfo::exists(root + QLatin1Char('/') + QLatin1String(path)), path);

  const QString output = TestEnv::NewTempDir();
  // Started from / with the program under a temporary root, so the catalog has to come from
  // usr/share/vconv beside usr/bin, the case of the "installed prefix" row above.
  out = Run(root + QStringLiteral("/usr/bin/vconv-cli"), {"-p", "MP4", "-o", output, TestEnv::Fixture("short.mp4")},
            QStringLiteral("/"), &code);
  QVERIFY2(code == 0, qPrintable(out));
  const QStringList converted = QDir(output).entryList({"*.mp4"}, QDir::Files);
  QCOMPARE(converted.size(), 1);
  // A duration above 0.3 s shows that the output is readable media and not just a file with the
  // right ending.
  QVERIFY(TestEnv::ProbeDuration(TestEnv::Probe(output + QLatin1Char('/') + converted.first())) > 0.3);
}

QTEST_MAIN(TestInstall)
#include "test_install.moc"
