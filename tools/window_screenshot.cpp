// Renders the window into a PNG: samplegen-screenshot OUT.png FOLDER [--running|--preview]
// FOLDER is listed with its first two files selected; --running shows a run under way
// on generated instances instead; --preview shows the preview of FOLDER's
// general_surgery.txt after a run, with the histogram of one row over its curve.
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <utility>

#include "sampling/draw/random_stream.h"
#include "ui/Unit1.h"
#include "ui/directory_list_box.h"
#include "ui/file_list_box.h"
#include "ui/labeled_edit.h"
#include "ui/presenter.h"
#include "ui/preview_dialog.h"

namespace {

// A short instance, then two big enough that the run is still going when the picture
// is taken.
bool WriteLongInstances(const QString& folder) {
  const std::pair<const char*, int> instances[] = {
      {"ward_a.txt", 5}, {"ward_b.txt", 2000}, {"ward_c.txt", 2000}};
  for (const auto& [name, rows] : instances) {
    QFile file(folder + u'/' + QString::fromLatin1(name));
    if (!file.open(QIODevice::WriteOnly)) return false;
    for (int i = 0; i < 10; ++i) file.write("header\n");
    for (int row = 0; row < rows; ++row) file.write("op\t3.5\t0.4\t10\n");
  }
  return true;
}

// A run of 2000 samples under a maximum of 240 minutes, then the preview of its
// fourth row, which the maximum cuts.
int PreviewPicture(QApplication& application, const QString& examples, const QString& folder,
                   const QString& output) {
  const QString name = QStringLiteral("general_surgery.txt");
  if (!QFile::copy(examples + u'/' + name, folder + u'/' + name)) return 1;
  sampling::RandomStream stream;
  ui::MessageBoxPresenter presenter;
  ui::TForm1 form(presenter, stream, sampling::LocaleSettingsData{});
  form.DirectoryListBox1->SetDirectory(folder);
  form.NumSamplesLE->setText(QStringLiteral("2000"));
  form.MaxDurationLE->setText(QStringLiteral("240"));
  form.FileListBox1->selectAll();
  form.show();
  int status = 1;
  QObject::connect(&form, &ui::TForm1::RunEnded, &form, [&] {
    ui::PreviewDialog* dialog = form.OpenPreview(name);
    if (dialog == nullptr) {
      application.quit();
      return;
    }
    QObject::connect(dialog, &ui::PreviewDialog::SamplesSettled, dialog, [&, dialog] {
      QTimer::singleShot(300, dialog, [&, dialog] {
        if (dialog->grab().save(output)) status = 0;
        application.quit();
      });
    });
    dialog->SelectRow(3);
  });
  form.Button1->click();
  application.exec();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  sampling::RandomStream stream;
  QApplication application(argc, argv);
  const QStringList args = application.arguments();
  if (args.size() < 3) {
    std::fputs("usage: samplegen-screenshot OUT.png FOLDER [--running]\n", stderr);
    return 2;
  }
  const QString output = args[1];
  const bool running = args.contains(QStringLiteral("--running"));
  QTemporaryDir scratch;
  if (running && !WriteLongInstances(scratch.path())) return 1;
  if (args.contains(QStringLiteral("--preview"))) {
    return PreviewPicture(application, args[2], scratch.path(), output);
  }

  ui::MessageBoxPresenter presenter;
  ui::TForm1 form(presenter, stream, sampling::LocaleSettingsData{});
  form.DirectoryListBox1->SetDirectory(running ? scratch.path() : args[2]);
  form.show();
  if (running) {
    form.NumSamplesLE->setText(QStringLiteral("20000"));
    form.FileListBox1->selectAll();
    form.Button1->click();
  } else {
    for (int i = 0; i < std::min(2, form.FileListBox1->count()); ++i) {
      form.FileListBox1->item(i)->setSelected(true);
    }
  }

  int status = 0;
  QTimer::singleShot(running ? 1500 : 300, &form, [&] {
    if (!form.grab().save(output)) status = 1;
    if (running) form.Button1->click();  // STOP, so the program can end soon
    application.quit();
  });
  application.exec();
  return status;
}
