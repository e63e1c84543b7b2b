// The interface's language: the desktop's languages in their order, then
// --lang over them; the English translation compiled into the programs.
#include "UnitLanguage.h"

#include <QtTest>

using UnitLanguage::TLanguage;
// Lets QtTest keep a TLanguage in a data column, which is stored as a QVariant. The macro has to
// stand outside any namespace and before the first use in addColumn.
Q_DECLARE_METATYPE(TLanguage)

class TestLanguage : public QObject {
  Q_OBJECT
 private slots:
  // The first locale that is Chinese or English decides and others are passed over; with neither,
  // Chinese is used. For de-DE, en-US the German one is skipped and English chosen. Hyphen,
  // underscore and an encoding suffix are all accepted.
  void followsTheDesktop_data() {
    QTest::addColumn<QStringList>("locales");
    QTest::addColumn<TLanguage>("expected");
    QTest::newRow("Chinese") << QStringList{"zh-CN"} << TLanguage::Chinese;
    QTest::newRow("Taiwan") << QStringList{"zh_TW.UTF-8"} << TLanguage::Chinese;
    QTest::newRow("British") << QStringList{"en-GB", "en"} << TLanguage::English;
    QTest::newRow("C locale") << QStringList{"C"} << TLanguage::Chinese;
    QTest::newRow("nothing") << QStringList{} << TLanguage::Chinese;
    QTest::newRow("no translation") << QStringList{"de-DE", "de"} << TLanguage::Chinese;
    QTest::newRow("German, then English") << QStringList{"de-DE", "en-US"} << TLanguage::English;
    QTest::newRow("English before Chinese") << QStringList{"en_US", "zh_CN"} << TLanguage::English;
    QTest::newRow("Chinese before English") << QStringList{"zh-Hans-CN", "en"} << TLanguage::Chinese;
  }
  void followsTheDesktop() {
    QFETCH(QStringList, locales);
    QFETCH(TLanguage, expected);
    QCOMPARE(UnitLanguage::FromLocales(locales), expected);
  }

  void readsTheOption_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("language");   // -1: none given
    QTest::addColumn<QStringList>("rest");
    QTest::newRow("none") << QStringList{"vconv", "a.mp4"} << true << -1 << QStringList{"vconv", "a.mp4"};
    QTest::newRow("en") << QStringList{"vconv", "--lang", "en", "a.mp4"} << true << int(TLanguage::English)
                        << QStringList{"vconv", "a.mp4"};
    QTest::newRow("=zh") << QStringList{"vconv-cli", "--lang=zh", "--list"} << true << int(TLanguage::Chinese)
                         << QStringList{"vconv-cli", "--list"};
    QTest::newRow("last wins") << QStringList{"vconv", "--lang", "zh", "--lang=en"} << true
                               << int(TLanguage::English) << QStringList{"vconv"};
    // Even when the option is refused, it is removed together with its value, so "fr" is not left
    // behind to be taken for a file name.
    QTest::newRow("unknown") << QStringList{"vconv", "--lang", "fr"} << false << -1 << QStringList{"vconv"};
    QTest::newRow("no value") << QStringList{"vconv", "--lang"} << false << -1 << QStringList{"vconv"};
  }
  void readsTheOption() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, ok);
    QFETCH(int, language);
    QFETCH(QStringList, rest);
    std::optional<TLanguage> chosen;
    QString error;
    QCOMPARE(UnitLanguage::FromArguments(arguments, chosen, error), ok);
    if (ok) {
      // A valid command line without the option must leave the choice empty, so that the caller
      // can tell "not given" from a chosen language.
      QCOMPARE(chosen.has_value(), language >= 0);
      if (chosen) QCOMPARE(int(*chosen), language);
    } else {
      // After a refusal only the message is checked; it has to name the option at fault.
      QVERIFY(error.contains("--lang"));
    }
    // Runs for the refused rows too, since the removal does not depend on the value being valid.
    QCOMPARE(UnitLanguage::WithoutLanguageArguments(arguments), rest);
  }

  void installsTheTranslation() {
    QVERIFY(UnitLanguage::Install(TLanguage::English));
    QCOMPARE(UnitLanguage::Current(), TLanguage::English);
    // Going back to Chinese must work after English has been installed, and it leaves the process
    // in Chinese.
    QVERIFY(UnitLanguage::Install(TLanguage::Chinese));
    QCOMPARE(UnitLanguage::Current(), TLanguage::Chinese);
  }
};

QTEST_MAIN(TestLanguage)
#include "test_language.moc"
