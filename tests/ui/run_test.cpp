// Runs from the window: paths, sameness with samplegen, validation, STOP and errors.
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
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

#include "recording_converter.h"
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

// The order matters: the test of all three files pairs index i with the i-th output folder.
const QStringList kExamples = {"day_surgery.txt", "general_surgery.txt", "orthopaedics.txt"};

// A QVERIFY failure here returns only from this helper. The caller goes on unless it checks for
// failure itself.
void CopyExamples(const QString& folder) {
  for (const QString& name : kExamples) {
    QVERIFY(QFile::copy(QStringLiteral(EXAMPLES_DIR "/") + name, folder + u'/' + name));
  }
}

// Holds a conversion after the first row of one file until the test lets it go on.
struct RowGate {
  // The file whose first completed row is held. Every other file passes without stopping.
  std::string file;
  // reached is released by the converting side after that row, and proceed is released by the
  // test. Both start at 0, so each acquire waits for its release.
  std::binary_semaphore reached{0};
  std::binary_semaphore proceed{0};
};

// Forwards every callback to the form's observer unchanged, and adds only the hold after the gated
// file's first row.
class GateObserver : public sampling::ConversionObserver {
 public:
  GateObserver(sampling::ConversionObserver& inner, RowGate* gate) : inner_(inner), gate_(gate) {}
  void Message(const std::string& line) override { inner_.Message(line); }
  bool StopRequested() override { return inner_.StopRequested(); }
  void SamplesWritten(std::int64_t count) override { inner_.SamplesWritten(count); }
  void RowDone() override {
    // The inner observer hears of the row before the hold, so the form has already counted it
    // while the run waits. The 25% gauge check relies on this.
    inner_.RowDone();
    if (gate_ == nullptr) return;
    gate_->reached.release();
    gate_->proceed.acquire();
    // Clearing the gate means only the first row is held. Later rows and files run straight
    // through.
    gate_ = nullptr;
  }

 private:
  sampling::ConversionObserver& inner_;
  RowGate* gate_;
};

sampling::Converter GatedConverter(RowGate& gate) {
  // gate is captured by reference, so it must outlive every run the form makes with this
  // converter.
  return [&gate](const std::filesystem::path& folder, const std::string& name,
                 const std::filesystem::path& output, const sampling::RunSettings& settings,
                 sampling::RandomStream& stream, sampling::ConversionObserver& observer) {
    // Only the file named in the gate gets it. The others get a GateObserver with no gate.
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
  // The test thread waits here for up to 60 seconds. The run holds the gate while this wait goes
  // on, so the conversion cannot be blocking this thread.
  return gate.reached.try_acquire_for(std::chrono::seconds(60));
}

// Runs samplegen in the C locale with options on the examples in cliFolder, and expects
// each relative sample file to be written there as the window wrote it in windowFolder.
void ExpectSamplegenWritesTheSame(const QStringList& options, const QString& cliFolder,
                                  const QString& windowFolder, const QStringList& relatives) {
  QStringList cliArgs = options;
  for (const QString& name : kExamples) cliArgs.append(cliFolder + u'/' + name);
  QProcess samplegen;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // samplegen runs in the C locale and so writes a decimal point. Equal bytes show that the
  // window's output does not follow the window's own separator.
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  samplegen.setProcessEnvironment(environment);
  samplegen.start(QStringLiteral(SAMPLEGEN_PATH), cliArgs);
  QVERIFY(samplegen.waitForFinished(60000));
  QCOMPARE(samplegen.exitCode(), 0);
  for (const QString& relative : relatives) {
    const QByteArray written = ui_test::ReadAll(windowFolder + u'/' + relative);
    // Checks that the file is not empty, so two files that are both missing or empty cannot pass
    // as equal.
    QVERIFY2(!written.isEmpty(), qPrintable(relative));
    QCOMPARE(written, ui_test::ReadAll(cliFolder + u'/' + relative));
  }
}

}  // namespace

class RunTest : public QObject {
  Q_OBJECT

 private slots:
  // In mode 0 the files land beside the instances. Mode 1 gives each file a Samples_<name> folder,
  // and mode 2 one shared Samples folder.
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

    // The separator's first character becomes the window's decimal separator.
    ui_test::FormUnderTest t(sampling::ProcessInstanceFile, separator.toLatin1().at(0));
    ui::TForm1& form = *t.form;
    form.DirectoryListBox1->SetDirectory(windowDir.path());
    form.RadioGroup1->SetItemIndex(saveMode);
    form.FileListBox1->selectAll();
    QVERIFY(ui_test::RunToEnd(form));

    // The third file's folder is Samples_orthopaedics in mode 1. Otherwise it is the same as the
    // second's.
    const QString folders[] = {
        folderOfFirst, folderOfSecond,
        saveMode == 1 ? QStringLiteral("Samples_orthopaedics") : folderOfSecond};
    QStringList relatives;
    // For example, in mode 2 the paths are "Samples/Samples_day_surgery.txt" and so on.
    for (int i = 0; i < 3; ++i) relatives.append(folders[i] + "/Samples_" + kExamples[i]);
    ExpectSamplegenWritesTheSame({"-q", "-s", QString::number(saveMode)}, cliDir.path(),
                                 windowDir.path(), relatives);
    // Failures inside ExpectSamplegenWritesTheSame only leave that helper, so this return skips
    // the rest after them.
    if (QTest::currentTestFailed()) return;
    QCOMPARE(form.Gauge1->Percent(), 100);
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
    QTest::newRow("negative count") << "."
                                    << "-1"
                                    << "1000" << count;
    // A count of 0 is accepted. With a decimal point, "1000,5" is accepted and "1,000.5" is not;
    // with a decimal comma, "1000.5" passes and "1.000,5" does not.
    QTest::newRow("no samples") << "."
                                << "0"
                                << "1000"
                                << "";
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
      // An error raised before the run starts leaves the gauge hidden.
      QVERIFY(!t.presenter.errors[0].gaugeVisible);
    }
    QCOMPARE(form.Button1->text(), QStringLiteral("&Go generate sample files"));
    QVERIFY(!form.Gauge1->isVisible());
  }

  void noSaveModeSelected() {
    ui_test::FormUnderTest t;
    ui::TForm1& form = *t.form;
    // An index of -1 leaves no save mode selected.
    form.RadioGroup1->SetItemIndex(-1);
    QCOMPARE(form.RadioGroup1->ItemIndex(), -1);
    form.Button1->click();
    QCOMPARE(t.presenter.errors.size(), std::size_t{1});
    QCOMPARE(t.presenter.errors[0].text, QStringLiteral("Select how to save sample files"));
    QCOMPARE(form.Button1->text(), QStringLiteral("&Go generate sample files"));
    QVERIFY(!form.Gauge1->isVisible());
    // The memo stays empty: the run never started.
    QVERIFY(form.Memo1->toPlainText().isEmpty());
  }

  void stopDuringSecondFile() {
    QTemporaryDir dir;
    CopyExamples(dir.path());
    RowGate gate;
    gate.file = "general_surgery.txt";
    ui_test::FormUnderTest t(GatedConverter(gate));
    ui::TForm1& form = *t.form;
    // The run is now held after the first row of general_surgery.txt, the second file.
    QVERIFY(StartHeldRun(form, dir.path(), gate));
    QCOMPARE(form.Button1->text(), QStringLiteral("STOP"));
    form.Button1->click();
    // Taken at once: the button says so and takes no second click.
    QCOMPARE(form.Button1->text(), QStringLiteral("Stopping..."));
    QVERIFY(!form.Button1->isEnabled());
    // Once released, the held conversion sees the stop request and the run ends.
    gate.proceed.release();
    QVERIFY(QTest::qWaitFor([&] { return !form.IsRunning(); }, 60000));
    QCOMPARE(form.Button1->text(), QStringLiteral("&Go generate sample files"));
    QVERIFY(form.Button1->isEnabled());

    const QDir samples(dir.filePath(QStringLiteral("Samples")));
    // Complete and closed: no temporary file left, header and the one row ended by CR LF.
    QCOMPARE(samples.entryList(QDir::Files),
             (QStringList{"Samples_day_surgery.txt", "Samples_general_surgery.txt"}));
    const QByteArray second = ui_test::ReadAll(samples.filePath("Samples_general_surgery.txt"));
    // 13 line ends: a 12-line header, which is all Samples_one.txt has in the long-row test, plus
    // the one held row.
    QCOMPARE(second.count("\r\n"), 13);
    QVERIFY(second.endsWith("\r\n"));
    QVERIFY(!form.Gauge1->isVisible());
    // orthopaedics.txt is never started, so 2 of 3 files are written.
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

    QStringList relatives;
    for (const QString& name : kExamples) relatives.append("Samples/Samples_" + name);
    // After the preview, all three files still equal samplegen's, so the preview did not draw from
    // the run's stream.
    ExpectSamplegenWritesTheSame({"-q"}, cliDir.path(), windowDir.path(), relatives);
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
    // Only the first file is written. orthopaedics.txt, after the failure, is not converted.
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
    // The byte 0xE9 alone is not valid UTF-8.
    const std::string latin1 = "caf\xE9.txt";
    ui_test::WriteInstance(dir.filePath(QStringLiteral("plain.txt")), {"S1\t3.2\t0.5\t10"});
    // Copying by std::filesystem paths creates the file under those exact bytes, with no
    // conversion of the name.
    std::filesystem::copy_file(folder / "plain.txt", folder / latin1);
    ui_test::FormUnderTest t;
    ui::TForm1& form = *t.form;
    form.DirectoryListBox1->SetDirectory(dir.path());
    QCOMPARE(form.FileListBox1->count(), 2);
    // 'c' sorts before 'p', and the byte that cannot be decoded shows as U+FFFD.
    QCOMPARE(form.FileListBox1->item(0)->text(), QStringLiteral("caf\uFFFD.txt"));
    form.FileListBox1->selectAll();
    // The selection keeps the raw bytes of the name, so the conversion opens the real file.
    QCOMPARE(form.FileListBox1->SelectedFileNames(),
             (std::vector<std::string>{latin1, "plain.txt"}));
    QVERIFY(ui_test::RunToEnd(form));
    QVERIFY(t.presenter.reports.empty());
    const std::filesystem::path sample = folder / "Samples" / ("Samples_" + latin1);
    QVERIFY(std::filesystem::is_regular_file(sample));
    std::ifstream in(sample, std::ios::binary);
    std::string first;
    std::getline(in, first);
    // getline stops at the LF of a CR LF line end, so the CR stays at the end of the line.
    QCOMPARE(first, latin1 + " (instance filename)\r");
#endif
  }

  // Closing during a run stops it as STOP does; the window stays, saying so, until the
  // run has ended, and then closes.
  void closingDuringARunStopsIt() {
    QTemporaryDir dir;
    CopyExamples(dir.path());
    RowGate gate;
    gate.file = "general_surgery.txt";
    ui_test::FormUnderTest t(GatedConverter(gate));
    ui::TForm1& form = *t.form;
    form.show();
    QVERIFY(StartHeldRun(form, dir.path(), gate));
    // While the run is held, close() is refused and starts a stop instead.
    QVERIFY(!form.close());
    QVERIFY(form.isVisible());
    QCOMPARE(form.Button1->text(), QStringLiteral("Stopping..."));
    QVERIFY(form.Memo1->toPlainText().startsWith(QStringLiteral("Closing:")));
    QVERIFY(!form.close());  // a second close changes nothing
    gate.proceed.release();
    // The window closes itself once the held run is let go and ends.
    QVERIFY(QTest::qWaitFor([&] { return !form.isVisible(); }, 60000));
    QVERIFY(!form.IsRunning());

    const QDir samples(dir.filePath(QStringLiteral("Samples")));
    QCOMPARE(samples.entryList(QDir::Files),
             (QStringList{"Samples_day_surgery.txt", "Samples_general_surgery.txt"}));
    // Stopped after the row that the gate held: header and that row.
    QCOMPARE(ui_test::ReadAll(samples.filePath("Samples_general_surgery.txt")).count("\r\n"), 13);
  }

  // STOP inside one long row ends the run at once; the file ends after its last
  // complete row (here none), and the gauge had counted the values of that one file.
  void stopInsideALongRow() {
    QTemporaryDir dir;
    ui_test::WriteInstance(dir.filePath(QStringLiteral("one.txt")), {"S1\t3.2\t0.5\t10"});
    ui_test::FormUnderTest t;
    ui::TForm1& form = *t.form;
    form.DirectoryListBox1->SetDirectory(dir.path());
    form.FileListBox1->selectAll();
    // With a billion samples the one row takes long, so the stop falls inside it.
    form.NumSamplesLE->setText(QStringLiteral("1000000000"));
    // Mode 0 writes Samples_one.txt beside the instance file, in the folder itself.
    form.RadioGroup1->SetItemIndex(0);
    form.Button1->click();
    // Waits until the gauge shows at least 1%, so the row is under way but not done.
    QVERIFY(QTest::qWaitFor([&] { return form.Gauge1->Percent() >= 1; }, 120000));
    QVERIFY(form.Gauge1->Percent() < 100);
    form.Button1->click();
    QElapsedTimer sinceStop;
    sinceStop.start();
    QVERIFY(QTest::qWaitFor([&] { return !form.IsRunning(); }, 60000));
    // A generous bound: the stop is asked between blocks of about a thousand samples.
    QVERIFY2(sinceStop.elapsed() < 2000, qPrintable(QString::number(sinceStop.elapsed())));
    const QByteArray written = ui_test::ReadAll(dir.filePath(QStringLiteral("Samples_one.txt")));
    // 12 line ends, the last being "#SAMPLES": the header alone, with no row completed.
    QCOMPARE(written.count("\r\n"), 12);
    QVERIFY(written.endsWith("#SAMPLES\r\n"));
    QVERIFY(form.Memo1->toPlainText().startsWith(
        QStringLiteral("Stopped in one.txt (cut short); 1 of 1 sample file written (0 rows)")));
  }

  // The gauge's share: values written of all the run will write, the rows counted first.
  void gaugeCountsTheValues() {
    QTemporaryDir dir;
    // 3 rows, one not read, and 1 row: 4 counted rows of 10 values.
    ui_test::WriteInstance(dir.filePath(QStringLiteral("a.txt")),
                           {"S1\t3.2\t0.5\t10", "S2\t3\t0.5\t10", "S3\tx\t0.5\t10"});
    ui_test::WriteInstance(dir.filePath(QStringLiteral("b.txt")), {"S1\t3.2\t0.5\t10"});
    RowGate gate;
    gate.file = "a.txt";
    ui_test::FormUnderTest t(GatedConverter(gate));
    ui::TForm1& form = *t.form;
    QVERIFY(StartHeldRun(form, dir.path(), gate));
    // The gauge shows 25% after the held first row of a.txt, which is 10 of the 40 values to be
    // written.
    QVERIFY(QTest::qWaitFor([&] { return form.Gauge1->Percent() == 25; }, 60000));
    gate.proceed.release();
    QVERIFY(QTest::qWaitFor([&] { return !form.IsRunning(); }, 60000));
    QCOMPARE(form.Gauge1->Percent(), 100);
  }

  // A file's messages follow its name; names in the Windows code page show right; a tab,
  // even inside a quoted name, shows as the spaces to the next stop of eight characters.
  void memoNamesTheFileAndShowsTheRow_data() {
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("shown");
    QTest::newRow("windows-1252")
        << QByteArray(
               "H\xFC"
               "ftgelenk\tx\t1\t2")
        << QStringLiteral("cannot interpret line: H\u00FCftgelenk       x       1       2");
    QTest::newRow("tab in a quoted name")
        << QByteArray("\"R\xC3\xA9section\tabc\"\t3\t0.5\t10")
        << QStringLiteral(
               "cannot interpret line: \"R\u00E9section       abc\"    3       0.5     10");
  }
  void memoNamesTheFileAndShowsTheRow() {
    QFETCH(QByteArray, row);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    ui_test::WriteInstance(dir.filePath(QStringLiteral("a.txt")), {"S1\t3.2\t0.5\t10"});
    {
      QFile bytes(dir.filePath(QStringLiteral("b.txt")));
      QVERIFY(bytes.open(QIODevice::WriteOnly));
      // Ten lines of "h" are written before the row, as in the other hand-built files.
      for (int i = 1; i <= 10; ++i) bytes.write("h\n");
      bytes.write(row + "\n");
    }
    ui_test::FormUnderTest t;
    ui::TForm1& form = *t.form;
    form.DirectoryListBox1->SetDirectory(dir.path());
    form.FileListBox1->selectAll();
    QVERIFY(ui_test::RunToEnd(form));
    const QStringList memo = form.Memo1->toPlainText().split(u'\n');
    // The memo has four lines: "b.txt:", the row's message, the failure, and a last line. a.txt
    // adds none.
    QCOMPARE(memo.size(), 4);
    QCOMPARE(memo[0], QStringLiteral("b.txt:"));
    QCOMPARE(memo[1], shown);
    // Its only row could not be read: a failed conversion, which writes no sample file.
    QCOMPARE(memo[2], QStringLiteral("every row could not be interpreted: no sample file written"));
  }

  // A sample file selected with the instances (Ctrl+A in its folder) is refused.
  void sampleFileRefused() {
    QTemporaryDir dir;
    ui_test::WriteInstance(dir.filePath(QStringLiteral("a.txt")), {"S1\t3.2\t0.5\t10"});
    ui_test::FormUnderTest t;
    ui::TForm1& form = *t.form;
    form.RadioGroup1->SetItemIndex(0);
    form.DirectoryListBox1->SetDirectory(dir.path());
    form.FileListBox1->selectAll();
    QVERIFY(ui_test::RunToEnd(form));
    form.FileListBox1->Reread();
    QCOMPARE(form.FileListBox1->count(), 2);
    form.FileListBox1->selectAll();
    QVERIFY(ui_test::RunToEnd(form));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"a.txt", "Samples_a.txt"}));
    QVERIFY2(form.Memo1->toPlainText().contains(
                 QStringLiteral("Samples_a.txt:\nis a sample file, not an instance file")),
             qPrintable(form.Memo1->toPlainText()));
  }

  // The check box reaches the run's settings; the engine's notice that the run's stream
  // came round reaches the memo once, naming the box.
  void streamPerTypeBoxReachesTheRun_data() {
    QTest::addColumn<bool>("ticked");
    QTest::newRow("off") << false;
    QTest::newRow("ticked") << true;
  }
  void streamPerTypeBoxReachesTheRun() {
    QFETCH(bool, ticked);
    QTemporaryDir dir;
    ui_test::WriteInstance(dir.filePath(QStringLiteral("a.txt")), {"S1\t3.2\t0.5\t10"});
    std::vector<sampling::RunSettings> seen;
    // RecordingConverter appends the settings of each file converted to seen.
    ui_test::FormUnderTest t(sampling::testing::RecordingConverter(seen));
    ui::TForm1& form = *t.form;
    QVERIFY(!form.StreamPerTypeCB->isChecked());
    form.StreamPerTypeCB->setChecked(ticked);
    form.DirectoryListBox1->SetDirectory(dir.path());
    form.FileListBox1->selectAll();
    QVERIFY(ui_test::RunToEnd(form));
    QCOMPARE(seen.size(), std::size_t{1});
    // Unticked, the run uses one stream for the run (kRun). Ticked, it uses one per type (kType).
    QVERIFY(seen[0].Stream == (ticked ? sampling::StreamKind::kType : sampling::StreamKind::kRun));
    // The type seed is 12345 whether the box is ticked or not.
    QCOMPARE(seen[0].TypeSeed, std::uint64_t{12345});
    const QString notice = QStringLiteral(
        "the random stream has come round to where it started: later samples repeat earlier "
        "ones (tick \"One stream per surgery type\")");
    // The notice appears exactly once, not once per sample or per row.
    QCOMPARE(form.Memo1->toPlainText().count(notice), 1);
  }

  void everyMessageOfAFileFullOfBadRowsReachesTheMemo() {
    QTemporaryDir dir;
    // 100000 identical rows, each with "x" where a number is read.
    const QStringList rows(100000, QStringLiteral("t\tx\t1\t1"));
    ui_test::WriteInstance(dir.filePath(QStringLiteral("bad.txt")), rows);
    ui_test::FormUnderTest t;
    ui::TForm1& form = *t.form;
    form.DirectoryListBox1->SetDirectory(dir.path());
    form.FileListBox1->selectAll();
    QVERIFY(ui_test::RunToEnd(form));
    const QStringList memo = form.Memo1->toPlainText().split(u'\n');
    // 100003 lines: the name, 100000 messages, the failure line and the final "Done" line.
    QCOMPARE(memo.size(), 100003);
    QCOMPARE(memo.front(), QStringLiteral("bad.txt:"));
    QCOMPARE(memo[1], QStringLiteral("cannot interpret line: t        x       1       1"));
    QCOMPARE(memo[100001],
             QStringLiteral("every row could not be interpreted: no sample file written"));
    QVERIFY(memo.back().startsWith(QStringLiteral("Done: 0 of 1 sample file written (0 rows)")));
    // A failed conversion leaves no sample file, not even an empty one.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("Samples/Samples_bad.txt"))));
  }
};

QTEST_MAIN(RunTest)
#include "run_test.moc"
