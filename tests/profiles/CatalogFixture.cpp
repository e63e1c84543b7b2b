/*
 * Builds a catalog as a map from relative path to bytes, lets a test edit it in memory, then
 * writes it to a temp folder and loads it. The order matters: start from BaseCatalog, edit through
 * Replace or the map itself, then pass the map to WriteCatalog or TLoad, since later edits no
 * longer reach the disk. The index, profiles and codec files refer to one another by href, so the
 * map's paths must match those for a load to succeed.
 */
#include "CatalogFixture.h"

#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

QByteArray Xml(const QString &body) { return ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body).toUtf8(); }

// One arg call with both strings substitutes in a single pass, so a percent sign followed by a
// digit inside inner stays as written.
QByteArray Profile(const QString &id, const QString &inner) {
  return Xml(QStringLiteral("<profile unique_id=\"%1\">\n"
                            " <name>%1</name>\n <full_name>全名 %1</full_name>\n <desc>说明 %1</desc>\n"
                            " <icon>mp4</icon>\n <catalog>c</catalog>\n"
                            " <ext_name items=\"mp4, mkv\">mp4</ext_name>\n%2</profile>\n")
                 .arg(id, inner));
}

const char *const kVideoEntries =
    " <vcodec default=\"V\">\n  <entry href=\"vcodec\\v.xml\" name=\"V\"/>\n </vcodec>\n"
    " <acodec default=\"A\">\n  <entry href=\"acodec\\a.xml\" name=\"A\"/>\n </acodec>\n";

TFiles BaseCatalog() {
  TFiles f;
  f["general.xml"] = Xml(
      "<general>\n <name>测试目录</name>\n <catalog>\n"
      "  <category name=\"first\" icon=\"0\" viewname=\"第一类\">\n"
      "   <p href=\"profiles\\a1.xml\"/>\n   <p href=\"profiles\\a2.xml\"/>\n  </category>\n"
      "  <category name=\"second\" icon=\"1\" viewname=\"第二类\">\n"
      "   <p href=\"profiles\\b1.xml\"/>\n   <p href=\"profiles\\b2.xml\"/>\n   <p href=\"profiles\\b3.xml\"/>\n"
      "  </category>\n </catalog>\n</general>\n");
  for (const char *id : {"a1", "a2", "b1", "b2", "b3"})
    f[QStringLiteral("profiles/%1.xml").arg(id)] = Profile(id, kVideoEntries);
  f["vcodec/v.xml"] = Xml(
      "<c><vcodec>\n <codec>libx264</codec>\n"
      " <size items=\"原始, 640x480\" item_data=\"ignore_me,640x480\">ignore_me</size>\n"
      " <bitrate items=\"500K,1000K\">1000K</bitrate>\n"
      " <frame_rate items=\"原始,25\" item_data=\"ignore_me,25\">25</frame_rate>\n"
      " <zoom items=\"拉伸,黑边\" item_data=\"stretch,letterbox\">stretch</zoom>\n"
      " <aspect items=\"原始,16:9\" item_data=\"ignore_me,16:9\">ignore_me</aspect>\n"
      " <level items=\"3.0,4.0\">3.0</level>\n"
      " <same_quality>0</same_quality>\n <pass></pass>\n</vcodec></c>\n");
  f["acodec/a.xml"] = Xml(
      "<c><acodec>\n <codec>aac</codec>\n <bitrate items=\"64K,128K\">128K</bitrate>\n"
      " <sample_rate items=\"22050,44100\">44100</sample_rate>\n"
      " <channels items=\"单声道,立体声\" item_data=\"1,2\">2</channels>\n"
      " <cbrorvbr items=\"cbr,vbr\">cbr</cbrorvbr>\n <vbrquality items=\"1,2,3\"></vbrquality>\n</acodec></c>\n");
  return f;
}

// QVERIFY2 returns from this function alone: the test is marked failed, but its caller carries on.
// Every occurrence of from is replaced, so one call can change a start tag and its end tag
// together.
void Replace(TFiles &files, const QString &file, const QString &from, const QString &to) {
  QVERIFY2(files.contains(file), qPrintable(file));
  QString text = QString::fromUtf8(files[file]);
  QVERIFY2(text.contains(from), qPrintable(file + ": " + from));
  files[file] = text.replace(from, to).toUtf8();
}

QString WriteCatalog(const TFiles &files) {
  const QString base = TestEnv::NewTempDir() + "/";
  for (auto it = files.begin(); it != files.end(); ++it) {
    const QString path = base + "Profile/" + it.key();
    QDir().mkpath(QFileInfo(path).path());
    QFile out(path);
    if (out.open(QIODevice::WriteOnly)) out.write(it.value());
  }
  return base;
}

// The reporter is set before LoadCatalog, otherwise an error would go to a message box. It
// captures this, so the object must stay in place while the service can report.
TLoad::TLoad(const TFiles &files) {
  Service.BaseFolder = WriteCatalog(files);
  Service.ErrorReporter = [this](const QString &text) { Reported << text; };
  Ok = Service.LoadCatalog("Profile\\", "general.xml");
}
