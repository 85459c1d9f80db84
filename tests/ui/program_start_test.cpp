// The window program's command line and the folder it opens at start.
#include "ui/program_start.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "ui/Unit1.h"
#include "ui/directory_list_box.h"
#include "ui/file_list_box.h"
#include "ui/filter_combo_box.h"
#include "ui_test_support.h"

// All rows work in one scratch tree, built once in initTestCase and kept for the whole object's
// life.
class ProgramStartTest : public QObject {
  Q_OBJECT

 private slots:
  // The tree has build (with the marker), installed, work (three .txt files and one .dat),
  // work/instances, and other (one .txt).
  void initTestCase() {
    QVERIFY(scratch_.isValid());
    const QDir root(scratch_.path());
    for (const char* folder : {"build", "installed", "work", "work/instances", "other"}) {
      QVERIFY(root.mkpath(QString::fromLatin1(folder)));
    }
    // Only the build folder holds a file named ui::kBuildFolderMarker. StartFolder can tell the
    // build copy from the installed one by it.
    QFile marker(root.filePath(QStringLiteral("build/") + ui::kBuildFolderMarker));
    QVERIFY(marker.open(QIODevice::WriteOnly));
    for (const char* name :
         {"work/a.txt", "work/b.txt", "work/c.txt", "work/d.dat", "other/e.txt"}) {
      QFile file(root.filePath(QString::fromLatin1(name)));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
  }

  // program and expected are relative to the scratch folder; in given, "@" stands for it.
  void startFolder_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("expected");
    // StartFolder(given, program folder, working folder). For a build copy it gives the program's
    // folder, and when installed the working folder. A given folder wins over both, is resolved
    // against the working folder when relative, and is cleaned.
    QTest::newRow("build copy: its own folder") << ""
                                                << "build"
                                                << "build";
    QTest::newRow("installed: the working folder") << ""
                                                   << "installed"
                                                   << "work";
    QTest::newRow("given folder, installed") << "@/other"
                                             << "installed"
                                             << "other";
    QTest::newRow("given folder beats the build folder") << "@/other"
                                                         << "build"
                                                         << "other";
    QTest::newRow("given folder relative to the working folder") << "instances"
                                                                 << "installed"
                                                                 << "work/instances";
    QTest::newRow("given folder cleaned") << "@/work/instances/../../other/."
                                          << "build"
                                          << "other";
  }
  void startFolder() {
    QFETCH(QString, given);
    QFETCH(QString, program);
    QFETCH(QString, expected);
    // "@" becomes the absolute scratch path, so "@/other" names scratch/other while "instances"
    // stays relative.
    given.replace(u'@', scratch_.path());
    // The working folder is always scratch/work, so "instances" must come out as work/instances.
    QCOMPARE(ui::StartFolder(given, Path(program), Path(QStringLiteral("work"))), Path(expected));
  }

  // "@" in an argument stands for the scratch folder.
  void commandLine_data() {
    // output and error are regular expressions. An empty one means the text must be empty, as
    // Matches checks.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("output");  // a pattern
    QTest::addColumn<QString>("error");   // a pattern
    QTest::newRow("nothing") << QStringList{} << ""
                             << ""
                             << "";
    QTest::newRow("a folder") << QStringList{"@/work"} << "@/work"
                              << ""
                              << "";
    QTest::newRow("help") << QStringList{"--help"} << ""
                          << "^Usage: SampleGenerator \\[FOLDER \\| FILE\\.\\.\\.\\]\n"
                          << "";
    QTest::newRow("short help") << QStringList{"-h"} << ""
                                << "^Usage: SampleGenerator "
                                << "";
    QTest::newRow("version") << QStringList{"--version"} << ""
                             << "^SampleGenerator [0-9]+\\.[0-9]+\\.[0-9]+\n$"
                             << "";
    // Options that the toolkit takes, such as "-platform offscreen", come before --version, and
    // the version is still printed.
    QTest::newRow("version before the toolkit took its options")
        << QStringList{"-platform", "offscreen", "--version"} << ""
        << "^SampleGenerator [0-9]"
        << "";
    // --help wins even after a path that does not exist.
    QTest::newRow("help beats a bad folder") << QStringList{"@/missing", "--help"} << ""
                                             << "^Usage: "
                                             << "";
    QTest::newRow("unknown option")
        << QStringList{"@/work", "-x"} << ""
        << ""
        << "^SampleGenerator: unknown option \"-x\" \\(see SampleGenerator --help\\)$";
    QTest::newRow("two folders") << QStringList{"@/work", "@/other"} << ""
                                 << ""
                                 << "^SampleGenerator: more than one folder given ";
    QTest::newRow("a file: its folder") << QStringList{"@/work/a.txt"} << "@/work"
                                        << ""
                                        << "";
    QTest::newRow("files of two folders")
        << QStringList{"@/work/a.txt", "@/other/e.txt"} << ""
        << ""
        << "^SampleGenerator: \".*/work/a.txt\" and \".*/other/e.txt\" are in "
           "different folders: name files of one folder \\(see SampleGenerator --help\\)$";
    QTest::newRow("a folder and a file")
        << QStringList{"@/other", "@/work/a.txt"} << ""
        << ""
        << "^SampleGenerator: a folder and files given: name one folder, or files of one "
           "folder ";
    QTest::newRow("a missing file")
        << QStringList{"@/work/missing.txt"} << ""
        << ""
        << "^SampleGenerator: \".*/work/missing.txt\" is neither a file nor a folder$";
    QTest::newRow("a missing folder")
        << QStringList{"@/missing"} << ""
        << ""
        << "^SampleGenerator: \".*/missing\" is neither a file nor a folder$";
    // After "--", "--help" is taken as a path, and it names nothing.
    QTest::newRow("after --, options are paths")
        << QStringList{"--", "--help"} << ""
        << ""
        << "^SampleGenerator: \"--help\" is neither a file nor a folder$";
  }
  void commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, folder);
    QFETCH(QString, output);
    QFETCH(QString, error);
    folder.replace(u'@', scratch_.path());
    for (QString& argument : arguments) argument.replace(u'@', scratch_.path());
    // The program path comes first, in the place of argv[0].
    arguments.prepend(QStringLiteral("/usr/bin/SampleGenerator"));

    const ui::WindowCommandLine parsed = ui::ParseWindowCommandLine(arguments);
    // folder is filled only when one folder or the files of one folder are given. A single file
    // gives its own folder.
    QCOMPARE(parsed.folder, folder);
    QVERIFY2(Matches(parsed.output, output), qPrintable(parsed.output));
    QVERIFY2(Matches(parsed.error, error), qPrintable(parsed.error));
  }

  // Started on files of one folder, the window lists that folder with just those selected,
  // under the filter that shows them all.
  void startsOnFiles_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("mask");
    QTest::newRow("two text files")
        << QStringList{"@/work/a.txt", "@/work/c.txt"} << QStringList{"a.txt", "c.txt"} << "*.txt";
    QTest::newRow("a text file and another")
        << QStringList{"@/work/d.dat", "@/work/./b.txt"} << QStringList{"b.txt", "d.dat"} << "*.*";
  }
  void startsOnFiles() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, selected);
    QFETCH(QString, mask);
    for (QString& argument : arguments) argument.replace(u'@', scratch_.path());
    arguments.prepend(QStringLiteral("SampleGenerator"));
    const ui::WindowCommandLine parsed = ui::ParseWindowCommandLine(arguments);
    QCOMPARE(parsed.error, QString());

    ui_test::FormUnderTest test;
    // The program is an installed copy and the working folder is other. The folder of the named
    // files, work, must still win over both.
    test.form->OpenAtStart(ui::StartFolder(parsed.folder, Path(QStringLiteral("installed")),
                                           Path(QStringLiteral("other"))),
                           parsed.files, parsed.filter);
    QCOMPARE(test.form->DirectoryListBox1->Directory(), Path(QStringLiteral("work")));
    QCOMPARE(test.form->FileListBox1->Directory(), Path(QStringLiteral("work")));
    QCOMPARE(test.form->FilterComboBox1->Mask(), mask);
    QCOMPARE(test.form->FileListBox1->SelectedNames(), selected);
    // The current item is the first selected name.
    QCOMPARE(test.form->FileListBox1->currentItem()->text(), selected.front());
    QVERIFY(test.presenter.errors.empty());
  }

 private:
  // Gives an absolute, cleaned path inside the scratch folder, so that paths from StartFolder and
  // the form compare as equal strings.
  QString Path(const QString& relative) const {
    return QDir::cleanPath(scratch_.path() + u'/' + relative);
  }
  // An empty pattern demands empty text. Otherwise the regex only needs a match somewhere, unless
  // it is anchored with ^ or $.
  static bool Matches(const QString& text, const QString& pattern) {
    if (pattern.isEmpty()) return text.isEmpty();
    return QRegularExpression(pattern).match(text).hasMatch();
  }

  QTemporaryDir scratch_;
};

QTEST_MAIN(ProgramStartTest)
#include "program_start_test.moc"
