// The hub: slot order, nested notifications, catalog entries and the log
// lines kept until the log box exists.
#include "UnitPfDataAdapter.h"

#include <QDir>
#include <QtTest>

// Checks the hub that hands the current profile and media item to listeners in numbered slots,
// builds the catalog entries and passes on log lines. Each test makes its own hub, so no listener
// or log line carries over to the next. The listener tests register lambdas that append to a local
// list, set a profile or item, and compare the list, which shows both who was called and in what
// order. The catalog tests fill the data service by hand instead of loading files.
class TestDataAdapter : public QObject {
  Q_OBJECT
 private slots:
  void foldersFollowCurrentDirectory();
  void profileListenersRunInSlotOrder();
  void nestedMediaNotification();
  void releaseTakesBackOnlyTheOwnersSlots();
  void noListenerOnlyStores();
  void catalogEntriesBuiltOnce();
  void findCategoryProfiles();
  void logBeforeSinkIsKept();
  void badSlotIsRefused();
};

void TestDataAdapter::foldersFollowCurrentDirectory() {
  // The current directory belongs to the whole process, so it is put back right after the
  // constructor has read it and before a failing check could leave the function.
  const QString old = QDir::currentPath();
  QTemporaryDir dir;
  QVERIFY(QDir::setCurrent(dir.path()));
  TPfDataAdapter hub(false);
  QDir::setCurrent(old);
  // Canonical paths are compared because the temporary folder may be reached through a symbolic
  // link.
  const QString app = QDir(dir.path()).canonicalPath() + "/";
  QCOMPARE(QDir(hub.AppFolder).canonicalPath() + "/", app);
  QVERIFY(hub.AppFolder.endsWith('/'));
  QCOMPARE(hub.LibFolder, QString("LibAV"));
  QCOMPARE(hub.ProfileFolder(), hub.AppFolder + "Profile/");
  QCOMPARE(hub.LibraryFolder(), hub.AppFolder + "LibAV");
  QCOMPARE(hub.DataService->BaseFolder, hub.AppFolder);
  QVERIFY(hub.OutputFolder.endsWith("/Video Converter"));
}

void TestDataAdapter::profileListenersRunInSlotOrder() {
  TPfDataAdapter hub(false);
  QStringList calls;
  TProfile picked;
  // Registered out of order and without slot 4, so the result shows that the slot number decides
  // the order and that an empty slot is skipped.
  for (int slot : {5, 3, 0, 2, 1})
    hub.RegisterProfileListener(slot, [&calls, slot, &picked](TProfile *p) {
      QCOMPARE(p, &picked);
      calls << QString::number(slot);
    });
  hub.RegisterProfileListener(2, [&calls](TProfile *) { calls << "2b"; });   // replaces slot 2
  hub.SetCurrentProfile(&picked);
  QCOMPARE(calls, (QStringList{"0", "1", "2b", "3", "5"}));
}

void TestDataAdapter::nestedMediaNotification() {
  TPfDataAdapter hub(false);
  TMediaInfo a, b;
  QStringList calls;
  // The condition ends the recursion: the nested pass carries b and starts no other.
  hub.RegisterMediaListener(0, [&](TMediaInfo *m) {
    calls << QString("0:%1").arg(m == &a ? "a" : m == &b ? "b" : "none");
    if (m == &a) hub.SetCurrentMedia(&b);   // a listener starting a nested pass
  });
  hub.RegisterMediaListener(3, [&](TMediaInfo *m) {
    calls << QString("3:%1").arg(m == &a ? "a" : m == &b ? "b" : "none");
  });
  hub.SetCurrentMedia(&a);
  // The nested pass runs to its end inside slot 0, giving 0:b and 3:b. The outer pass then goes on
  // to slot 3 with the item it began with, giving 3:a.
  QCOMPARE(calls, (QStringList{"0:a", "0:b", "3:b", "3:a"}));
  // The nested call stored b last, and the outer pass must not write a back when it finishes. A
  // listener's argument can therefore differ from CurrentMedia.
  QCOMPARE(hub.CurrentMedia, &b);
  calls.clear();
  hub.SetCurrentMedia(nullptr);
  QCOMPARE(calls, (QStringList{"0:none", "3:none"}));
  QCOMPARE(hub.CurrentMedia, nullptr);
}

// A frame made before its predecessor went has taken the predecessor's
// slot: the predecessor's release must leave it there.
void TestDataAdapter::releaseTakesBackOnlyTheOwnersSlots() {
  TPfDataAdapter hub(false);
  // These serve only as two distinct addresses; an owner is known by its pointer.
  int oldFrame = 0, newFrame = 0;
  QStringList calls;
  hub.RegisterProfileListener(1, [&](TProfile *) { calls << "old profile"; }, &oldFrame);
  hub.RegisterMediaListener(2, [&](TMediaInfo *) { calls << "old item"; }, &oldFrame);
  hub.RegisterMediaListener(4, [&](TMediaInfo *) { calls << "old other item"; }, &oldFrame);
  hub.RegisterProfileListener(1, [&](TProfile *) { calls << "new profile"; }, &newFrame);
  hub.RegisterMediaListener(2, [&](TMediaInfo *) { calls << "new item"; }, &newFrame);
  hub.RegisterMediaListener(3, [&](TMediaInfo *) { calls << "anonymous item"; });
  hub.ReleaseListeners(&oldFrame);
  hub.ReleaseListeners(nullptr);   // registrations without an owner stay
  TProfile profile;
  TMediaInfo item;
  hub.SetCurrentProfile(&profile);
  hub.SetCurrentMedia(&item);
  // Profile slot 1 and media slot 2 were taken over and survive the old owner's release. Media
  // slot 4 was still the old frame's and is now empty.
  QCOMPARE(calls, (QStringList{"new profile", "new item", "anonymous item"}));
  calls.clear();
  hub.ReleaseListeners(&newFrame);
  hub.SetCurrentProfile(&profile);
  hub.SetCurrentMedia(&item);
  QCOMPARE(calls, (QStringList{"anonymous item"}));
}

void TestDataAdapter::noListenerOnlyStores() {
  TPfDataAdapter hub(false);
  TMediaInfo a;
  hub.SetCurrentMedia(&a);
  QCOMPARE(hub.CurrentMedia, &a);
  // Passes by returning: a null profile with no listener must do no harm.
  hub.SetCurrentProfile(nullptr);
}

void TestDataAdapter::catalogEntriesBuiltOnce() {
  TPfDataAdapter hub(false);
  auto add = [&](const QString &name, const QString &icon, const QString &view) {
    auto c = std::make_unique<TProfileAdp>();
    c->Name = name;
    c->Icon = icon;
    c->ViewName = view;
    hub.DataService->General->AddCategory(std::move(c));
  };
  add("common", "0", "常用视频");
  add("hd", "1", "高清 视频");
  const QStringList &first = hub.GetCatalogEntries();
  // An entry is name, icon and view name joined by commas, and the space inside a view name is
  // kept.
  QCOMPARE(first, (QStringList{"common,0,常用视频", "hd,1,高清 视频"}));
  add("late", "2", "later");                      // never shown: the list is built once
  const QStringList &second = hub.GetCatalogEntries();
  // Compares addresses: both calls must return the same list object, not an equal copy.
  QCOMPARE(&first, &second);
  QCOMPARE(second.size(), 2);
}

void TestDataAdapter::findCategoryProfiles() {
  TPfDataAdapter hub(false);
  for (int i = 0; i < 2; ++i) {   // two categories under one name: the first wins
    auto c = std::make_unique<TProfileAdp>();
    c->Name = "dup";
    c->Profiles.push_back(std::make_unique<TProfile>());
    c->Profiles.back()->Name = QString("p%1").arg(i);
    hub.DataService->General->AddCategory(std::move(c));
  }
  const auto *profiles = hub.FindCategoryProfiles("dup");
  QVERIFY(profiles);
  QCOMPARE(profiles->front()->Name, QString("p0"));
  // The lookup is case-sensitive, and an unknown name gives nullptr rather than an empty list.
  QCOMPARE(hub.FindCategoryProfiles("Dup"), nullptr);
  QCOMPARE(hub.FindCategoryProfiles("none"), nullptr);
}

void TestDataAdapter::logBeforeSinkIsKept() {
  TPfDataAdapter hub(false);
  hub.AddLog("LibAVCodec not loaded.");
  hub.AddLog("second");
  QStringList log;
  hub.SetLogSink([&](const QString &text, bool replace) {
    if (replace) log.clear();
    log << text;
  });
  // The kept lines arrive one by one, in the order they were added, as soon as a sink is set.
  QCOMPARE(log, (QStringList{"LibAVCodec not loaded.", "second"}));
  hub.AddLog("third");
  hub.SetLogText("replaced");
  QCOMPARE(log, QStringList{"replaced"});
  // Without a sink the hub keeps lines again. The early replacement must reach the next sink as a
  // replacement: it clears "old", then "after it" is appended. Lines already delivered do not come
  // back.
  hub.SetLogSink(nullptr);
  hub.SetLogText("early replace");
  hub.AddLog("after it");
  log = QStringList{"old"};
  hub.SetLogSink([&](const QString &text, bool replace) {
    if (replace) log.clear();
    log << text;
  });
  QCOMPARE(log, (QStringList{"early replace", "after it"}));
}

void TestDataAdapter::badSlotIsRefused() {
  TPfDataAdapter hub(false);
  // 6 and -1 lie just outside the slot range at either end, and both must throw rather than be
  // ignored.
  QVERIFY_THROWS_EXCEPTION(std::out_of_range, hub.RegisterMediaListener(6, [](TMediaInfo *) {}));
  QVERIFY_THROWS_EXCEPTION(std::out_of_range, hub.RegisterProfileListener(-1, [](TProfile *) {}));
}

QTEST_GUILESS_MAIN(TestDataAdapter)
#include "test_data_adapter.moc"
