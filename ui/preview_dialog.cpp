#include "ui/preview_dialog.h"

#include <QAbstractTableModel>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <system_error>

#include "sampling/conversion/instance_conversion.h"
#include "sampling/files/display_text.h"
#include "sampling/files/file_error.h"
#include "sampling/rows/sample_file_layout.h"
#include "ui/density_plot.h"
#include "ui/program_text.h"

namespace ui {
namespace {

constexpr int kShownMessages = 6;

// The rows of a description with the texts samplegen --describe prints.
class DescriptionModel : public QAbstractTableModel {
 public:
  DescriptionModel(const sampling::InstanceDescription& description, QObject* parent)
      : QAbstractTableModel(parent), description_(description) {}

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(description_.rows.size());
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(sampling::kDescriptionColumns.size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    const sampling::RowDescription& row = description_.rows[index.row()];
    switch (role) {
      case Qt::DisplayRole:
        return ToQString(sampling::DisplayText(sampling::DescriptionCells(row)[index.column()]));
      case Qt::TextAlignmentRole:
        return index.column() == 0 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                   : QVariant(Qt::AlignRight | Qt::AlignVCenter);
      case Qt::ToolTipRole:
        return row.kept.Sampleable() ? QVariant()
                                     : QStringLiteral("Cannot be sampled below the maximum");
      default:
        return {};
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    static const char* const kTitles[] = {
        "Name",   "mu",   "sigma", "shift", "Kept chance", "Draws per sample",
        "Median", "Mean", "5%",    "95%"};
    if (orientation == Qt::Vertical)
      return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) return QString::fromLatin1(kTitles[section]);
    if (role == Qt::ToolTipRole && section >= 6) return QStringLiteral("minutes, kept durations");
    return {};
  }

 private:
  const sampling::InstanceDescription& description_;
};

}  // namespace

PreviewDialog::PreviewDialog(PreviewRequest request, sampling::InstanceDescription description,
                             QWidget* parent)
    : QDialog(parent), request_(std::move(request)), description_(std::move(description)) {
  setObjectName(QStringLiteral("PreviewDialog"));
  setAttribute(Qt::WA_DeleteOnClose);
  const QString name = ToQString(request_.name);
  setWindowTitle(QStringLiteral("Preview - %1").arg(name));
  samplePath_ = sampling::SampleFilePath(
      sampling::OutputFolderFor(request_.saveMode, request_.directory, request_.name),
      request_.name);
  sampleName_ = FromPath(samplePath_.filename());
  sampledRows_ = std::count_if(description_.rows.begin(), description_.rows.end(),
                               [](const auto& row) { return row.sampleLine >= 0; });

  Heading =
      new QLabel(QStringLiteral("%1 in %2\nDurations in minutes, below the maximum of %3 minutes.")
                     .arg(name, FromPath(request_.directory),
                          QString::fromStdString(sampling::FormatFigure(request_.maxDuration))),
                 this);
  Heading->setTextFormat(Qt::PlainText);

  Table = new QTableView(this);
  Table->setObjectName(QStringLiteral("PreviewTable"));
  Table->setModel(new DescriptionModel(description_, Table));
  Table->setSelectionBehavior(QAbstractItemView::SelectRows);
  Table->setSelectionMode(QAbstractItemView::SingleSelection);
  Table->setAlternatingRowColors(true);
  Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 6);
  Table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

  Messages = new QLabel(this);
  Messages->setTextFormat(Qt::PlainText);
  QStringList shown;
  for (std::size_t i = 0; i < description_.messages.size() && i < kShownMessages; ++i) {
    shown.append(ToQString(sampling::DisplayText(description_.messages[i])).replace(u'\t', u' '));
  }
  if (description_.messages.size() > kShownMessages) {
    shown.append(
        QStringLiteral("... and %1 more").arg(description_.messages.size() - kShownMessages));
  }
  Messages->setText(shown.join(u'\n'));
  Messages->setVisible(!shown.isEmpty());

  Plot = new DensityPlot(this);
  Plot->setObjectName(QStringLiteral("DensityPlot"));
  SampleNote = new QLabel(this);
  SampleNote->setTextFormat(Qt::PlainText);
  SampleNote->setWordWrap(true);

  auto* split = new QSplitter(Qt::Vertical, this);
  split->addWidget(Table);
  split->addWidget(Plot);
  split->setStretchFactor(0, 2);
  split->setStretchFactor(1, 3);
  split->setChildrenCollapsible(false);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Heading);
  layout->addWidget(split, 1);
  layout->addWidget(Messages);
  layout->addWidget(SampleNote);
  layout->addWidget(buttons);
  resize(780, 600);

  connect(Table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { ShowRow(current.row()); });
  // The first row that is sampled, else the first.
  const auto first = std::find_if(description_.rows.begin(), description_.rows.end(),
                                  [](const auto& row) { return row.sampleLine >= 0; });
  if (!description_.rows.empty()) {
    SelectRow(first == description_.rows.end() ? 0 : int(first - description_.rows.begin()));
  } else {
    Settle(QStringLiteral("This file has no rows to show."));
  }
}

PreviewDialog::~PreviewDialog() { StopScan(); }

void PreviewDialog::SelectRow(int row) {
  Table->selectRow(row);
  Table->setCurrentIndex(Table->model()->index(row, 0));
  if (row != shownRow_) ShowRow(row);
}

void PreviewDialog::ShowRow(int row) {
  if (row < 0 || row >= static_cast<int>(description_.rows.size()) || row == shownRow_) return;
  shownRow_ = row;
  const sampling::RowDescription& described = description_.rows[row];
  Plot->SetDistribution(described.kept, request_.maxDuration);
  StopScan();
  ++generation_;  // what an earlier scan posted is for another row
  if (described.sampleLine < 0) {
    Settle(QString());
    return;
  }
  std::error_code error;
  if (!std::filesystem::is_regular_file(samplePath_, error)) {
    Settle(QStringLiteral("No sample file at %1.").arg(FromPath(samplePath_)));
    return;
  }
  StartScan(described.sampleLine);
}

void PreviewDialog::StartScan(std::int64_t sampleLine) {
  scanning_ = true;
  const int generation = generation_;
  SampleNote->setText(QStringLiteral("Reading %1 ...").arg(sampleName_));
  SampleNote->show();
  stopScan_ = false;
  scan_ = std::thread([this, generation, sampleLine, path = samplePath_] {
    sampling::SampleLineScan scan;
    std::string error;
    try {
      scan = sampling::ScanSampleFile(path, sampleLine, stopScan_);
    } catch (const std::exception& failure) {
      error = failure.what();
    }
    if (scan.stopped) return;
    QMetaObject::invokeMethod(
        this, [this, generation, scan, error] { ShowScan(generation, scan, error); },
        Qt::QueuedConnection);
  });
}

void PreviewDialog::StopScan() {
  stopScan_ = true;
  if (scan_.joinable()) scan_.join();
  scanning_ = false;
}

void PreviewDialog::ShowScan(int generation, const sampling::SampleLineScan& scan,
                             const std::string& error) {
  if (generation != generation_) return;
  if (scan_.joinable()) scan_.join();
  scanning_ = false;
  if (!error.empty()) {
    Settle(ToQString(error));
    return;
  }
  if (!scan.isSampleFile) {
    Settle(QStringLiteral("%1 is not a sample file.").arg(FromPath(samplePath_)));
    return;
  }
  if (scan.sampleLines != sampledRows_) {
    Settle(QStringLiteral("%1 has %2 sample lines, but %3 of this file %4 sampled below this "
                          "maximum: it was written from another file or under another maximum.")
               .arg(sampleName_)
               .arg(scan.sampleLines)
               .arg(sampledRows_ == 1 ? QStringLiteral("1 row")
                                      : QStringLiteral("%1 rows").arg(sampledRows_))
               .arg(sampledRows_ == 1 ? QStringLiteral("is") : QStringLiteral("are")));
    return;
  }
  Plot->SetSamples(scan.values,
                   QStringLiteral("%1 samples from %2").arg(scan.values.size()).arg(sampleName_));
  QStringList notes;
  const auto above = std::count_if(scan.values.begin(), scan.values.end(),
                                   [this](double v) { return !(v < request_.maxDuration); });
  if (above > 0) {
    notes.append(QStringLiteral("%1 of them are not below this maximum: they were written under "
                                "another one.")
                     .arg(above));
  }
  if (scan.unreadableValues > 0) {
    notes.append(
        QStringLiteral("%1 values of the line cannot be read.").arg(scan.unreadableValues));
  }
  Settle(notes.join(u' '));
}

void PreviewDialog::Settle(const QString& note) {
  SampleNote->setText(note);
  SampleNote->setVisible(!note.isEmpty());
  emit SamplesSettled();
}

}  // namespace ui
