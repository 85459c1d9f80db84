// Scale and soak of the window program, not a timed test: a folder of 10,000 instance
// files listed, selected and run; a file of 100,000 unreadable rows whose messages
// reach Memo1; 1,000 rapid Go/STOP clicks. Prints what it measured and exits non-zero
// when the window or a sample file is not as it must be.
// Usage: QT_QPA_PLATFORM=offscreen window_soak [files] [clicks]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "sampling/draw/random_stream.h"
#include "sampling/platform/locale_settings.h"
#include "ui/Unit1.h"
#include "ui/directory_list_box.h"
#include "ui/file_list_box.h"
#include "ui/labeled_edit.h"
#include "ui/pie_gauge.h"
#include "ui/presenter.h"
#include "ui/radio_group.h"

namespace {

// Number of failed checks; main turns any nonzero count into exit status 1.
int failures = 0;

// Records a failure and prints what was expected, but lets the soak go on so every later stage
// still runs and reports.
void Check(bool ok, const QString& what) {
  if (ok) return;
  ++failures;
  std::printf("FAILED: %s\n", qPrintable(what));
}

// Counts the boxes instead of showing them.
class CountingPresenter : public ui::Presenter {
 public:
  // Both kinds of box are counted and printed; main requires the total to stay zero.
  void ShowError(QWidget*, const QString& message) override { Count(message); }
  void ShowErrorReport(QWidget*, const QString&, const QString& text) override { Count(text); }
  int shown = 0;

 private:
  void Count(const QString& text) {
    ++shown;
    std::printf("box: %s\n", qPrintable(text));
  }
};

// The longest time the event loop went without running a 5 ms timer: how long the
// window would have been frozen.
class StallMeter {
 public:
  // Each tick restarts the clock and keeps the largest gap, so a 5 ms timer that fires 200 ms late
  // records a worst of about 200 ms. The timer only ticks while the event loop runs, so a blocking
  // call in the window counts in full.
  StallMeter() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, &timer_,
                     [this] { worst_ = std::max(worst_, clock_.restart()); });
    clock_.start();
    timer_.start();
  }
  qint64 worstMs() const { return worst_; }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 worst_ = 0;
};

// Waits until the form reports the end of its run; false after ten minutes.
bool WaitForRunEnd(ui::TForm1& form) {
  // A local loop runs the window's events until RunEnded arrives or the 600000 ms single shot
  // quits it; ended tells which of the two stopped it.
  QEventLoop loop;
  bool ended = false;
  QObject::connect(&form, &ui::TForm1::RunEnded, &loop, [&] {
    ended = true;
    loop.quit();
  });
  QTimer::singleShot(600000, &loop, &QEventLoop::quit);
  loop.exec();
  return ended;
}

// Idle means the button shows the Go caption again and the gauge is hidden.
bool IsIdle(const ui::TForm1& form) {
  return form.Button1->text() == ui::kGoCaption && !form.Gauge1->isVisible();
}

// Writes ten lines, "header 1" to "header 10", then the given rows; a file that cannot be opened
// ends the soak at once.
void WriteInstance(const QString& path, const QByteArray& rows) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
  for (int i = 1; i <= 10; ++i) file.write("header " + QByteArray::number(i) + "\n");
  file.write(rows);
}

// A sample file is complete: its 12 header lines, then whole lines of samples values
// each, every line ending in CR LF. Returns the number of sample lines, -1 if broken.
int CompleteSampleLines(const QString& path, int samples) {
  QFile file(path);
  // An unreadable file, or one that does not end in CR LF, counts as broken.
  if (!file.open(QIODevice::ReadOnly)) return -1;
  const QByteArray bytes = file.readAll();
  if (!bytes.endsWith("\r\n")) return -1;
  // Without the last LF, every line ends in CR.
  const QList<QByteArray> lines = bytes.chopped(1).split('\n');
  // Line index 11, the twelfth, must be the #SAMPLES marker. Each later line needs samples - 1
  // tabs, so with 5 samples a line looks like "1\t2\t3\t4\t5\r".
  if (lines.size() < 12 || lines[11] != "#SAMPLES\r") return -1;
  for (qsizetype i = 12; i < lines.size(); ++i) {
    if (!lines[i].endsWith('\r') || lines[i].count('\t') != samples - 1) return -1;
  }
  return static_cast<int>(lines.size() - 12);
}

void ShowFolder(ui::TForm1& form, const QString& folder) {
  // Letting pending events run after the folder changes brings the list up to date before the
  // caller times or selects.
  form.DirectoryListBox1->SetDirectory(folder);
  QCoreApplication::processEvents();
}

void ManyFiles(ui::TForm1& form, const QString& root, int count) {
  const QString folder = root + "/many";
  QDir().mkpath(folder);
  // Each file gets three readable rows, so each complete sample file must hold 3 sample lines.
  const QByteArray rows = "a\t3.2\t0.5\t10\nb\t4\t0.3\t20\nc\t2.5\t0.4\t5\n";
  for (int i = 0; i < count; ++i) {
    // Names pad the index to five digits, e.g. instance_00042.txt, matching the sample names read
    // back below.
    WriteInstance(folder + QString("/instance_%1.txt").arg(i, 5, 10, QChar('0')), rows);
  }
  QElapsedTimer clock;
  clock.start();
  ShowFolder(form, folder);
  const qint64 listMs = clock.restart();
  form.Selectall1Click();
  const qint64 selectMs = clock.restart();
  Check(form.FileListBox1->count() == count, "every file listed");
  Check(form.FileListBox1->SelectedNames().size() == count, "every file selected");
  form.NumSamplesLE->setText("5");
  form.RadioGroup1->SetItemIndex(2);
  // Stall measuring starts only here, so listing and selecting are timed by clock but not counted
  // as stalls.
  StallMeter stall;
  clock.restart();
  form.Button1Click();
  Check(WaitForRunEnd(form), "the run over many files ends");
  const qint64 runMs = clock.elapsed();
  int complete = 0;
  for (int i = 0; i < count; ++i) {
    const QString sample =
        folder + QString("/Samples/Samples_instance_%1.txt").arg(i, 5, 10, QChar('0'));
    // A file counts only if it holds exactly 3 complete lines of 5 samples.
    complete += CompleteSampleLines(sample, 5) == 3 ? 1 : 0;
  }
  Check(complete == count, QString("%1 of %2 sample files complete").arg(complete).arg(count));
  Check(IsIdle(form), "idle after the run over many files");
  std::printf(
      "%d files: listed in %lld ms, selected in %lld ms, run in %lld ms, "
      "longest stall %lld ms\n",
      count, static_cast<long long>(listMs), static_cast<long long>(selectMs),
      static_cast<long long>(runMs), static_cast<long long>(stall.worstMs()));
}

void UnreadableRows(ui::TForm1& form, const QString& root) {
  const QString folder = root + "/unreadable";
  QDir().mkpath(folder);
  constexpr int kRows = 100000;
  QByteArray rows;
  // Every row has a non-numeric second field, so each one should be refused.
  for (int i = 0; i < kRows; ++i) rows += "row" + QByteArray::number(i) + "\tnot a number\t1\t2\n";
  WriteInstance(folder + "/bad.txt", rows);
  ShowFolder(form, folder);
  form.Selectall1Click();
  const int before = form.Memo1->blockCount();
  StallMeter stall;
  QElapsedTimer clock;
  clock.start();
  form.Button1Click();
  Check(WaitForRunEnd(form), "the run over unreadable rows ends");
  const int added = form.Memo1->blockCount() - before;
  // Expects one memo line per refused row plus one summary line.
  Check(added == kRows + 1,
        QString("%1 memo lines for %2 rows and the summary").arg(added).arg(kRows));
  Check(IsIdle(form), "idle after the unreadable rows");
  std::printf("%d unreadable rows: %d memo lines in %lld ms, longest stall %lld ms\n", kRows, added,
              static_cast<long long>(clock.elapsed()), static_cast<long long>(stall.worstMs()));
}

void RapidClicks(ui::TForm1& form, const QString& root, int clicks) {
  const QString folder = root + "/clicks";
  QDir().mkpath(folder);
  QByteArray rows;
  // Forty rows at 300 samples each, so that a STOP can arrive while a run is still drawing.
  for (int i = 0; i < 40; ++i) rows += "t" + QByteArray::number(i) + "\t3.5\t0.4\t10\n";
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) WriteInstance(folder + "/" + name, rows);
  ShowFolder(form, folder);
  form.Selectall1Click();
  form.NumSamplesLE->setText("300");
  form.RadioGroup1->SetItemIndex(0);
  StallMeter stall;
  QElapsedTimer clock;
  clock.start();
  int notIdle = 0;
  for (int i = 0; i < clicks; ++i) {
    form.Button1Click();  // Go
    // Between 0 and 4 event rounds, cycling with i, so STOP reaches the run at varying points,
    // including before any event has been handled.
    for (int k = 0; k < i % 5; ++k) QCoreApplication::processEvents();
    form.Button1Click();  // STOP
    if (!WaitForRunEnd(form) || !IsIdle(form)) ++notIdle;
  }
  Check(notIdle == 0, QString("%1 runs did not end idle").arg(notIdle));
  int broken = 0;
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
    const QString sample = folder + "/Samples_" + name;
    // A stopped run may leave no sample file; only the files that exist must be complete.
    if (QFile::exists(sample) && CompleteSampleLines(sample, 300) < 0) ++broken;
  }
  Check(broken == 0, QString("%1 broken sample files").arg(broken));
  // Hidden files are listed too, so a leftover *.tmp is found whatever its name.
  const QStringList leftovers = QDir(folder).entryList({"*.tmp"}, QDir::Files | QDir::Hidden);
  Check(leftovers.isEmpty(), "no temporary file left");
  std::printf("%d Go/STOP clicks: %lld ms, longest stall %lld ms\n", clicks,
              static_cast<long long>(clock.elapsed()), static_cast<long long>(stall.worstMs()));
}

}  // namespace

int main(int argc, char** argv) {
  const sampling::LocaleSettingsData locale = sampling::ReadLocaleSettings();
  sampling::RandomStream stream;
  QApplication application(argc, argv);
  // atoi gives 0 for text that is not a number, so such an argument runs that stage with no files
  // or clicks.
  const int files = argc > 1 ? std::atoi(argv[1]) : 10000;
  const int clicks = argc > 2 ? std::atoi(argv[2]) : 1000;
  // All three stages work under one temporary folder, which is removed when root goes out of scope
  // at the end of main.
  QTemporaryDir root;
  CountingPresenter presenter;
  ui::TForm1 form(presenter, stream, locale);
  form.show();
  ManyFiles(form, root.path(), files);
  UnreadableRows(form, root.path());
  RapidClicks(form, root.path(), clicks);
  // Any box would mean the window stopped to report an error, which none of the stages should
  // cause.
  Check(presenter.shown == 0, "no box shown");
  std::printf("%s\n", failures == 0 ? "soak passed" : "soak FAILED");
  return failures == 0 ? 0 : 1;
}
