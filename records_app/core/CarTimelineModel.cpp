/*
 * Serves a car's records to a table view as four columns, in the order setRecords received them.
 * setRecords resets the model and clears a per-row cache of date texts. data() fills that cache
 * lazily through dateText the first time a row's date is asked for, so only rows actually shown
 * are converted.
 */
#include "records_app/core/CarTimelineModel.h"

#include "foundation/core/shamsi.h"

void CarTimelineModel::setRecords(QList<CarRecord> records)
{
    beginResetModel();
    m_records = std::move(records);
    // One empty slot per record lets dateText index any valid row, and the reset makes views
    // re-read everything so no date text from the previous list survives.
    m_dateTexts = QStringList(m_records.size());
    endResetModel();
}

int CarTimelineModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_records.size());
}

int CarTimelineModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString CarTimelineModel::dateText(int row) const
{
    // A reference into the mutable cache, where an empty slot means not converted yet; a record
    // whose conversion yields an empty text is converted again on every call.
    QString &text = m_dateTexts[row];
    if (text.isEmpty())
        text = StoredToShamsiText(1, m_records.at(row).date);
    return text;
}

QVariant CarTimelineModel::data(const QModelIndex &index, int role) const
{
    // Rows past the list are refused before m_records.at and dateText index it.
    if (!index.isValid() || index.row() >= m_records.size())
        return {};
    const CarRecord &record = m_records.at(index.row());
    if (role == Qt::ToolTipRole && index.column() == SummaryColumn)
        return record.summary;
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case KindColumn:
        // record.kind is dereferenced without a check, so every record given must carry a kind.
        return KindTitle(*record.kind);
    case IdColumn:
        return QString::number(record.id);
    case DateColumn:
        return dateText(index.row());
    case SummaryColumn:
        return record.summary;
    default:
        return {};
    }
}

QVariant CarTimelineModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const QStringList titles{QStringLiteral("نوع"), QStringLiteral("شناسه"), QStringLiteral("تاریخ و ساعت"),
                                    QStringLiteral("خلاصه")};
    // QStringList::value gives an empty string for a section outside the four columns.
    return titles.value(section);
}
