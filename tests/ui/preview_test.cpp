// The preview dialog: its table, its plot, the histogram of a sample file, and the
// ways to open it from the window.
#include <QAbstractItemModel>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "sampling/conversion/instance_conversion.h"
#include "sampling/conversion/save_mode.h"
#include "sampling/draw/random_stream.h"
#include "ui/density_plot.h"
#include "ui/directory_list_box.h"
#include "ui/file_list_box.h"
#include "ui/labeled_edit.h"
#include "ui/preview_dialog.h"
#include "ui/radio_group.h"
#include "ui_test_support.h"

namespace {

// Gathers the display text of every column of one row, so that a whole row can be checked with one
// QCOMPARE against a string list.
QStringList RowTexts(const QAbstractItemModel& model, int row) {
  QStringList texts;
  for (int column = 0; column < model.columnCount(); ++column) {
    texts.append(model.index(row, column).data().toString());
  }
  return texts;
}

// Compares only red, green and blue, each within tolerance on its own. Alpha is ignored, so a
// pixel of another opacity can still match.
bool Near(QColor a, QColor b, int tolerance) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

// Pixels of a colour in a column of the image, between two heights.
int CountInColumn(const QImage& image, int x, int top, int bottom, QColor color) {
  int count = 0;
  // The rows are clamped to the image but x is not. For example, top -5 and bottom 3 on a
  // 100-pixel-high image scan rows 0 to 3. Each channel must lie within 40 of the colour.
  for (int y = std::max(0, top); y <= std::min(image.height() - 1, bottom); ++y) {
    if (Near(image.pixelColor(x, y), color, 40)) ++count;
  }
  return count;
}

// The temporary folder is declared before the form, so the form is destroyed first and the folder
// is removed only after the form is gone. a.txt holds the given rows and b.txt a single row.
struct Scratch {
  QTemporaryDir dir;
  ui_test::FormUnderTest t;
  Scratch(const QStringList& rows) {
    ui_test::WriteInstance(dir.filePath(QStringLiteral("a.txt")), rows);
    ui_test::WriteInstance(dir.filePath(QStringLiteral("b.txt")), {"B\t2\t0.3\t1"});
    // Pointing the directory list at the folder is what lists a.txt and b.txt for OpenPreview and
    // the file list.
    t.form->DirectoryListBox1->SetDirectory(dir.path());
  }
  ui::PreviewDialog* Open(const QString& name = QStringLiteral("a.txt")) {
    ui::PreviewDialog* dialog = t.form->OpenPreview(name);
    // Returns null both when the form opens no dialog and when the scan has not ended within 60
    // seconds, so one QVERIFY on the result covers both cases.
    if (dialog != nullptr && !QTest::qWaitFor([&] { return !dialog->Scanning(); }, 60000)) {
      return nullptr;
    }
    return dialog;
  }
  // Writes a.txt's sample file as a run in this save mode would.
  void Convert(int saveMode, int samples, double maximum) {
    // encodeName gives the local 8-bit form of the path, which ProcessInstanceFile takes as a
    // std::filesystem path.
    const std::filesystem::path folder(QFile::encodeName(dir.path()).toStdString());
    // An observer that drops every message, so the conversion prints nothing.
    struct : sampling::ConversionObserver {
      void Message(const std::string&) override {}
    } quiet;
    // A stream of its own, separate from the form's t.stream. The program's stream therefore stays
    // at its start state, which the tests check.
    sampling::RandomStream stream;
    // The output folder comes from OutputFolderFor for the given mode, so the sample file lands
    // where a run in that mode would put it. Whether the preview finds it then depends on the mode
    // the radio group shows.
    sampling::ProcessInstanceFile(
        folder, "a.txt",
        sampling::OutputFolderFor(static_cast<sampling::SaveMode>(saveMode), folder, "a.txt"),
        sampling::RunSettings{.NumSamples = samples, .MaxDuration = maximum}, stream, quiet);
  }
};

// The table keeps "ordinary", "tight", "never" and "flat", in that order. "bad" is reported as
// uninterpretable. "short" gives neither a row nor a message. "never" keeps a row but is reported
// as not samplable.
const QStringList kRows = {"ordinary\t3.2\t0.5\t10", "short\t1",       "bad\tx\t0.5\t10",
                           "tight\t4.5\t0.3\t35",    "never\t7\t0\t0", "flat\t3\t0\t10"};

}  // namespace

class PreviewTest : public QObject {
  Q_OBJECT

 private slots:
  // The table holds 4 of the 6 rows in kRows: "bad" and "short" leave none. The figures follow in
  // 10 columns, and the median is in column 6, counting from 0.
  void tableShowsTheFiguresOfEveryReadableRow() {
    Scratch s(kRows);
    s.t.form->MaxDurationLE->setText(QStringLiteral("120"));
    ui::PreviewDialog* dialog = s.Open();
    QVERIFY(dialog != nullptr);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Preview - a.txt"));
    QVERIFY(dialog->Heading->text().contains(QStringLiteral("maximum of 120 minutes")));
    const QAbstractItemModel& model = *dialog->Table->model();
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.headerData(6, Qt::Horizontal).toString(), QStringLiteral("Median"));
    // e^3 = 20.0855...: a sigma of 0 keeps that plus the shift, every draw.
    QCOMPARE(RowTexts(model, 3), (QStringList{"flat", "3", "0", "10", "1", "1", "30.0855",
                                              "30.0855", "30.0855", "30.0855"}));
    // Row 2 is "never". From the fifth column on it shows 0 and Inf, and the four figures are NA.
    QCOMPARE(RowTexts(model, 2).mid(4), (QStringList{"0", "Inf", "NA", "NA", "NA", "NA"}));
    // The texts of samplegen --describe, row by row.
    const auto& rows = dialog->Description().rows;
    // Each cell must equal the text that DescriptionCells builds from the dialog's own
    // description, so the dialog and the command line cannot drift apart.
    for (int row = 0; row < 4; ++row) {
      const auto cells = sampling::DescriptionCells(rows[row]);
      for (int column = 0; column < model.columnCount(); ++column) {
        QCOMPARE(model.index(row, column).data().toString(), QString::fromStdString(cells[column]));
      }
    }
    // Tabs as in the memo: stops at 32, 40 and 48.
    QCOMPARE(dialog->Messages->text(),
             QStringLiteral("cannot interpret line: bad      x       0.5     10\n"
                            "cannot sample line: never       7       0       0"));
    // The first row is current on opening, so the plot starts on "ordinary".
    QCOMPARE(dialog->Table->currentIndex().row(), 0);
    // The program's stream is where it started: a later run draws what samplegen does.
    QCOMPARE(s.t.stream.State(), sampling::RandomStream::kStartState);
  }

  // Names in the Windows code page (no valid UTF-8) show as such.
  void windows1252NamesShowRight() {
    // The hand-written c.txt holds single bytes 0xFC and 0xE9, which are not valid UTF-8. The
    // preview must decode them as Windows-1252.
    Scratch s(kRows);
    {
      QFile latin1(s.dir.filePath(QStringLiteral("c.txt")));
      QVERIFY(latin1.open(QIODevice::WriteOnly));
      // Ten lines of "h" are written before the two rows, as the other hand-built files in these
      // tests also do.
      for (int i = 1; i <= 10; ++i) latin1.write("h\n");
      latin1.write(
          "H\xFC"
          "ftgelenk\t3.2\t0.5\t10\nKn\xE9"
          "e\tx\t1\t2\n");
    }
    ui::PreviewDialog* dialog = s.Open(QStringLiteral("c.txt"));
    QVERIFY(dialog != nullptr);
    // The byte 0xFC of the first row is shown as ü.
    QCOMPARE(dialog->Table->model()->index(0, 0).data().toString(),
             QStringLiteral("H\u00FCftgelenk"));
    // "Knée" is four characters: its tab goes to the stop at 32.
    QCOMPARE(dialog->Messages->text(),
             QStringLiteral("cannot interpret line: Kn\u00E9e     x       1       2"));
  }

  void plotShowsTheCurveAndTheMaximum() {
    Scratch s(kRows);
    s.t.form->MaxDurationLE->setText(QStringLiteral("120"));
    ui::PreviewDialog* dialog = s.Open();
    QVERIFY(dialog != nullptr);
    // Row 1 is "tight". With a maximum of 120 its curve is cut at 120 minutes.
    dialog->SelectRow(1);  // tight: the maximum cuts it
    ui::DensityPlot& plot = *dialog->Plot;
    // grab() renders the widget as shown, so the dialog must be exposed before it.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    const QImage image = plot.grab().toImage();
    const sampling::KeptDistribution& kept = dialog->Description().rows[1].kept;

    const double median = kept.Median();
    // This is the pixel of the curve at the median, as the plot maps minutes and density.
    const QPointF onCurve = plot.ToPixel(median, kept.Density(median));
    const int x = int(onCurve.x());
    // At least one curve-coloured pixel must lie within 3 pixels above or below the point computed
    // on the curve.
    QVERIFY(CountInColumn(image, x, int(onCurve.y()) - 3, int(onCurve.y()) + 3,
                          ui::DensityPlot::CurveColor()) > 0);
    // Nothing of the curve's colour far above it in that column, and no bars.
    QCOMPARE(CountInColumn(image, x, int(plot.ToPixel(0, 0).y()) - 200, int(onCurve.y()) - 12,
                           ui::DensityPlot::CurveColor()),
             0);
    // The pixel 3 above the baseline at the median is white: no bar is drawn, because this Scratch
    // wrote no sample file.
    QCOMPARE(image.pixelColor(x, int(plot.ToPixel(median, 0).y()) - 3), QColor(Qt::white));
    // The maximum's dashes above the end of the curve, which drops to 0 on it.
    const int maximumX = int(std::lround(plot.ToPixel(120, 0).x()));
    // The density is taken just below 120 because the curve drops to 0 at the maximum. Its end is
    // the height of its last value short of that.
    const double curveEnd = plot.ToPixel(120, kept.Density(119.999)).y();
    int dashes = 0;
    // Three columns, from maximumX-1 to maximumX+1, absorb a pixel of rounding. The search runs
    // from 2 pixels below the plot's top to 4 pixels above the curve's end.
    for (int dx = -1; dx <= 1; ++dx) {
      dashes += CountInColumn(image, maximumX + dx, int(plot.PlotArea().top()) + 2,
                              int(curveEnd) - 4, ui::DensityPlot::MaximumColor());
    }
    QVERIFY2(dashes > 3, qPrintable(QString::number(dashes)));
    // Ticks in minutes along the bottom, round numbers within the range shown.
    const auto ticks = ui::TickValues(plot.Range().low, plot.Range().high, 8);
    QVERIFY(ticks.size() >= 4 && ticks.size() <= 12);
    // The range starts below the 0.1% quantile of the kept distribution and reaches past the
    // maximum.
    QVERIFY(plot.Range().low < kept.Quantile(0.001) && plot.Range().high > 120);
  }

  // Modes 0, 1 and 2 are "here", "per instance" and "shared", as in the row names. A written mode
  // of -1 means no sample file is written. A file written as shared is not found when the preview
  // looks for it in mode 0.
  void histogramOnlyWhenTheSampleFileIsWhereTheSaveModePutsIt_data() {
    QTest::addColumn<int>("writtenMode");
    QTest::addColumn<int>("shownMode");
    QTest::addColumn<bool>("histogram");
    QTest::newRow("here") << 0 << 0 << true;
    QTest::newRow("per instance") << 1 << 1 << true;
    QTest::newRow("shared") << 2 << 2 << true;
    QTest::newRow("written shared, shown here") << 2 << 0 << false;
    QTest::newRow("no sample file") << -1 << 2 << false;
  }
  void histogramOnlyWhenTheSampleFileIsWhereTheSaveModePutsIt() {
    QFETCH(int, writtenMode);
    QFETCH(int, shownMode);
    QFETCH(bool, histogram);
    Scratch s(kRows);
    // Writes a.txt's sample file with 500 samples and a maximum of 1000 minutes.
    if (writtenMode >= 0) s.Convert(writtenMode, 500, 1000);
    // The radio group is set before opening, because the preview looks for the sample file where
    // the selected mode puts it.
    s.t.form->RadioGroup1->SetItemIndex(shownMode);
    ui::PreviewDialog* dialog = s.Open();
    QVERIFY(dialog != nullptr);
    ui::DensityPlot& plot = *dialog->Plot;
    QCOMPARE(plot.HasHistogram(), histogram);
    QCOMPARE(plot.HistogramCaption(),
             histogram ? QStringLiteral("500 samples from Samples_a.txt") : QString());
    if (!histogram) {
      QVERIFY(dialog->SampleNote->text().startsWith(QStringLiteral("No sample file at ")));
    }
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    const QImage image = plot.grab().toImage();
    const sampling::KeptDistribution& kept = dialog->Description().rows[0].kept;
    const QPointF bottom = plot.ToPixel(kept.Median(), 0);
    // The pixel is taken 3 pixels above the baseline at the median of row 0, where a bar stands
    // when there is a histogram. It must be within 8 of the histogram colour exactly then.
    const QColor inBar = image.pixelColor(int(bottom.x()), int(bottom.y()) - 3);
    QCOMPARE(Near(inBar, ui::DensityPlot::HistogramColor(), 8), histogram);
    // The last row's samples too: the line of the file that belongs to it.
    dialog->SelectRow(3);
    QVERIFY(QTest::qWaitFor([&] { return !dialog->Scanning(); }, 60000));
    QCOMPARE(plot.HasHistogram(), histogram);
  }

  void sampleFileOfOtherRowsIsNotShown() {
    Scratch s(kRows);
    // The file is written as shared, with 50 samples and a maximum of 1000. At that maximum
    // "ordinary", "tight" and "flat" are sampled, which makes 3 sample lines.
    s.Convert(2, 50, 1000);
    // Under 30 minutes "flat" (30.09) is not sampled: the file's lines no longer match.
    s.t.form->MaxDurationLE->setText(QStringLiteral("30"));
    ui::PreviewDialog* dialog = s.Open();
    QVERIFY(dialog != nullptr);
    // With a maximum of 30 the rows no longer line up with the file, so no histogram is drawn and
    // the note says why.
    QVERIFY(!dialog->Plot->HasHistogram());
    QVERIFY2(
        dialog->SampleNote->text().contains(QStringLiteral("has 3 sample lines, but 1 row of")),
        qPrintable(dialog->SampleNote->text()));
  }

  void settingsAndFilesThatDoNotOpen() {
    Scratch s(kRows);
    // "abc" is not a number. Opening fails with one error and returns no dialog.
    s.t.form->MaxDurationLE->setText(QStringLiteral("abc"));
    QVERIFY(s.t.form->OpenPreview(QStringLiteral("a.txt")) == nullptr);
    QCOMPARE(s.t.presenter.errors.size(), std::size_t{1});
    QCOMPARE(s.t.presenter.errors[0].text,
             QStringLiteral("Cannot read the maximum surgery duration"));
    // "1000,5" is accepted with a decimal comma, so the next open gets past the settings and fails
    // on the file.
    s.t.form->MaxDurationLE->setText(QStringLiteral("1000,5"));
    // b.txt is removed after the list was read, so the list still names it.
    QVERIFY(QFile::remove(s.dir.filePath(QStringLiteral("b.txt"))));
    QVERIFY(s.t.form->OpenPreview(QStringLiteral("b.txt")) == nullptr);
    QCOMPARE(s.t.presenter.reports.size(), std::size_t{1});
    // The system's text for the error is in the user's language; its code is not.
    QVERIFY2(s.t.presenter.reports[0].text.contains(QStringLiteral("b.txt\": ")) &&
                 s.t.presenter.reports[0].text.contains(QStringLiteral("(error 2)")),
             qPrintable(s.t.presenter.reports[0].text));
    // Neither failed open leaves a dialog behind.
    QVERIFY(s.t.form->findChildren<ui::PreviewDialog*>().isEmpty());
  }

  // Each gesture names the file it should open. "menu below" clicks where no item is and falls
  // back to the current file, a.txt.
  void openedFromTheFileList_data() {
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QString>("file");
    QTest::newRow("popup menu on a file") << "menu"
                                          << "b.txt";
    QTest::newRow("popup menu below the files: the current one") << "menu below"
                                                                 << "a.txt";
    QTest::newRow("Enter") << "enter"
                           << "b.txt";
    QTest::newRow("double click") << "double click"
                                  << "b.txt";
  }
  void openedFromTheFileList() {
    QFETCH(QString, gesture);
    QFETCH(QString, file);
    Scratch s(kRows);
    ui::TForm1& form = *s.t.form;
    ui::FileListBox& list = *form.FileListBox1;
    QCOMPARE(list.count(), 2);
    // a.txt is made current, so that any gesture opening b.txt must have acted on the item under
    // it.
    list.setCurrentItem(list.item(0));
    const QPoint second = list.visualItemRect(list.item(1)).center();
    if (gesture.startsWith(QLatin1String("menu"))) {
      // 100 pixels below the centre of the second and last item lies below every item.
      const QPoint at = gesture == QLatin1String("menu") ? second : second + QPoint(0, 100);
      // A mouse context-menu event carries the position both in the viewport and on the screen.
      QContextMenuEvent event(QContextMenuEvent::Mouse, at, list.viewport()->mapToGlobal(at));
      QApplication::sendEvent(list.viewport(), &event);
      QVERIFY(form.PopupMenu1->isVisible());
      QCOMPARE(form.PopupMenu1->defaultAction(), form.Preview1);
      QCOMPARE(form.Preview1->text(), QStringLiteral("&Preview..."));
      QVERIFY(form.Preview1->isEnabled());
      form.Preview1->trigger();
      form.PopupMenu1->hide();
    } else if (gesture == QLatin1String("enter")) {
      // Enter opens the current item, so the current item is moved to b.txt first.
      list.setCurrentItem(list.item(1));
      QTest::keyClick(&list, Qt::Key_Return);
    } else {
      // A double click at the centre of b.txt.
      QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, second);
    }
    const auto dialogs = form.findChildren<ui::PreviewDialog*>();
    QCOMPARE(dialogs.size(), 1);
    QCOMPARE(dialogs[0]->windowTitle(), QStringLiteral("Preview - ") + file);
    QVERIFY(dialogs[0]->isVisible());
    // The preview is not modal, so the window stays usable while it is open.
    QVERIFY(!dialogs[0]->isModal());
    // Opening a preview draws nothing from the program's stream.
    QCOMPARE(s.t.stream.State(), sampling::RandomStream::kStartState);
  }
};

QTEST_MAIN(PreviewTest)
#include "preview_test.moc"
