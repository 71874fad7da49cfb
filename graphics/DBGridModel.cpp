/*
 * Passes a dataset's rows and columns through unchanged from the DataSetModel it owns, and answers
 * alignment, column titles and sort places itself. Titles set by a grid are kept by logical column
 * and win over the field's display label until the dataset is set again. Sort places are read from
 * the dataset at each request, so a source reset makes the header refresh.
 */
#include "graphics/DBGridModel.h"

#include "graphics/DBGridFilterConditii.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetModel.h"

namespace zr {

TDBGridModel::TDBGridModel(QObject* parent)
    : QIdentityProxyModel(parent), m_source(new DataSetModel(nullptr, this)) {
    setSourceModel(m_source);
    // A new order changes the sort markers of the title row.
    connect(m_source, &QAbstractItemModel::modelReset, this,
            [this] { Q_EMIT headerDataChanged(Qt::Horizontal, 0, qMax(0, columnCount() - 1)); });
}

TDBGridModel::~TDBGridModel() = default;

void TDBGridModel::SetDataSet(ClientDataSet* ADataSet) {
    // Titles are keyed by column number, so keeping them would put them over the fields of the
    // next table.
    m_titles.clear();
    m_source->setDataSet(ADataSet);
}

ClientDataSet* TDBGridModel::DataSet() const {
    return m_source->dataSet();
}

// Null stands for no dataset, a closed one, or a column out of range, so callers must test the
// result.
Field* TDBGridModel::FieldAt(int ALogical) const {
    ClientDataSet* ds = DataSet();
    if (!ds || !ds->Active() || ALogical < 0 || ALogical >= ds->FieldCount())
        return nullptr;
    return ds->Fields(ALogical);
}

int TDBGridModel::LogicalOfField(const QString& AFieldName) const {
    ClientDataSet* ds = DataSet();
    if (!ds || !ds->Active())
        return -1;
    const Field* f = ds->FindField(AFieldName);
    return f ? f->Index() : -1;
}

void TDBGridModel::SetColumnTitle(int ALogical, const QString& ATitle) {
    m_titles.insert(ALogical, ATitle);
    Q_EMIT headerDataChanged(Qt::Horizontal, ALogical, ALogical);
}

void TDBGridModel::ClearColumnTitles() {
    // The entries are emptied, not removed: an empty entry shows a blank title, whereas a removed
    // one would bring back the display label.
    for (auto it = m_titles.begin(); it != m_titles.end(); ++it)
        it.value().clear();
    // Without columns the last section would be -1, an invalid range for the signal.
    if (columnCount() > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QString TDBGridModel::ColumnTitle(int ALogical) const {
    const auto it = m_titles.constFind(ALogical);
    if (it != m_titles.cend())
        return it.value();
    const Field* f = FieldAt(ALogical);
    return f ? f->DisplayLabel() : QString();
}

QVariant TDBGridModel::data(const QModelIndex& index, int role) const {
    // Answered here for each cell, so the source's own alignment is not used.
    if (role == Qt::TextAlignmentRole) {
        const Field* f = FieldAt(index.column());
        if (f && (isIntegerType(f->DataType()) || isFloatType(f->DataType())))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return QIdentityProxyModel::data(index, role);
}

QVariant TDBGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical)
        return QVariant(); // the indicator column shows no numbers
    if (role == Qt::DisplayRole)
        return ColumnTitle(section);
    if (role == SortPositionRole) {
        const Field* f = FieldAt(section);
        // A field found means the dataset is present and open, so DataSet() needs no test of its
        // own.
        return f ? PozitieInSortare(DataSet()->IndexFieldNames(), f->FieldName()) : -1;
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
}

} // namespace zr
