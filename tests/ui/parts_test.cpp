// The window's small parts: gauge percentage, file masks, the error boxes and report.
#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

#include "ui/error_report.h"
#include "ui/file_mask.h"
#include "ui/pie_gauge.h"
#include "ui/presenter.h"

// Each slot tests one free function or widget on its own, without building the main window.
class PartsTest : public QObject {
  Q_OBJECT

 private slots:
  // The percentage is progress * 100 / maximum, truncated and clamped to 0..100, and a maximum of
  // 0 gives 0. In the large-range row, 2999999999 * 100 exceeds 32 bits, and the result truncates
  // from 99.99... to 99.
  void gaugePercent_data() {
    QTest::addColumn<long long>("maxValue");
    QTest::addColumn<long long>("progress");
    QTest::addColumn<int>("percent");
    QTest::newRow("start") << 3LL << 0LL << 0;
    QTest::newRow("truncated third") << 3LL << 1LL << 33;
    QTest::newRow("truncated two thirds") << 3LL << 2LL << 66;
    QTest::newRow("full") << 3LL << 3LL << 100;
    QTest::newRow("above maximum clamped") << 3LL << 7LL << 100;
    QTest::newRow("below minimum clamped") << 3LL << -2LL << 0;
    QTest::newRow("maximum 0") << 0LL << 0LL << 0;
    QTest::newRow("maximum 0, position 1") << 0LL << 1LL << 0;
    QTest::newRow("large range") << 3000000000LL << 2999999999LL << 99;
  }
  void gaugePercent() {
    QFETCH(long long, maxValue);
    QFETCH(long long, progress);
    QFETCH(int, percent);
    ui::PieGauge gauge;
    gauge.SetMaxValue(maxValue);
    gauge.SetProgress(progress);
    QCOMPARE(gauge.Percent(), percent);
    // Painting reads the same stored state and must not fail at any value.
    QVERIFY(!gauge.grab().isNull());
  }

  // Matching ignores case and must cover the whole name, so a.txt.bak fails. * stands for any run
  // of characters, even an empty one, which lets *.* match Makefile. ? stands for exactly one
  // character, and ; separates alternative patterns.
  void fileMask_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("matches");
    QTest::newRow("txt") << "a.txt"
                         << "*.txt" << true;
    QTest::newRow("case ignored") << "B.TXT"
                                  << "*.txt" << true;
    QTest::newRow("other extension") << "a.dat"
                                     << "*.txt" << false;
    QTest::newRow("txt inside the name") << "a.txt.bak"
                                         << "*.txt" << false;
    QTest::newRow("all with dot") << "a.dat"
                                  << "*.*" << true;
    QTest::newRow("all without dot") << "Makefile"
                                     << "*.*" << true;
    QTest::newRow("question mark") << "a1.txt"
                                   << "a?.txt" << true;
    QTest::newRow("question mark needs a character") << "a.txt"
                                                     << "a?.txt" << false;
    QTest::newRow("second pattern") << "b.csv"
                                    << "*.txt;*.csv" << true;
    QTest::newRow("no pattern matches") << "b.dat"
                                        << "*.txt;*.csv" << false;
    QTest::newRow("star in the middle") << "samples_a.txt"
                                        << "s*_a.txt" << true;
  }
  void fileMask() {
    QFETCH(QString, name);
    QFETCH(QString, mask);
    QFETCH(bool, matches);
    QCOMPARE(ui::MatchesMask(name, mask), matches);
  }

  // The title is the file name without its folder, cut at the first dot. Its first character is
  // kept as it is and the rest is lower-cased, so PROJECT1 becomes Project1 and samplegen stays as
  // it is.
  void applicationTitle_data() {
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("title");
    QTest::newRow("mixed case") << "/opt/bin/SampleGenerator"
                                << "Samplegenerator";
    QTest::newRow("cut at first dot") << "/x/Sample.Gen.exe"
                                      << "Sample";
    QTest::newRow("first letter kept") << "samplegen"
                                       << "samplegen";
    QTest::newRow("upper case") << "/x/PROJECT1.EXE"
                                << "Project1";
  }
  void applicationTitle() {
    QFETCH(QString, executable);
    QFETCH(QString, title);
    QCOMPARE(ui::ApplicationTitle(executable), title);
  }

  // A period is added only after a final letter or digit. A closing parenthesis, '.', '!' and the
  // empty string are left unchanged.
  void reportText_data() {
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("text");
    QTest::newRow("letter") << "Disk full"
                            << "Disk full.";
    QTest::newRow("digit") << "I/O error 5"
                           << "I/O error 5.";
    QTest::newRow("closing parenthesis") << "No such file (error 2)"
                                         << "No such file (error 2)";
    QTest::newRow("already a dot") << "Failed."
                                   << "Failed.";
    QTest::newRow("exclamation mark") << "Failed!"
                                      << "Failed!";
    QTest::newRow("empty") << ""
                           << "";
  }
  void reportText() {
    QFETCH(QString, error);
    QFETCH(QString, text);
    QCOMPARE(ui::ReportText(error), text);
  }

  // An error box has the title "Error", a critical icon, the given text, and a single Abort
  // button.
  void errorBox() {
    const auto box =
        ui::MakeErrorBox(nullptr, QStringLiteral("Indicate an integer number of samples"));
    QCOMPARE(box->windowTitle(), QStringLiteral("Error"));
    QCOMPARE(box->icon(), QMessageBox::Critical);
    QCOMPARE(box->text(), QStringLiteral("Indicate an integer number of samples"));
    QCOMPARE(box->buttons().size(), 1);
    QCOMPARE(box->buttons().front()->text(), QStringLiteral("&Abort"));
  }

  // A report box takes its title from the caller and has a critical icon and a single standard Ok
  // button.
  void reportBox() {
    const auto box =
        ui::MakeReportBox(nullptr, QStringLiteral("Samplegenerator"), QStringLiteral("Disk full."));
    QCOMPARE(box->windowTitle(), QStringLiteral("Samplegenerator"));
    QCOMPARE(box->icon(), QMessageBox::Critical);
    QCOMPARE(box->text(), QStringLiteral("Disk full."));
    QCOMPARE(box->buttons().size(), 1);
    QCOMPARE(box->standardButton(box->buttons().front()), QMessageBox::Ok);
  }
};

// QTEST_MAIN runs every private slot of PartsTest, and the .moc include provides the Q_OBJECT code
// for this file's class.
QTEST_MAIN(PartsTest)
#include "parts_test.moc"
