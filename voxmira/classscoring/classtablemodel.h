#pragma once
// The class window's table: one row per answer of the folder, in the order listed,
// filled in as each answer is done. Columns: the student (the answer's path below the
// class folder, shown as vxscore's table shows names), score, fluency, conformity,
// words correct per minute, the counts, "已核对" where a teacher's corrections kept with
// the recording apply, and the status. Qt::DisplayRole gives the
// texts, Qt::UserRole the values a sort compares (numbers; -1 where a row has none, so
// rows without a figure stay together). User-interface thread only.

#include "classrun.h"

#include <QAbstractTableModel>

#include <optional>

namespace vx {

class ClassTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        Student,
        Score,
        Fluency,
        Conformity,
        Wcpm,
        ReferenceUnits,
        AnswerUnits,
        Matched,
        Missing,
        Wrong,
        TeacherChecked,
        Status,
        ColumnCount
    };

    explicit ClassTableModel(QObject* parent = nullptr);

    // A new class: every answer waiting.
    void setAnswers(const QString& folder, const QStringList& paths);
    void setDone(qsizetype index, const ClassRow& row);

    // The row's answer once it is done; nullptr before.
    const ClassRow* done(int row) const;
    QString path(int row) const { return rows_.value(row).path; }
    qsizetype doneCount() const { return doneCount_; }
    // The answers done, in the order listed: what the exports and the figures take.
    QList<ScoredAnswer> scoredAnswers() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Row
    {
        QString path;
        QString student;
        std::optional<ClassRow> done;
    };

    QVariant text(const Row& row, int column) const;
    QVariant sortValue(const Row& row, int column) const;

    QList<Row> rows_;
    qsizetype doneCount_ = 0;
};

} // namespace vx
