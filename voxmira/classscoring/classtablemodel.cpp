#include "classtablemodel.h"

#include "readingrate.h"

namespace vx {
namespace {

QString percent(const ScoreResult& r, int value)
{
    return r.hasScore ? QString::number(value) + QChar('%') : QStringLiteral("-");
}

QString statusText(const ClassRow& row)
{
    const ScoredAnswer& a = row.scored;
    QString status = !a.error.isEmpty()   ? QStringLiteral("失败：") + a.error
                     : !a.result.hasScore ? QStringLiteral("无得分")
                                          : QStringLiteral("完成");
    for (const QString& said : {a.warning, row.transcript.warning, row.transcript.note, row.correctionsNote})
        if (!said.isEmpty()) status += QStringLiteral("；") + said;
    return ScoreReport::terminalText(status);
}

} // namespace

ClassTableModel::ClassTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void ClassTableModel::setAnswers(const QString& folder, const QStringList& paths)
{
    beginResetModel();
    rows_.clear();
    const QString prefix = folder + QChar('/');
    for (const QString& path : paths) {
        const QString below = path.startsWith(prefix) ? path.mid(prefix.size()) : path;
        rows_.append({path, ScoreReport::terminalText(below), std::nullopt});
    }
    doneCount_ = 0;
    endResetModel();
}

void ClassTableModel::setDone(qsizetype index, const ClassRow& row)
{
    if (index < 0 || index >= rows_.size()) return;
    if (!rows_[index].done) ++doneCount_;
    rows_[index].done = row;
    emit dataChanged(this->index(int(index), 0), this->index(int(index), ColumnCount - 1));
}

const ClassRow* ClassTableModel::done(int row) const
{
    return row >= 0 && row < rows_.size() && rows_[row].done ? &*rows_[row].done : nullptr;
}

QList<ScoredAnswer> ClassTableModel::scoredAnswers() const
{
    QList<ScoredAnswer> answers;
    for (const Row& row : rows_)
        if (row.done) answers.append(row.done->scored);
    return answers;
}

int ClassTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int ClassTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ClassTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const Row& row = rows_[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return text(row, index.column());
    case Qt::UserRole:
        return sortValue(row, index.column());
    case Qt::TextAlignmentRole:
        return index.column() == Student || index.column() == Status
                   ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                   : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ClassTableModel::text(const Row& row, int column) const
{
    if (column == Student) return row.student;
    if (!row.done) return column == Status ? QStringLiteral("等待") : QString();
    if (column == Status) return statusText(*row.done);
    const ScoredAnswer& a = row.done->scored;
    if (!a.error.isEmpty()) return QString();
    const ScoreResult& r = a.result;
    switch (column) {
    case Score: // marked where the row has a warning, as vxscore's table marks it
        return percent(r, r.score) + (a.warning.isEmpty() ? QString() : QStringLiteral("!"));
    case Fluency:
        return percent(r, r.fluency);
    case Conformity:
        return percent(r, r.conformity);
    case Wcpm: {
        const std::optional<double> wcpm = wordsCorrectPerMinute(a);
        return wcpm ? rateText(*wcpm) : QStringLiteral("-");
    }
    case ReferenceUnits:
        return QString::number(r.n1);
    case AnswerUnits:
        return QString::number(r.n2);
    case Matched:
        return QString::number(r.matched);
    case Missing:
        return QString::number(r.n1 - r.matched);
    case Wrong:
        return QString::number(r.n2 - r.matched);
    case TeacherChecked:
        return r.teacherChecked ? QStringLiteral("已核对") : QString();
    default:
        return {};
    }
}

QVariant ClassTableModel::sortValue(const Row& row, int column) const
{
    if (column == Student) return row.student;
    if (column == Status) return text(row, column);
    if (!row.done || !row.done->scored.error.isEmpty()) return -1.0;
    const ScoredAnswer& a = row.done->scored;
    const ScoreResult& r = a.result;
    switch (column) {
    case Score:
        return r.hasScore ? double(r.score) : -1.0;
    case Fluency:
        return r.hasScore ? double(r.fluency) : -1.0;
    case Conformity:
        return r.hasScore ? double(r.conformity) : -1.0;
    case Wcpm:
        return wordsCorrectPerMinute(a).value_or(-1.0);
    case ReferenceUnits:
        return double(r.n1);
    case AnswerUnits:
        return double(r.n2);
    case Matched:
        return double(r.matched);
    case Missing:
        return double(r.n1 - r.matched);
    case Wrong:
        return double(r.n2 - r.matched);
    case TeacherChecked:
        return r.teacherChecked ? 1.0 : 0.0;
    default:
        return {};
    }
}

QVariant ClassTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList names = {
        QStringLiteral("学生"),       QStringLiteral("得分"),           QStringLiteral("流利度"),
        QStringLiteral("符合度"),     QStringLiteral("每分钟读对词数"), QStringLiteral("原卷总词数"),
        QStringLiteral("答卷总词数"), QStringLiteral("正确数"),         QStringLiteral("遗漏数"),
        QStringLiteral("错误数"),     QStringLiteral("教师核对"),       QStringLiteral("状态")};
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    return names.value(section);
}

} // namespace vx
