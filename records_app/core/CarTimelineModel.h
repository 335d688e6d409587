#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include "records_app/core/CarFile.h"

// The car's records as the rows of its file's timeline, in the order given: the kind's name, the record's
// number, its Solar Hijri date and hour, and its one-line summary (also as the summary's tool tip). A
// row's date text is made when the row is first shown.
class CarTimelineModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { KindColumn, IdColumn, DateColumn, SummaryColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setRecords(QList<CarRecord> records);
    const QList<CarRecord> &records() const { return m_records; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString dateText(int row) const;

    QList<CarRecord> m_records;
    mutable QStringList m_dateTexts; // empty until the row is shown
};
