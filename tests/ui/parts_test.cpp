// The window's small parts: gauge percentage, file masks, the error boxes and report.
#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

#include "ui/error_report.h"
#include "ui/file_mask.h"
#include "ui/pie_gauge.h"
#include "ui/presenter.h"
#include "ui/run_summary.h"

class PartsTest : public QObject {
  Q_OBJECT

 private slots:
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

  void runSummary_data() {
    QTest::addColumn<int>("saveMode");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("filesWritten");
    QTest::addColumn<QString>("lastFile");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<bool>("cutShort");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("summary");
    QTest::newRow("nothing selected") << 2 << 0 << 0 << "" << false << false << ""
                                      << "No file selected; no sample file written.";
    QTest::newRow("done here") << 0 << 2 << 2 << "b.txt" << false << false << ""
                               << "Done: 2 of 2 sample files written (7 rows) in /d.";
    QTest::newRow("done per instance")
        << 1 << 2 << 2 << "b.txt" << false << false << ""
        << "Done: 2 of 2 sample files written (7 rows) in the Samples_ folders of /d.";
    QTest::newRow("done shared") << 2 << 2 << 2 << "b.txt" << false << false << ""
                                 << "Done: 2 of 2 sample files written (7 rows) in /d/Samples.";
    QTest::newRow("cut short")
        << 2 << 3 << 2 << "b.txt" << true << true << ""
        << "Stopped in b.txt (cut short); 2 of 3 sample files written (7 rows) in /d/Samples.";
    QTest::newRow("between files")
        << 2 << 3 << 1 << "a.txt" << true << false << ""
        << "Stopped after a.txt; 1 of 3 sample files written (7 rows) in /d/Samples.";
    QTest::newRow("before the first file") << 2 << 3 << 0 << "" << true << false << ""
                                           << "Stopped before a.txt; no sample file written.";
    QTest::newRow("error") << 2 << 3 << 1 << "b.txt" << false << false << "Cannot open"
                           << "Run ended by an error in b.txt; 1 of 3 sample files written "
                              "(7 rows) in /d/Samples.";
  }
  void runSummary() {
    QFETCH(int, saveMode);
    QFETCH(int, selected);
    QFETCH(int, filesWritten);
    QFETCH(QString, lastFile);
    QFETCH(bool, stopped);
    QFETCH(bool, cutShort);
    QFETCH(QString, error);
    QFETCH(QString, summary);
    ui::RunPlan plan;
    plan.directory = "/d";
    plan.saveMode = static_cast<sampling::SaveMode>(saveMode);
    const std::vector<std::string> names = {"a.txt", "b.txt", "c.txt"};
    plan.names.assign(names.begin(), names.begin() + selected);
    ui::RunOutcome outcome;
    outcome.filesWritten = filesWritten;
    outcome.rowsWritten = 7;
    outcome.lastFile = lastFile.toStdString();
    outcome.stopped = stopped;
    outcome.cutShort = cutShort;
    outcome.error = error.toStdString();
    QCOMPARE(QString::fromStdString(ui::RunSummary(plan, outcome)), summary);
  }

  void errorBox() {
    const auto box =
        ui::MakeErrorBox(nullptr, QStringLiteral("Indicate an integer number of samples"));
    QCOMPARE(box->windowTitle(), QStringLiteral("Error"));
    QCOMPARE(box->icon(), QMessageBox::Critical);
    QCOMPARE(box->text(), QStringLiteral("Indicate an integer number of samples"));
    QCOMPARE(box->buttons().size(), 1);
    QCOMPARE(box->buttons().front()->text(), QStringLiteral("&Abort"));
  }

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

QTEST_MAIN(PartsTest)
#include "parts_test.moc"
