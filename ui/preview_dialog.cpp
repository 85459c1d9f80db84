/*
 * A dialog that previews a description: a table of its rows, a density plot of the selected row,
 * its messages and a note on sampling. The frontend PreviewModel holds the state, and
 * DescriptionModel reads it for the table on each call. Selecting a row calls ShowRow, which plots
 * the row and either waits for a running scan or settles at once. A callback handed to the model
 * queues TakeScan on the dialog's thread, and TakeScan settles once the model reports the scan
 * taken. Settle draws any samples, shows the note and emits SamplesSettled.
 */
#include "ui/preview_dialog.h"

#include <QAbstractTableModel>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "ui/density_plot.h"

namespace ui {
namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// The rows of a description with the model's texts.
class DescriptionModel : public QAbstractTableModel {
 public:
  // Keeps a reference and reads the model on every call, so the table always shows the model's
  // current rows.
  DescriptionModel(const frontend::PreviewModel& model, QObject* parent)
      : QAbstractTableModel(parent), model_(model) {}

  int rowCount(const QModelIndex& parent) const override {
    // A flat table: a valid parent has no child rows or columns.
    return parent.isValid() ? 0 : static_cast<int>(model_.Description().rows.size());
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(frontend::kPreviewColumns.size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    const auto row = static_cast<std::size_t>(index.row());
    const auto column = static_cast<std::size_t>(index.column());
    switch (role) {
      case Qt::DisplayRole:
        // Cell texts come from the model; the column index also indexes kPreviewColumns.
        return Text(model_.Cells(row)[column]);
      case Qt::TextAlignmentRole:
        return frontend::kPreviewColumns[column].alignRight
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
      case Qt::ToolTipRole:
        // Only rows that cannot be sampled carry a tip; an empty QVariant means no tip.
        return model_.Description().rows[row].kept.Sampleable()
                   ? QVariant()
                   : QVariant(QString::fromLatin1(frontend::kCannotBeSampledTip));
      default:
        return {};
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    // Row headers keep Qt's default numbering.
    if (orientation == Qt::Vertical)
      return QAbstractTableModel::headerData(section, orientation, role);
    const frontend::PreviewColumn& column = frontend::kPreviewColumns[std::size_t(section)];
    if (role == Qt::DisplayRole) return QString::fromLatin1(column.caption);
    // A column with an empty tip shows none.
    if (role == Qt::ToolTipRole && !column.tip.empty()) return QString::fromLatin1(column.tip);
    return {};
  }

 private:
  const frontend::PreviewModel& model_;
};

}  // namespace

PreviewDialog::PreviewDialog(PreviewRequest request, sampling::InstanceDescription description,
                             QWidget* parent)
    : QDialog(parent), model_(std::move(request), std::move(description), [this] {
        // Queued, so TakeScan runs later on the dialog's own thread and never inside the model's
        // own call.
        QMetaObject::invokeMethod(
            this, [this] { TakeScan(); }, Qt::QueuedConnection);
      }) {
  setObjectName(QStringLiteral("PreviewDialog"));
  // The dialog deletes itself when closed.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(Text(model_.Title()));

  Heading = new QLabel(Text(model_.Heading()), this);
  Heading->setTextFormat(Qt::PlainText);

  Table = new QTableView(this);
  Table->setObjectName(QStringLiteral("PreviewTable"));
  // The table model is parented to the table and deleted with it.
  Table->setModel(new DescriptionModel(model_, Table));
  Table->setSelectionBehavior(QAbstractItemView::SelectRows);
  Table->setSelectionMode(QAbstractItemView::SingleSelection);
  Table->setAlternatingRowColors(true);
  // Each row is one text line plus 6 pixels high.
  Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 6);
  Table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

  Messages = new QLabel(Text(model_.Messages()), this);
  Messages->setTextFormat(Qt::PlainText);
  // Hidden when the model has no messages.
  Messages->setVisible(!Messages->text().isEmpty());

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

  // Connected before the first selection, so selecting the first row also reaches ShowRow through
  // this signal.
  connect(Table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { ShowRow(current.row()); });
  // With no row to show, the dialog settles at once, so SamplesSettled is still emitted.
  if (model_.FirstRow() >= 0) {
    SelectRow(model_.FirstRow());
  } else {
    Settle();
  }
}

PreviewDialog::~PreviewDialog() = default;

void PreviewDialog::SelectRow(int row) {
  Table->selectRow(row);
  Table->setCurrentIndex(Table->model()->index(row, 0));
  // Setting the current index normally reaches ShowRow through currentRowChanged; this direct call
  // covers a row that was already current, and ShowRow returns early if it already ran.
  if (row != model_.ShownRow()) ShowRow(row);
}

void PreviewDialog::ShowRow(int row) {
  // A negative row comes from a cleared current index; the row already shown is not drawn again.
  if (row < 0 || row == model_.ShownRow()) return;
  model_.ShowRow(row);
  // The model may refuse the row; the plot and note then stay as they were.
  if (model_.ShownRow() != row) return;
  Plot->SetDistribution(model_.Description().rows[std::size_t(row)].kept,
                        model_.Request().maxDuration);
  // While the model is scanning only the note is shown; TakeScan settles later.
  if (model_.Scanning()) {
    SampleNote->setText(Text(model_.Note()));
    SampleNote->show();
    return;
  }
  Settle();
}

void PreviewDialog::TakeScan() {
  // Settles only when the model reports the scan taken.
  if (model_.TakeScan()) Settle();
}

void PreviewDialog::Settle() {
  if (!model_.Samples().empty()) Plot->SetSamples(model_.Samples(), Text(model_.SamplesCaption()));
  SampleNote->setText(Text(model_.Note()));
  // The note is hidden when empty.
  SampleNote->setVisible(!SampleNote->text().isEmpty());
  // Emitted after every settle, whether or not there were samples.
  emit SamplesSettled();
}

}  // namespace ui
