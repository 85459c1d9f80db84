// The window as the user finds and browses it.
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitterHandle>
#include <QTemporaryDir>
#include <QTest>

#include "ui/directory_list_box.h"
#include "ui/drive_combo_box.h"
#include "ui/file_list_box.h"
#include "ui/filter_combo_box.h"
#include "ui/labeled_edit.h"
#include "ui/panel_splitter.h"
#include "ui/pie_gauge.h"
#include "ui/radio_group.h"
#include "ui_test_support.h"

namespace {

// Gathers every row's text in display order, so a list's whole contents can be compared as one
// QStringList; an empty list gives an empty QStringList.
QStringList Items(const QListWidget& list) {
  QStringList texts;
  for (int i = 0; i < list.count(); ++i) texts.append(list.item(i)->text());
  return texts;
}

// Opening with WriteOnly creates an empty file at the path. A failed QVERIFY here only returns
// from this helper: the failure is recorded, but the calling test keeps running.
void Touch(const QString& path) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
}

// Returns the first row whose text matches exactly, or nullptr when none does, so callers must
// check the result before using it.
QListWidgetItem* FindItem(const QListWidget& list, const QString& text) {
  const auto found = list.findItems(text, Qt::MatchExactly);
  return found.isEmpty() ? nullptr : found.front();
}

}  // namespace

// Each slot builds its own ui_test::FormUnderTest and reaches the widgets through t.form, so no
// window state is carried from one slot to the next. Slots ending in _data supply the rows for the
// slot of the same name.
class FormTest : public QObject {
  Q_OBJECT

 private slots:
  // Checks the window as it first opens: fixed sizes and positions, default field texts, and the
  // folder and file list it starts on.
  void startState() {
    ui_test::FormUnderTest t;
    ui::TForm1& form = *t.form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Sample generator - by Tollander"));
    QCOMPARE(form.size(), QSize(722, 508));
    QCOMPARE(form.Panel1->width(), 193);
    QCOMPARE(form.Panel2->x(), 193 + 3);  // behind Splitter1
    QCOMPARE(form.Panel3->x(), 472 + 3);  // behind Splitter2
    QCOMPARE(form.Panel3->width(), 247);
    QCOMPARE(form.Gauge1->height(), 183);
    QCOMPARE(form.NumSamplesLE->text(), QStringLiteral("10"));
    QCOMPARE(form.MaxDurationLE->text(), QStringLiteral("1000"));
    QCOMPARE(form.RadioGroup1->ItemIndex(), 2);
    QCOMPARE(form.Button1->text(), QStringLiteral("&Go generate sample files"));
    QCOMPARE(form.Label1->text(), QStringLiteral("Select instance files here:"));
    QCOMPARE(form.DirectoryListBox1->Directory(), QCoreApplication::applicationDirPath());
    // The program's folder: A.txt, b.txt, c.TXT, .hidden.txt, notes.dat and the test program.
    QCOMPARE(Items(*form.FileListBox1), (QStringList{"A.txt", "b.txt", "c.TXT"}));
    // A fresh window has nothing selected in the file list, the gauge hidden and an empty memo.
    QVERIFY(form.FileListBox1->selectedItems().isEmpty());
    QVERIFY(!form.Gauge1->isVisible());
    QVERIFY(form.Memo1->toPlainText().isEmpty());
    QCOMPARE(form.StreamPerTypeCB->text(), QStringLiteral("One stream per surgery type"));
    QVERIFY(!form.StreamPerTypeCB->isChecked());
    QCOMPARE(form.StreamPerTypeCB->geometry(), QRect(6, 214, 235, 17));
  }

  // The folder holds one .txt file, files with another extension or none, a dot-file and a
  // directory named folder.txt. Under the default mask only a.txt is listed, so a directory whose
  // name fits the mask is not shown. Under "All files (*.*)" a name with no dot such as Makefile
  // appears, while the dot-file and the directory still do not.
  void maskSwitchListsAllFilesAndClearsSelection() {
    QTemporaryDir dir;
    for (const char* name : {"a.txt", "b.dat", "Makefile", ".hidden"}) {
      Touch(dir.filePath(QString::fromLatin1(name)));
    }
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.txt")));
    ui_test::FormUnderTest t;
    ui::TForm1& form = *t.form;
    form.DirectoryListBox1->SetDirectory(dir.path());
    QCOMPARE(Items(*form.FileListBox1), (QStringList{"a.txt"}));
    // A row is selected first so the test can see that switching the mask clears the selection.
    form.FileListBox1->item(0)->setSelected(true);

    form.FilterComboBox1->setCurrentIndex(1);
    QCOMPARE(form.FilterComboBox1->currentText(), QStringLiteral("All files (*.*)"));
    QCOMPARE(Items(*form.FileListBox1), (QStringList{"a.txt", "b.dat", "Makefile"}));
    QVERIFY(form.FileListBox1->selectedItems().isEmpty());
  }

  // With the list focused, Ctrl+A selects the three .txt files of the program's folder. With the
  // edit focused, the shortcut must not reach the list, so nothing ends up selected.
  void ctrlASelectsAllOnlyInTheList_data() {
    QTest::addColumn<bool>("listFocused");
    QTest::addColumn<int>("selected");
    QTest::newRow("list focused") << true << 3;
    QTest::newRow("edit focused") << false << 0;
  }
  void ctrlASelectsAllOnlyInTheList() {
    QFETCH(bool, listFocused);
    QFETCH(int, selected);
    ui_test::FormUnderTest t;
    ui::TForm1& form = *t.form;
    // Focus and key events only take effect in an active window. Without this wait, setFocus may
    // not hold and the hasFocus check would fail.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The cast gives both branches of the conditional the common type QWidget*, since the list and
    // the edit have different pointer types.
    QWidget* target = listFocused ? static_cast<QWidget*>(form.FileListBox1) : form.NumSamplesLE;
    target->setFocus();
    QVERIFY(target->hasFocus());
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(form.FileListBox1->selectedItems().size(), selected);
  }

  // A right click on the third row must leave the first row as the only selection. The popup is
  // then hidden, and its Select all action, which is bound to Ctrl+A, is triggered directly to
  // select every listed file.
  void rightClickKeepsSelectionAndPopupSelectsAll() {
    ui_test::FormUnderTest t;
    ui::TForm1& form = *t.form;
    ui::FileListBox& list = *form.FileListBox1;
    list.item(0)->setSelected(true);
    QTest::mouseClick(list.viewport(), Qt::RightButton, {},
                      list.visualItemRect(list.item(2)).center());
    QCOMPARE(list.SelectedNames(), (QStringList{"A.txt"}));
    form.PopupMenu1->hide();

    QCOMPARE(form.Selectall1->text(), QStringLiteral("&Select all"));
    QCOMPARE(form.Selectall1->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));
    form.Selectall1->trigger();
    QCOMPARE(list.SelectedNames(), (QStringList{"A.txt", "b.txt", "c.TXT"}));
  }

  // Every gesture begins with one click. A click alone only selects the folder; a double click, or
  // Enter after the click, opens it.
  void folderOpensOnDoubleClickOrEnterOnly_data() {
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<bool>("opens");
    QTest::newRow("single click") << "click" << false;
    QTest::newRow("double click") << "double click" << true;
    QTest::newRow("click then Enter") << "enter" << true;
  }
  void folderOpensOnDoubleClickOrEnterOnly() {
    QFETCH(QString, gesture);
    QFETCH(bool, opens);
    QTemporaryDir dir;
    Touch(dir.filePath(QStringLiteral("top.txt")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    Touch(dir.filePath(QStringLiteral("sub/inner.txt")));
    ui_test::FormUnderTest t;
    ui::TForm1& form = *t.form;
    ui::DirectoryListBox& tree = *form.DirectoryListBox1;
    tree.SetDirectory(dir.path());
    QListWidgetItem* sub = FindItem(tree, QStringLiteral("sub"));
    QVERIFY(sub != nullptr);
    // The centre is taken in viewport coordinates, because visualItemRect returns them and the
    // mouse events below go to the viewport.
    const QPoint centre = tree.visualItemRect(sub).center();

    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, centre);
    if (gesture == QLatin1String("double click")) {
      QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, centre);
    } else if (gesture == QLatin1String("enter")) {
      QTest::keyClick(&tree, Qt::Key_Return);
    }
    // Opening the folder shows sub and its inner.txt; otherwise the tree stays on the temporary
    // folder and lists top.txt. Either way, the file list follows the tree.
    const QString shown = opens ? dir.filePath(QStringLiteral("sub")) : dir.path();
    QCOMPARE(tree.Directory(), shown);
    QCOMPARE(Items(*form.FileListBox1), QStringList{opens ? "inner.txt" : "top.txt"});
  }

  // Entries keep their paths as item data, and both the home folder and the root must be present.
  // Emitting activated, as a user's choice would, moves both the tree and the file list to home
  // and leaves that entry current.
  void driveSelectorMovesTheTree() {
    ui_test::FormUnderTest t;
    ui::TForm1& form = *t.form;
    const int home = form.DriveComboBox1->findData(QDir::homePath());
    QVERIFY(home >= 0);
    QVERIFY(form.DriveComboBox1->findData(QStringLiteral("/")) >= 0);
    emit form.DriveComboBox1->activated(home);
    QCOMPARE(form.DirectoryListBox1->Directory(), QDir::homePath());
    QCOMPARE(form.FileListBox1->Directory(), QDir::homePath());
    QCOMPARE(form.DriveComboBox1->currentIndex(), home);
  }

  // The entry that shows a folder is the deepest that holds it, by whole names:
  // frontend::PlaceShowing, as in the Win32 window.
  void driveBoxShowsTheDeepestPlace_data() {
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("shown");
    const QString home = QDir::homePath();
    // The home folder, any path below it, and home with a trailing separator all show home.
    // "homex" shares home's leading characters but not a whole name, so it falls to the root.
    // "home/.." names home's parent, so it shows the root too.
    QTest::newRow("home") << home << home;
    QTest::newRow("below home") << home + QStringLiteral("/a/b") << home;
    QTest::newRow("home with a separator") << home + u'/' << home;
    QTest::newRow("a name home begins") << home + QStringLiteral("x") << QStringLiteral("/");
    QTest::newRow("up from home") << home + QStringLiteral("/..") << QStringLiteral("/");
    QTest::newRow("the root") << QStringLiteral("/") << QStringLiteral("/");
  }
  void driveBoxShowsTheDeepestPlace() {
    QFETCH(QString, directory);
    QFETCH(QString, shown);
    ui_test::FormUnderTest t;
    ui::DriveComboBox& box = *t.form->DriveComboBox1;
    // ShowDirectory only changes which entry is shown. It must emit no DriveChosen, which the spy
    // checks by staying at zero.
    QSignalSpy chosen(&box, &ui::DriveComboBox::DriveChosen);
    box.ShowDirectory(directory);
    QCOMPARE(box.currentData().toString(), shown);
    QCOMPARE(chosen.count(), 0);
  }

  // Starting from the directory tree, each Tab must land on the next control in the list.
  // isAncestorOf also accepts focus on a child inside a composite control, such as a group or a
  // labelled edit.
  void tabOrder() {
    ui_test::FormUnderTest t;
    ui::TForm1& form = *t.form;
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const QWidget* expected[] = {form.DirectoryListBox1, form.DriveComboBox1, form.FileListBox1,
                                 form.FilterComboBox1,   form.Button1,        form.NumSamplesLE,
                                 form.RadioGroup1,       form.Memo1,          form.MaxDurationLE,
                                 form.StreamPerTypeCB};
    form.DirectoryListBox1->setFocus();
    for (const QWidget* widget : expected) {
      QWidget* focus = QApplication::focusWidget();
      QVERIFY2(focus == widget || widget->isAncestorOf(focus), qPrintable(widget->objectName()));
      // Tab is sent to whichever widget actually holds focus, so a wrong order shows up as a
      // failure at the next step.
      QTest::keyClick(focus, Qt::Key_Tab);
    }
  }

  // Drags are in pixels from the splitter's left edge. Panel1 starts 193 wide, so -93 leaves about
  // 100 and -155 about 38, while -163 reaches 30 and -183 reaches 10. Panel3 starts 247 wide, so
  // +97 leaves 150 and +219 leaves 28. The rows that reach 30 or less expect the panel to collapse
  // to 0.
  void splittersStopAndCollapse_data() {
    QTest::addColumn<int>("panel");
    QTest::addColumn<int>("dragBy");
    QTest::addColumn<bool>("collapses");
    QTest::newRow("Panel1 narrower") << 0 << -93 << false;
    QTest::newRow("Panel1 near the minimum") << 0 << -155 << false;
    QTest::newRow("Panel1 to 30") << 0 << -163 << true;
    QTest::newRow("Panel1 to 10") << 0 << -183 << true;
    QTest::newRow("Panel3 narrower") << 2 << 97 << false;
    QTest::newRow("Panel3 to 28") << 2 << 219 << true;
  }
  void splittersStopAndCollapse() {
    QFETCH(int, panel);
    QFETCH(int, dragBy);
    QFETCH(bool, collapses);
    ui_test::FormUnderTest t;
    ui::TForm1& form = *t.form;
    // The wait ensures the splitter has its real geometry before its height is used for the press
    // point.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QWidget* splitter = panel == 0 ? form.Splitter1 : form.Splitter2;
    const QPoint start(0, splitter->height() / 2);
    QTest::mousePress(splitter, Qt::LeftButton, {}, start);
    QTest::mouseMove(splitter, start + QPoint(dragBy, 0));
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, start + QPoint(dragBy, 0));
    // sizes() lists the three panels in order, so index 0 is Panel1 and index 2 is Panel3.
    const int width = form.Splitters->sizes()[panel];
    if (collapses) {
      QCOMPARE(width, 0);
    } else {
      QVERIFY2(width > 30 && width < 247, qPrintable(QString::number(width)));
    }
  }

  // Below its minimum size the window does not go; there every control is whole. In a
  // larger window the memo keeps its corner and reaches to 6 pixels from Panel3's edges.
  void minimumSizeAndAMemoThatGrows_data() {
    // The memo's top-left corner stays at 6,295. Sizes below the minimum change nothing. 200 more
    // pixels of height make the memo 202 + 200 = 407 high, and 100 more pixels on Panel3 make it
    // 235 + 100 = 335 wide.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("panel3Wider");
    QTest::addColumn<QRect>("memo");
    QTest::newRow("default") << QSize(722, 508) << 0 << QRect(6, 295, 235, 202);
    QTest::newRow("minimum") << QSize(646, 503) << 0 << QRect(6, 295, 235, 202);
    QTest::newRow("below the minimum") << QSize(494, 320) << 0 << QRect(6, 295, 235, 202);
    QTest::newRow("higher") << QSize(722, 708) << 0 << QRect(6, 295, 235, 407);
    QTest::newRow("Panel3 wider") << QSize(722, 508) << 100 << QRect(6, 295, 335, 202);
  }
  void minimumSizeAndAMemoThatGrows() {
    QFETCH(QSize, size);
    QFETCH(int, panel3Wider);
    QFETCH(QRect, memo);
    ui_test::FormUnderTest t;
    ui::TForm1& form = *t.form;
    QCOMPARE(form.minimumSize(), QSize(646, 503));
    form.resize(size);
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Panel3 is widened by the width taken from Panel2, index 1, so the total width stays the
    // same.
    if (panel3Wider != 0) {
      QList<int> widths = form.Splitters->sizes();
      widths[1] -= panel3Wider;
      widths[2] += panel3Wider;
      form.Splitters->setSizes(widths);
    }
    // The window keeps the requested size raised to the minimum in each dimension, so 494x320
    // becomes 646x503.
    QCOMPARE(form.size(), size.expandedTo(QSize(646, 503)));
    QCOMPARE(form.Memo1->geometry(), memo);
    const QWidget* const controls[] = {
        form.Button1,         form.DirectoryListBox1, form.DriveComboBox1, form.Gauge1,
        form.FilterComboBox1, form.MaxDurationLE,     form.NumSamplesLE,   form.StreamPerTypeCB};
    // Each control's geometry is in its parent's coordinates, so it must lie wholly inside the
    // parent's rect for the control to be unclipped.
    for (const QWidget* control : controls) {
      const QRect inPanel = control->geometry();
      QVERIFY2(control->parentWidget()->rect().contains(inPanel),
               qPrintable(control->objectName()));
    }
  }

  // The instance file has one readable row and one whose second field is not a number. The run is
  // made with the first radio option and every file selected.
  void sampleFilesAppearOnlyAfterRereadAndMessagesAccumulate() {
    QTemporaryDir dir;
    ui_test::WriteInstance(dir.filePath(QStringLiteral("a.txt")),
                           {"t1\t3\t0.5\t10", "t2\tabc\t0.5\t10"});
    ui_test::FormUnderTest t;
    ui::TForm1& form = *t.form;
    form.DirectoryListBox1->SetDirectory(dir.path());
    form.RadioGroup1->SetItemIndex(0);
    form.FileListBox1->selectAll();
    QVERIFY(ui_test::RunToEnd(form));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Samples_a.txt"))));
    // The sample file now exists on disk but is not listed until the folder is read again.
    QCOMPARE(Items(*form.FileListBox1), (QStringList{"a.txt"}));
    QVERIFY(ui_test::RunToEnd(form));

    const QStringList memo = form.Memo1->toPlainText().split(u'\n');
    // Each run's lines: the file's name, its message, the summary.
    QCOMPARE(memo.size(), 6);
    QCOMPARE(memo[0], QStringLiteral("a.txt:"));
    QCOMPARE(memo[1], QStringLiteral("cannot interpret line: t2       abc     0.5     10"));
    QVERIFY(memo[2].startsWith(QStringLiteral("Done: 1 of 1 sample file written (1 row)")));
    // The second run's summary names where the stream stood when it started.
    QCOMPARE(memo.mid(3, 2), memo.mid(0, 2));
    QVERIFY(memo[5].startsWith(QStringLiteral("Done: 1 of 1 sample file written (1 row)")));
    // Only the first run's summary names 12345, so the second run does not start the stream where
    // the first one did.
    QVERIFY(memo[2].endsWith(QStringLiteral(", from the run's stream at 12345.")));
    QVERIFY(!memo[5].endsWith(QStringLiteral(", from the run's stream at 12345.")));

    // Switching the mask away and back rereads the folder, and only then does Samples_a.txt
    // appear, after a.txt.
    form.FilterComboBox1->setCurrentIndex(1);
    form.FilterComboBox1->setCurrentIndex(0);
    QCOMPARE(Items(*form.FileListBox1), (QStringList{"a.txt", "Samples_a.txt"}));
  }
};

// QTEST_MAIN creates the application object and runs every private slot. The .moc include is
// needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(FormTest)
#include "form_test.moc"
