#include "selectdialog.h"

#include "transcriptlines.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

Tfrmselectfile::Tfrmselectfile(vx::AppContext& context, QWidget* owner) : QDialog(owner), context_(context)
{
    setObjectName(QStringLiteral("frmselectfile"));
    auto* layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName(QStringLiteral("Memo1"));
    vx::makeTranscriptArea(*Memo1);
    layout->addWidget(Memo1);
}
