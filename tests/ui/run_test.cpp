// Runs from the window: paths, sameness with samplegen, validation, STOP and errors.
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <semaphore>

#include "sampling/draw/random_stream.h"
#include "ui/density_plot.h"
#include "ui/directory_list_box.h"
#include "ui/file_list_box.h"
#include "ui/labeled_edit.h"
#include "ui/pie_gauge.h"
#include "ui/preview_dialog.h"
#include "ui/radio_group.h"
#include "ui_test_support.h"

namespace {

const QStringList kExamples = {"day_surgery.txt", "general_surgery.txt", "orthopaedics.txt"};

void CopyExamples(const QString& folder) {
  for (const QString& name : kExamples) {
    QVERIFY(QFile::copy(QStringLiteral(EXAMPLES_DIR "/") + name, folder + u'/' + name));
  }
}

// Holds a conversion after the first row of one file until the test lets it go on.
struct RowGate {
  std::string file;
  std::binary_semaphore reached{0};
  std::binary_semaphore proceed{0};
};

class GateObserver : public sampling::ConversionObserver {
 public:
  GateObserver(sampling::ConversionObserver& inner, RowGate* gate) : inner_(inner), gate_(gate) {}
  void Message(const std::string& line) override { inner_.Message(line); }
  bool StopRequested() override { return inner_.StopRequested(); }
  void RowDone() override {
    inner_.RowDone();
    if (gate_ == nullptr) return;
    gate_->reached.release();
    gate_->proceed.acquire();
    gate_ = nullptr;
  }

 private:
  sampling::ConversionObserver& inner_;
  RowGate* gate_;
};

sampling::Converter GatedConverter(RowGate& gate) {
  return [&gate](const std::filesystem::path& folder, const std::string& name,
                 const std::filesystem::path& output, const sampling::RunSettings& settings,
                 sampling::RandomStream& stream, sampling::ConversionObserver& observer) {
    GateObserver gated(observer, name == gate.file ? &gate : nullptr);
    return sampling::ProcessInstanceFile(folder, name, output, settings, stream, gated);
  };
}

// Starts a run of every file in folder and waits until the gate holds it; false if
// it never gets there.
bool StartHeldRun(ui::TForm1& form, const QString& folder, RowGate& gate) {
  form.DirectoryListBox1->SetDirectory(folder);
  form.FileListBox1->selectAll();
  form.Button1->click();
  return gate.reached.try_acquire_for(std::chrono::seconds(60));
}

}  // namespace

class RunTest : public QObject {
  Q_OBJECT

 private slots:
  void threeFilesMatchSamplegen_data() {
    QTest::addColumn<int>("saveMode");
    QTest::addColumn<QString>("folderOfFirst");
    QTest::addColumn<QString>("folderOfSecond");
    QTest::addColumn<QString>("separator");  // the window's; samplegen runs in the C locale
    QTest::newRow("0 here") << 0 << "."
                            << "."
                            << ".";
    QTest::newRow("1 per instance") << 1 << "Samples_day_surgery"
                                    << "Samples_general_surgery"
                                    << ".";
    QTest::newRow("2 shared") << 2 << "Samples"
                              << "Samples"
                              << ".";
    QTest::newRow("2 shared, window under a comma locale") << 2 << "Samples"
                                                           << "Samples"
                                                           << ",";
  }
  void threeFilesMatchSamplegen() {
    QFETCH(int, saveMode);
    QFETCH(QString, folderOfFirst);
    QFETCH(QString, folderOfSecond);
    QFETCH(QString, separator);
    QTemporaryDir windowDir;
    QTemporaryDir cliDir;
    CopyExamples(windowDir.path());
    CopyExamples(cliDir.path());

    ui_test::FormUnderTest t(sampling::ProcessInstanceFile, separator.toLatin1().at(0));
    ui::TForm1& form = *t.form;
    form.DirectoryListBox1->SetDirectory(windowDir.path());
    form.RadioGroup1->SetItemIndex(saveMode);
    form.FileListBox1->selectAll();
    QVERIFY(ui_test::RunToEnd(form));

    QStringList cliArgs = {"-q", "-s", QString::number(saveMode)};
    for (const QString& name : kExamples) cliArgs.append(cliDir.filePath(name));
    QProcess samplegen;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    samplegen.setProcessEnvironment(environment);
    samplegen.start(QStringLiteral(SAMPLEGEN_PATH), cliArgs);
    QVERIFY(samplegen.waitForFinished(60000));
    QCOMPARE(samplegen.exitCode(), 0);

    const QString folders[] = {
        folderOfFirst, folderOfSecond,
        saveMode == 1 ? QStringLiteral("Samples_orthopaedics") : folderOfSecond};
    for (int i = 0; i < 3; ++i) {
      const QString relative = folders[i] + "/Samples_" + kExamples[i];
      const QByteArray written = ui_test::ReadAll(windowDir.filePath(relative));
      QVERIFY2(!written.isEmpty(), qPrintable(relative));
      QCOMPARE(written, ui_test::ReadAll(cliDir.filePath(relative)));
    }
    QCOMPARE(form.Gauge1->Progress(), 3);
    QVERIFY(t.presenter.errors.empty() && t.presenter.reports.empty());
  }

  void settingsThatDoNotConvert_data() {
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("numSamples");
    QTest::addColumn<QString>("maxDuration");
    QTest::addColumn<QString>("error");
    const QString count = QStringLiteral("Indicate an integer number of samples");
    const QString maximum = QStringLiteral("Cannot read the maximum surgery duration");
    QTest::newRow("empty count") << "."
                                 << ""
                                 << "1000" << count;
    QTest::newRow("word") << "."
                          << "abc"
                          << "1000" << count;
    QTest::newRow("decimal count") << "."
                                   << "1.5"
                                   << "1000" << count;
    QTest::newRow("trailing blank") << "."
                                    << "10 "
                                    << "1000" << count;
    QTest::newRow("unreadable maximum") << "."
                                        << "10"
                                        << "abc" << maximum;
    QTest::newRow("grouped maximum") << "."
                                     << "10"
                                     << "1,000.5" << maximum;
    QTest::newRow("decimal comma accepted") << "."
                                            << "10"
                                            << "1000,5"
                                            << "";
    QTest::newRow("decimal point under a comma locale") << ","
                                                        << "10"
                                                        << "1000.5"
                                                        << "";
    QTest::newRow("grouped maximum under a comma locale") << ","
                                                          << "10"
                                                          << "1.000,5" << maximum;
  }
  void settingsThatDoNotConvert() {
    QFETCH(QString, separator);
    QFETCH(QString, numSamples);
    QFETCH(QString, maxDuration);
    QFETCH(QString, error);
    ui_test::FormUnderTest t(sampling::ProcessInstanceFile, separator.toLatin1().at(0));
    ui::TForm1& form = *t.form;
    form.NumSamplesLE->setText(numSamples);
    form.MaxDurationLE->setText(maxDuration);
    if (error.isEmpty()) {
      // Nothing selected: the run starts and ends without writing anything.
      QVERIFY(ui_test::RunToEnd(form));
      QVERIFY(t.presenter.errors.empty());
      QCOMPARE(form.Memo1->toPlainText(),
               QStringLiteral("No file selected; no sample file written."));
    } else {
      form.Button1->click();
      QCOMPARE(t.presenter.errors.size(), std::size_t{1});
      QCOMPARE(t.presenter.errors[0].text, error);
      QCOMPARE(t.presenter.errors[0].caption, QStringLiteral("STOP"));
      QVERIFY(!t.presenter.errors[0].gaugeVisible);
    }
    QCOMPARE(form.Button1->text(), QStringLiteral("&Go generate sample files"));
    QVERIFY(!form.Gauge1->isVisible());
  }

  void noSaveModeSelected() {
    ui_test::FormUnderTest t;
    ui::TForm1& form = *t.form;
    form.RadioGroup1->SetItemIndex(-1);
    QCOMPARE(form.RadioGroup1->ItemIndex(), -1);
    form.Button1->click();
    QCOMPARE(t.presenter.errors.size(), std::size_t{1});
    QCOMPARE(t.presenter.errors[0].text, QStringLiteral("Select how to save sample files"));
    QCOMPARE(form.Button1->text(), QStringLiteral("&Go generate sample files"));
    QVERIFY(!form.Gauge1->isVisible());
    QVERIFY(form.Memo1->toPlainText().isEmpty());
  }

  void stopDuringSecondFile() {
    QTemporaryDir dir;
    CopyExamples(dir.path());
    RowGate gate;
    gate.file = "general_surgery.txt";
    ui_test::FormUnderTest t(GatedConverter(gate));
    ui::TForm1& form = *t.form;
    QVERIFY(StartHeldRun(form, dir.path(), gate));
    QCOMPARE(form.Button1->text(), QStringLiteral("STOP"));
    form.Button1->click();
    gate.proceed.release();
    QVERIFY(QTest::qWaitFor([&] { return form.Button1->text() != QLatin1String("STOP"); }, 60000));

    const QDir samples(dir.filePath(QStringLiteral("Samples")));
    // Complete and closed: no temporary file left, header and the one row ended by CR LF.
    QCOMPARE(samples.entryList(QDir::Files),
             (QStringList{"Samples_day_surgery.txt", "Samples_general_surgery.txt"}));
    const QByteArray second = ui_test::ReadAll(samples.filePath("Samples_general_surgery.txt"));
    QCOMPARE(second.count("\r\n"), 13);
    QVERIFY(second.endsWith("\r\n"));
    QVERIFY(!form.Gauge1->isVisible());
    QVERIFY(form.Memo1->toPlainText().startsWith(
        QStringLiteral("Stopped in general_surgery.txt (cut short); 2 of 3 sample files written")));
  }

  void previewDuringARunLeavesItAlone() {
    QTemporaryDir windowDir;
    QTemporaryDir cliDir;
    CopyExamples(windowDir.path());
    CopyExamples(cliDir.path());
    RowGate gate;
    gate.file = "general_surgery.txt";
    ui_test::FormUnderTest t(GatedConverter(gate));
    ui::TForm1& form = *t.form;
    QVERIFY(StartHeldRun(form, windowDir.path(), gate));
    // The first file is written; its preview reads it while the second is under way.
    ui::PreviewDialog* dialog = form.OpenPreview(kExamples[0]);
    QVERIFY(dialog != nullptr);
    QVERIFY(QTest::qWaitFor([&] { return !dialog->Scanning(); }, 60000));
    QVERIFY(dialog->Plot->HasHistogram());
    QCOMPARE(form.Button1->text(), QStringLiteral("STOP"));
    gate.proceed.release();
    QVERIFY(QTest::qWaitFor([&] { return form.Button1->text() != QLatin1String("STOP"); }, 60000));

    QStringList cliArgs = {"-q"};
    for (const QString& name : kExamples) cliArgs.append(cliDir.filePath(name));
    QProcess samplegen;
    samplegen.start(QStringLiteral(SAMPLEGEN_PATH), cliArgs);
    QVERIFY(samplegen.waitForFinished(60000));
    QCOMPARE(samplegen.exitCode(), 0);
    for (const QString& name : kExamples) {
      const QString relative = "Samples/Samples_" + name;
      const QByteArray written = ui_test::ReadAll(windowDir.filePath(relative));
      QVERIFY2(!written.isEmpty(), qPrintable(relative));
      QCOMPARE(written, ui_test::ReadAll(cliDir.filePath(relative)));
    }
  }

  void fileErrorEndsTheRun() {
    QTemporaryDir dir;
    CopyExamples(dir.path());
    ui_test::FormUnderTest t;
    ui::TForm1& form = *t.form;
    form.DirectoryListBox1->SetDirectory(dir.path());
    form.FileListBox1->selectAll();
    // The list is not re-read when the file turns into a folder.
    QVERIFY(QFile::remove(dir.filePath(kExamples[1])));
    QVERIFY(QDir(dir.path()).mkdir(kExamples[1]));
    QVERIFY(ui_test::RunToEnd(form));

    QCOMPARE(t.presenter.reports.size(), std::size_t{1});
    const auto& report = t.presenter.reports[0];
    QCOMPARE(report.title, QStringLiteral("run_test"));
    QVERIFY2(report.text.contains(kExamples[1]), qPrintable(report.text));
    QCOMPARE(report.caption, QStringLiteral("&Go generate sample files"));
    QVERIFY(!report.gaugeVisible);
    const QDir samples(dir.filePath(QStringLiteral("Samples")));
    QCOMPARE(samples.entryList(QDir::Files), (QStringList{"Samples_day_surgery.txt"}));
  }

  // A Latin-1 name from an archive made on Windows is no valid UTF-8: it is listed (with a
  // replacement character) and converted like any other, its bytes kept.
  void nameThatIsNotUtf8() {
#ifdef Q_OS_WIN
    QSKIP("every Windows file name is Unicode");
#else
    QTemporaryDir dir;
    const std::filesystem::path folder(QFile::encodeName(dir.path()).toStdString());
    const std::string latin1 = "caf\xE9.txt";
    ui_test::WriteInstance(dir.filePath(QStringLiteral("plain.txt")), {"S1\t3.2\t0.5\t10"});
    std::filesystem::copy_file(folder / "plain.txt", folder / latin1);
    ui_test::FormUnderTest t;
    ui::TForm1& form = *t.form;
    form.DirectoryListBox1->SetDirectory(dir.path());
    QCOMPARE(form.FileListBox1->count(), 2);
    QCOMPARE(form.FileListBox1->item(0)->text(), QStringLiteral("caf\uFFFD.txt"));
    form.FileListBox1->selectAll();
    QCOMPARE(form.FileListBox1->SelectedFileNames(),
             (std::vector<std::string>{latin1, "plain.txt"}));
    QVERIFY(ui_test::RunToEnd(form));
    QVERIFY(t.presenter.reports.empty());
    const std::filesystem::path sample = folder / "Samples" / ("Samples_" + latin1);
    QVERIFY(std::filesystem::is_regular_file(sample));
    std::ifstream in(sample, std::ios::binary);
    std::string first;
    std::getline(in, first);
    QCOMPARE(first, latin1 + " (instance filename)\r");
#endif
  }

  void closingDuringARunLetsItFinish() {
    QTemporaryDir dir;
    CopyExamples(dir.path());
    RowGate gate;
    gate.file = "general_surgery.txt";
    auto t = std::make_unique<ui_test::FormUnderTest>(GatedConverter(gate));
    QVERIFY(StartHeldRun(*t->form, dir.path(), gate));
    QVERIFY(t->form->close());
    gate.proceed.release();
    t.reset();  // the window goes only once the run has ended

    const QDir samples(dir.filePath(QStringLiteral("Samples")));
    QCOMPARE(samples.entryList(QDir::Files),
             (QStringList{"Samples_day_surgery.txt", "Samples_general_surgery.txt",
                          "Samples_orthopaedics.txt"}));
    for (const QString& name : samples.entryList(QDir::Files)) {
      QVERIFY(ui_test::ReadAll(samples.filePath(name)).endsWith("\r\n"));
    }
  }

  void everyMessageOfAFileFullOfBadRowsReachesTheMemo() {
    QTemporaryDir dir;
    const QStringList rows(100000, QStringLiteral("t\tx\t1\t1"));
    ui_test::WriteInstance(dir.filePath(QStringLiteral("bad.txt")), rows);
    ui_test::FormUnderTest t;
    ui::TForm1& form = *t.form;
    form.DirectoryListBox1->SetDirectory(dir.path());
    form.FileListBox1->selectAll();
    QVERIFY(ui_test::RunToEnd(form));
    const QStringList memo = form.Memo1->toPlainText().split(u'\n');
    QCOMPARE(memo.size(), 100001);
    QCOMPARE(memo.front(), QStringLiteral("cannot interpret line: t\tx\t1\t1"));
    QVERIFY(memo.back().startsWith(QStringLiteral("Done: 1 of 1 sample files written (0 rows)")));
  }
};

QTEST_MAIN(RunTest)
#include "run_test.moc"
