// The catalog the program ships (Profile/ of the installation folder): it
// loads, and everything in it is something the linked FFmpeg can do and the
// rest of the program can show. Each check lists every offender at once.
#include "FFCodecConstraints.h"
#include "TestEnv.h"
#include "UnitPfDataService.h"

#include <QImage>
#include <QRegularExpression>
#include <QtTest>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// Output extensions whose container the disc target preset chooses (the
// option builder sets the target for them); no muxer is named after them.
const QStringList kTargetExtensions = {"vcd", "svcd", "dvd"};

// Names the place of a problem: the profile's id alone, or id/entry when an entry is given.
QString Where(const TProfile &p, const QString &entry = QString()) {
  return p.UniqueId + (entry.isEmpty() ? QString() : "/" + entry);
}

// Gives nullptr when the linked FFmpeg has no encoder of that name, so callers test the result
// before reading it.
const AVCodec *Encoder(const QString &name) { return avcodec_find_encoder_by_name(name.toUtf8().constData()); }

}  // namespace

// The catalog is loaded once and the tests only read it. Most of them collect their complaints in
// a list and compare that list with empty at the end, so one run shows every entry to correct.
class TestShippedCatalog : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void shape();
  void defaultsNameEntries();
  void codecsAreEncoders();
  void extensionsHaveMuxers();
  void listPairsHaveEqualLengths();
  void defaultsAreListValues();
  void valuesHaveTheFormsTheProgramReads();
  void picturesExist();
  void deviceEntriesNameProfileAndLevel();
  void h264DefaultsFitTheirLevel();
  void descriptionsAreOneLine();

 private:
  TPfDataService FService;
  // Points into the categories FService owns, so the catalog must not be reloaded or changed after
  // initTestCase.
  std::vector<const TProfile *> FProfiles;
  // The check takes one codec entry and returns its problems, an empty list when there are none.
  // ForVideo and ForAudio walk all profiles and put the place in front of each problem.
  template <typename F> QStringList ForVideo(F check);
  template <typename F> QStringList ForAudio(F check);
};

void TestShippedCatalog::initTestCase() {
  FService.BaseFolder = TestEnv::AppDir() + "/";
  QStringList reported;
  FService.ErrorReporter = [&](const QString &text) { reported << text; };
  QVERIFY2(FService.LoadCatalog("Profile/", "general.xml"), qPrintable(FService.LastErrorText));
  // A load that returns true is not enough: a message reported on the way fails the test as well.
  QVERIFY(reported.isEmpty());
  for (const auto &c : FService.General->Categories)
    for (const auto &p : c->Profiles) FProfiles.push_back(p.get());
}

// One entry may give several problems, and each becomes its own line. A problem "no size" in entry
// X of profile p reads "p/X: no size".
template <typename F> QStringList TestShippedCatalog::ForVideo(F check) {
  QStringList bad;
  for (const TProfile *p : FProfiles)
    for (const auto &v : p->VideoCodecs)
      for (const QString &problem : check(*v)) bad << Where(*p, v->Name) + ": " + problem;
  return bad;
}

template <typename F> QStringList TestShippedCatalog::ForAudio(F check) {
  QStringList bad;
  for (const TProfile *p : FProfiles)
    for (const auto &a : p->AudioCodecs)
      for (const QString &problem : check(*a)) bad << Where(*p, a->Name) + ": " + problem;
  return bad;
}

void TestShippedCatalog::shape() {
  const auto &categories = FService.General->Categories;
  QCOMPARE(int(categories.size()), 9);
  QStringList icons;
  for (const auto &c : categories) {
    icons << c->Icon;
    QVERIFY2(!c->Profiles.empty(), qPrintable(c->Name));
    // The hub joins name, icon and view name with commas, so a comma in the view name would look
    // like another field.
    QVERIFY2(!c->ViewName.contains(' ') && !c->ViewName.contains(','), qPrintable(c->ViewName));
  }
  // The icons are the numbers 0 to 8 in category order; picturesExist uses the same values as file
  // names.
  QCOMPARE(icons, (QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8"}));
  QVERIFY(FProfiles.size() >= 50);

  // The option builder treats these names specially; the profiles must be there.
  QStringList names, ids;
  for (const TProfile *p : FProfiles) {
    names << p->Name;
    ids << p->UniqueId;
  }
  for (const char *name : {"DivX", "MPEG-1", "MPEG-2"}) QVERIFY2(names.contains(name), name);
  // A set drops duplicates, so equal sizes mean that no two profiles share an id.
  QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
  QStringList bad;
  for (const TProfile *p : FProfiles) {
    // A profile counts as a disc profile as soon as one of its offered extensions is vcd, svcd or
    // dvd.
    const bool disc = std::any_of(p->ExtNameItems.begin(), p->ExtNameItems.end(),
                                  [](const QString &e) { return kTargetExtensions.contains(e); });
    if (disc && (!p->FindVideoCodec("PAL") || !p->FindVideoCodec("NTSC")))
      bad << Where(*p) + ": a disc profile needs the entries PAL and NTSC";
    // Burning tools take .mpg files.
    if (disc && !p->ExtNameItems.contains("mpg")) bad << Where(*p) + ": a disc profile must offer mpg";
  }
  QVERIFY2(bad.isEmpty(), qPrintable(bad.join('\n')));
}

void TestShippedCatalog::defaultsNameEntries() {
  QStringList bad;
  for (const TProfile *p : FProfiles) {
    if (p->VideoCodecs.empty() && p->AudioCodecs.empty()) bad << Where(*p) + ": no codec entry";
    // A profile may have only video or only audio entries, so a default is required only for a
    // kind that has entries. FindVideoCodec must find it by name.
    if (!p->VideoCodecs.empty() && !p->FindVideoCodec(p->VCodecDefault))
      bad << Where(*p) + ": no video entry " + p->VCodecDefault;
    if (!p->AudioCodecs.empty() && !p->FindAudioCodec(p->ACodecDefault))
      bad << Where(*p) + ": no audio entry " + p->ACodecDefault;
    QStringList entryNames;
    // The prefix keeps the kinds apart: a video and an audio entry may share a name, two of the
    // same kind may not.
    for (const auto &v : p->VideoCodecs) entryNames << "v:" + v->Name;
    for (const auto &a : p->AudioCodecs) entryNames << "a:" + a->Name;
    if (QSet<QString>(entryNames.begin(), entryNames.end()).size() != entryNames.size())
      bad << Where(*p) + ": two entries of one kind share a name";
  }
  QVERIFY2(bad.isEmpty(), qPrintable(bad.join('\n')));
}

void TestShippedCatalog::codecsAreEncoders() {
  QStringList bad = ForVideo([](const TVideoCodc &v) {
    const AVCodec *c = Encoder(v.Codec);
    // The name alone does not settle it: an audio encoder in a video entry would be found, so its
    // type is checked too.
    return !c || c->type != AVMEDIA_TYPE_VIDEO ? QStringList{"no video encoder " + v.Codec} : QStringList{};
  });
  bad += ForAudio([](const TAudioCodc &a) {
    QStringList problems;
    const AVCodec *c = Encoder(a.Codec);
    // Returns at once because the rate check below reads the encoder.
    if (!c || c->type != AVMEDIA_TYPE_AUDIO) return QStringList{"no audio encoder " + a.Codec};
    // The sample rates offered must be ones the encoder takes.
    if (c->supported_samplerates && a.SampleRateItems)
      for (const QString &rate : *a.SampleRateItems) {
        bool found = false;
        // FFmpeg ends this array with 0, and a null array names no fixed rates, so the check is
        // skipped then. Rates are compared as text. An entry offering the text for the source's
        // own rate would be reported here if its encoder had a fixed list.
        for (const int *r = c->supported_samplerates; *r; ++r) found = found || QString::number(*r) == rate;
        if (!found) problems << a.Codec + " does not take the sample rate " + rate;
      }
    return problems;
  });
  QVERIFY2(bad.isEmpty(), qPrintable(bad.join('\n')));
}

void TestShippedCatalog::extensionsHaveMuxers() {
  QStringList bad;
  for (const TProfile *p : FProfiles) {
    if (!p->ExtNameItems.contains(p->ExtName)) bad << Where(*p) + ": default extension not offered";
    // The default extension is looked up even if it is missing from the offered ones, so both
    // faults show in one run.
    const QStringList extensions = p->ExtNameItems + QStringList{p->ExtName};
    for (const QString &ext : extensions) {
      // The disc targets are looked up by the muxer's short name, other extensions by the ending
      // of a made-up file name such as out.mp4.
      const AVOutputFormat *f = kTargetExtensions.contains(ext)
                                    ? av_guess_format(ext.toUtf8().constData(), nullptr, nullptr)
                                    : av_guess_format(nullptr, ("out." + ext).toUtf8().constData(), nullptr);
      if (!f) bad << Where(*p) + ": no muxer for ." + ext;
    }
  }
  QVERIFY2(bad.isEmpty(), qPrintable(bad.join('\n')));
}

namespace {
// Texts and values belong together by position, so a list without its partner, or one longer than
// the other, would pair a text with the wrong value. Both absent is fine; four texts with three
// values are reported.
template <typename L> void CheckPair(QStringList &problems, const char *what, const L &items, const L &data) {
  if (bool(items) != bool(data)) problems << QString("%1: only one list of the pair").arg(what);
  else if (items && items->size() != data->size())
    problems << QString("%1: %2 texts, %3 values").arg(what).arg(items->size()).arg(data->size());
}
// With a list, the default must be in it, so an empty default is reported unless the list holds an
// empty string. Without a list the default must be empty.
template <typename L> void CheckDefault(QStringList &problems, const char *what, const L &list, const QString &value) {
  if (list && !list->contains(value)) problems << QString("%1: default %2 is not in %3").arg(what, value, list->join(','));
  if (!list && !value.isEmpty()) problems << QString("%1: default %2 without a list").arg(what, value);
}
}  // namespace

void TestShippedCatalog::listPairsHaveEqualLengths() {
  QStringList bad = ForVideo([](const TVideoCodc &v) {
    QStringList problems;
    // Only settings with separate texts and values are checked here. Video bitrates and audio
    // sample rates have a single list and so no partner.
    CheckPair(problems, "size", v.SizeItems, v.SizeItemData);
    CheckPair(problems, "frame_rate", v.FrameRateItems, v.FrameRateItemData);
    CheckPair(problems, "zoom", v.ZoomItems, v.ZoomItemData);
    CheckPair(problems, "aspect", v.AspectItems, v.AspectItemData);
    return problems;
  });
  bad += ForAudio([](const TAudioCodc &a) {
    QStringList problems;
    CheckPair(problems, "channels", a.ChannelsItems, a.ChannelsItemData);
    return problems;
  });
  QVERIFY2(bad.isEmpty(), qPrintable(bad.join('\n')));
}

void TestShippedCatalog::defaultsAreListValues() {
  QStringList bad = ForVideo([](const TVideoCodc &v) {
    QStringList problems;
    // Where a setting has an ItemData list, the default is looked up there and not among the
    // texts, since it is a stored value.
    CheckDefault(problems, "size", v.SizeItemData, v.Size);
    CheckDefault(problems, "bitrate", v.BitrateItems, v.Bitrate);
    CheckDefault(problems, "frame_rate", v.FrameRateItemData, v.FrameRate);
    CheckDefault(problems, "zoom", v.ZoomItemData, v.Zoom);
    CheckDefault(problems, "aspect", v.AspectItemData, v.Aspect);
    CheckDefault(problems, "level", v.LevelItems, v.Level);
    return problems;
  });
  bad += ForAudio([](const TAudioCodc &a) {
    QStringList problems;
    CheckDefault(problems, "bitrate", a.BitrateItems, a.Bitrate);
    CheckDefault(problems, "sample_rate", a.SampleRateItems, a.SampleRate);
    CheckDefault(problems, "channels", a.ChannelsItemData, a.Channels);
    CheckDefault(problems, "cbrorvbr", a.CbrOrVbrItems, a.CbrOrVbr);
    // An empty quality is allowed beside a list, which CheckDefault alone would report.
    if (!a.VbrQuality.isEmpty()) CheckDefault(problems, "vbrquality", a.VbrQualityItems, a.VbrQuality);
    return problems;
  });
  QVERIFY2(bad.isEmpty(), qPrintable(bad.join('\n')));
}

// Bitrates are "number K" from lowest to highest (the quick parameters take
// the ends), sizes are WxH or "ignore_me", frame rates a number or a
// fraction, aspect lists start with the source's own, channels and sample
// rates are decimal integers.
void TestShippedCatalog::valuesHaveTheFormsTheProgramReads() {
  // The anchors make the whole value match. A rate such as 25, 29.97 or 30000/1001 passes, while 0
  // or 30fps does not.
  static const QRegularExpression bitrate("^[1-9][0-9]*K$"), size("^(ignore_me|[1-9][0-9]*x[1-9][0-9]*)$"),
      rate("^(ignore_me|[1-9][0-9]*(\\.[0-9]+)?|[1-9][0-9]*/[1-9][0-9]*)$"), integer("^[1-9][0-9]*$");
  auto matchAll = [](QStringList &problems, const char *what, const std::optional<QStringList> &list,
                     const QRegularExpression &re) {
    if (!list) return;
    for (const QString &s : *list)
      if (!re.match(s).hasMatch()) problems << QString("%1: bad value %2").arg(what, s);
  };
  // Drops the K and compares numbers, because as text "96K" would come after "128K". Equal
  // neighbours are reported too, so a repeated bitrate is caught. Lists of one value or none pass.
  auto ascending = [](QStringList &problems, const std::optional<QStringList> &list) {
    if (!list) return;
    for (int i = 1; i < list->size(); ++i)
      if (list->at(i - 1).chopped(1).toInt() >= list->at(i).chopped(1).toInt())
        problems << "bitrates not ascending: " + list->join(',');
  };
  QStringList bad = ForVideo([&](const TVideoCodc &v) {
    QStringList problems;
    matchAll(problems, "bitrate", v.BitrateItems, bitrate);
    ascending(problems, v.BitrateItems);
    matchAll(problems, "size", v.SizeItemData, size);
    matchAll(problems, "frame_rate", v.FrameRateItemData, rate);
    // value(0) gives an empty string for an empty list, so that case is reported as well instead
    // of reading past the end.
    if (v.AspectItemData && v.AspectItemData->value(0) != "ignore_me") problems << "aspect list must begin with ignore_me";
    if (!v.SizeItemData || !v.BitrateItems) problems << "no size or bitrate choice";
    return problems;
  });
  bad += ForAudio([&](const TAudioCodc &a) {
    QStringList problems;
    matchAll(problems, "bitrate", a.BitrateItems, bitrate);
    ascending(problems, a.BitrateItems);
    // Lossless entries may offer the source's own rate first.
    std::optional<QStringList> rates = a.SampleRateItems;
    // Works on a copy, so the catalog keeps its list. No translation is installed in this test,
    // which is why the Chinese text is the one to look for. Only the first place is excused;
    // anywhere else the text fails the integer pattern.
    if (rates && !rates->isEmpty() && rates->first() == QString::fromUtf8("原始采样率")) rates->removeFirst();
    matchAll(problems, "sample_rate", rates, integer);
    matchAll(problems, "channels", a.ChannelsItemData, integer);
    if (!a.SampleRateItems || !a.ChannelsItems) problems << "no sample-rate or channel choice";
    return problems;
  });
  QVERIFY2(bad.isEmpty(), qPrintable(bad.join('\n')));
}

void TestShippedCatalog::picturesExist() {
  const QString resource = TestEnv::AppDir() + "/Resource/";
  for (const auto &c : FService.General->Categories) {
    const QImage picture(resource + "category/" + c->Icon + ".png");
    // A missing or unreadable file gives a null image, so this comes before the question about its
    // alpha channel.
    QVERIFY2(!picture.isNull(), qPrintable(c->Icon));
    QVERIFY(picture.hasAlphaChannel());
  }
  // Fixes the size in pixels, and a missing file fails as well because a null image has size 0 by
  // 0.
  QCOMPARE(QImage(resource + "mp4.png").size(), QSize(42, 42));
  QVERIFY(!QImage(resource + "mp4.jpg").isNull());
}

namespace {
// Categories whose profiles name a class of device.
const QStringList kDeviceCategories = {"phone", "tablet", "player", "console"};

// Turns a level into a number that sorts correctly. Level 1b has the code 9, which would put it
// below level 1 with code 10. Multiplying by ten leaves room between: 1 gives 100, 1b gives 105
// and 1.1 gives 110.
int LevelOrder(const QString &text) {   // 1b sorts between 1 and 1.1
  const int idc = ff::H264LevelIdc(text);
  return idc == 9 ? 105 : idc * 10;
}

// "1280x720" becomes 1280 by 720. A value without an x, such as ignore_me, has one part and gives
// an invalid size, which callers can test with isValid.
QSize SizeOf(const QString &value) {
  const QStringList wh = value.split('x');
  return wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize();
}
}  // namespace

// A device plays what its decoder's profile and level allow, and every size
// it offers (besides the source's own) must fit that level at the 30 frames
// per second the program gives H.264.
void TestShippedCatalog::deviceEntriesNameProfileAndLevel() {
  QStringList bad;
  for (const auto &c : FService.General->Categories) {
    if (!kDeviceCategories.contains(c->Name)) continue;
    for (const auto &p : c->Profiles)
      for (const auto &v : p->VideoCodecs) {
        if (v->Codec != "libx264") continue;
        const QString where = Where(*p, v->Name) + ": ";
        if (v->H264Profile.isEmpty() || v->H264Level.isEmpty()) {
          bad << where + "no H.264 profile and level";
          // Without a level there is nothing to compare the sizes with.
          continue;
        }
        // The highest bitrate offered, in bits per second: the list ascends, as another test
        // checks, so it is the last one. "5000K" gives 5000000. Without a list, 0 is used.
        const int top = v->BitrateItems ? v->BitrateItems->last().chopped(1).toInt() * 1000 : 0;
        for (const QString &size : v->SizeItemData.value_or(QStringList())) {
          if (size == "ignore_me") continue;
          const QSize s = SizeOf(size);
          // Every size is paired with the highest bitrate, the hardest case a user can pick from
          // the lists. A result of 0 means that no level holds the combination, and it is reported
          // like one that is too high.
          const int needed = ff::LowestH264Level(s.width(), s.height(), 30, top, v->H264Profile);
          // Levels are compared through LevelOrder so that 1b falls in its proper place.
          if (!needed || LevelOrder(ff::H264LevelText(needed)) > LevelOrder(v->H264Level))
            bad << where + size + " at " + QString::number(top / 1000) + "K needs level " +
                       ff::H264LevelText(needed) + ", not " + v->H264Level;
        }
      }
  }
  QVERIFY2(bad.isEmpty(), qPrintable(bad.join('\n')));
}

// The level an H.264 entry writes holds its default size and bitrate.
void TestShippedCatalog::h264DefaultsFitTheirLevel() {
  QStringList bad = ForVideo([](const TVideoCodc &v) {
    QStringList problems;
    if (v.Codec != "libx264") return problems;
    // The entry's H264Level goes before Level, which is used only when the first is empty.
    const QString level = v.H264Level.isEmpty() ? v.Level : v.H264Level;
    if (!ff::H264LevelIdc(level)) return QStringList{"no H.264 level"};
    const QSize s = SizeOf(v.Size);
    // A default of ignore_me has no dimensions, so no level can be worked out from it.
    if (!s.isValid()) return problems;   // the source's size
    // Uses the default bitrate, not the highest one offered as the device check does, since this
    // test is about the entry as it is first shown.
    const int needed = ff::LowestH264Level(s.width(), s.height(), 30, v.Bitrate.chopped(1).toInt() * 1000, v.H264Profile);
    if (!needed || LevelOrder(ff::H264LevelText(needed)) > LevelOrder(level))
      problems << v.Size + " needs level " + ff::H264LevelText(needed) + ", not " + level;
    return problems;
  });
  QVERIFY2(bad.isEmpty(), qPrintable(bad.join('\n')));
}

// One line saying what the profile is for: not its name again, no breaks.
void TestShippedCatalog::descriptionsAreOneLine() {
  QStringList bad;
  for (const TProfile *p : FProfiles) {
    const QString d = p->Desc;
    // Comparing with the trimmed text also catches blanks at either end, even though the message
    // speaks of lines.
    if (d.contains('\n') || d.contains('\r') || d.trimmed() != d) bad << Where(*p) + ": more than one line";
    // Counts UTF-16 units, so a common Chinese character counts as one, like a Latin letter. 48
    // still passes and 49 is reported.
    if (d.size() > 48) bad << Where(*p) + QStringLiteral(": %1 characters").arg(d.size());
    if (d == p->FullName) bad << Where(*p) + ": the description repeats the name";
  }
  QVERIFY2(bad.isEmpty(), qPrintable(bad.join('\n')));
}

QTEST_GUILESS_MAIN(TestShippedCatalog)
#include "test_shipped_catalog.moc"
