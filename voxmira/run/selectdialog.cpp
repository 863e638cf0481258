#include "selectdialog.h"

#include "apppaths.h"
#include "fonts.h"
#include "inputfile.h"
#include "namedwidget.h"
#include "nativepath.h"
#include "recordingfiles.h"
#include "recordingoutputs.h"
#include "runlanguage.h"
#include "transcriptlines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTextDocument>

namespace {

using vx::named;

// The rectangles in placements() are measured at this size, so the two must change together.
constexpr QSize designSize(904, 439);

// How a control follows the dialog's size, measured from its design size.
enum Anchor
{
    // Separate bits, so that a control can combine them: Memo1 has Grow | GrowTall, which is 3.
    Fixed = 0,
    Grow = 1,
    GrowTall = 2,
    FollowRight = 4,
    FollowBottom = 8
};

struct Placement
{
    QWidget* widget;
    QRect design;
    int anchors;
};

// Works from the design rectangle, not the current one, so repeated resizing adds up no drift. At
// 1004 by 539 both differences are 100: txtmp3file widens from 620 to 720, and cmdok moves from y
// 376 to 476. Below the design size they are negative, and the same controls shrink or move back.
QRect placed(const Placement& p, QSize size)
{
    const int dw = size.width() - designSize.width();
    const int dh = size.height() - designSize.height();
    QRect r = p.design;
    if (p.anchors & Grow) r.setWidth(r.width() + dw);
    if (p.anchors & GrowTall) r.setHeight(r.height() + dh);
    if (p.anchors & FollowRight) r.moveLeft(r.left() + dw);
    if (p.anchors & FollowBottom) r.moveTop(r.top() + dh);
    return r;
}

// Reads the widget pointers, so setupLayout must have created all these controls first.
QList<Placement> placements(const Tfrmselectfile& d)
{
    return {
        {d.Label2, {25, 23, 79, 22}, Fixed},
        {d.comblang, {104, 15, 150, 29}, Fixed},
        {d.cbmustai, {368, 21, 249, 17}, Fixed},
        {d.Label1, {25, 64, 79, 22}, Fixed},
        {d.txtmp3file, {104, 60, 620, 29}, Grow},
        {d.cmdopenmp3, {735, 58, 125, 31}, FollowRight},
        {d.lbltxt, {25, 110, 79, 22}, Fixed},
        {d.txttextfile, {104, 104, 620, 29}, Grow},
        {d.cmdopentext, {735, 101, 125, 32}, FollowRight},
        {d.Memo1, {104, 142, 756, 218}, Grow | GrowTall},
        {d.cmdok, {529, 376, 154, 46}, FollowBottom},
        {d.Button2, {705, 376, 154, 46}, FollowBottom},
    };
}

QFileDialog* fileBrowser(const char* name, QWidget* owner)
{
    auto* browser = named<QFileDialog>(name, owner);
    // Qt's own dialog: the same on every desktop, and its patterns ignore case as the
    // recordings' names often do ("demo.Mp3").
    browser->setOption(QFileDialog::DontUseNativeDialog);
    browser->setFileMode(QFileDialog::ExistingFile);
    browser->setAcceptMode(QFileDialog::AcceptOpen);
    return browser;
}

} // namespace

Tfrmselectfile::Tfrmselectfile(vx::AppContext& context, QWidget* owner) : QDialog(owner), context_(context)
{
    setObjectName(QStringLiteral("frmselectfile"));
    setWindowTitle(QStringLiteral("选择文件"));
    setFont(vx::yaheiFont(16));
    setupLayout();
    referenceTranscript_ = std::make_unique<vx::TextAreaTranscript>(*Memo1, referenceFile);
    FileOpenDialog1 = fileBrowser("FileOpenDialog1", this);
    FileOpenDialog2 = fileBrowser("FileOpenDialog2", this);
    // Before anything was chosen, the browsers open in the recordings folder.
    setBrowserFolders(context_.writable().folder(QStringLiteral("mp3files")));

    connect(cmdopenmp3, &QPushButton::clicked, this, &Tfrmselectfile::cmdopenmp3Click);
    // clicked carries the checked state, false for a plain push button; connected directly, it
    // would arrive as fromUser and the click would only refresh.
    connect(cmdopentext, &QPushButton::clicked, this, [this] { cmdopentextClick(true); });
    connect(cmdok, &QPushButton::clicked, this, &Tfrmselectfile::cmdokClick);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // Any change after a load (emptied for a transcription, filled by it) ends the
    // "one empty line" state the load may have left.
    connect(Memo1->document(), &QTextDocument::contentsChanged, this,
            [this] { loadedOneEmptyLine_ = false; });
}

void Tfrmselectfile::setupLayout()
{
    Label2 = named<QLabel>("Label2", QStringLiteral("选择语言："), this);
    comblang = named<QComboBox>("comblang", this);
    comblang->addItems({QStringLiteral("中文"), QStringLiteral("English"), QStringLiteral("Germen")});
    comblang->setEnabled(false); // the pressed language button decides
    cbmustai = named<QCheckBox>("cbmustai", QStringLiteral("忽略缓存，重新 &AI 识别"), this);
    Label1 = named<QLabel>("Label1", QStringLiteral("学生答卷："), this);
    txtmp3file = named<QLineEdit>("txtmp3file", this);
    cmdopenmp3 = named<QPushButton>("cmdopenmp3", QStringLiteral("浏览(&S)..."), this);
    lbltxt = named<QLabel>("lbltxt", QStringLiteral("标准音频："), this);
    txttextfile = named<QLineEdit>("txttextfile", this);
    cmdopentext = named<QPushButton>("cmdopentext", QStringLiteral("浏览(&T)..."), this);
    Memo1 = named<QPlainTextEdit>("Memo1", this);
    vx::makeTranscriptArea(*Memo1);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cmdok = named<QPushButton>("cmdok", QStringLiteral("确定(&O)"), this);
    cmdok->setDefault(true); // Enter
    Button2 = named<QPushButton>("Button2", QStringLiteral("取消(&C)"), this);
    Button2->setAutoDefault(false); // Esc rejects the dialog
    cmdopenmp3->setAutoDefault(false);
    cmdopentext->setAutoDefault(false);

    setTabOrder(txtmp3file, cmdopenmp3);
    setTabOrder(cmdopenmp3, txttextfile);
    setTabOrder(txttextfile, cmdopentext);
    setTabOrder(cmdopentext, cbmustai);
    setTabOrder(cbmustai, Memo1);
    setTabOrder(Memo1, cmdok);
    setTabOrder(cmdok, Button2);
    // Comes after the last control is made, because a resize event places them all through their
    // pointers.
    resize(designSize);
    placeControls(designSize); // a hidden dialog gets its resize event only when shown
}

void Tfrmselectfile::placeControls(QSize size)
{
    for (const Placement& p : placements(*this))
        p.widget->setGeometry(placed(p, size));
}

void Tfrmselectfile::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    placeControls(event->size());
}

// The dialog is reused, so each showing puts the focus back on the answer path.
void Tfrmselectfile::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    txtmp3file->setFocus();
}

void Tfrmselectfile::setBrowserFolders(const QString& folder)
{
    FileOpenDialog1->setDirectory(folder);
    FileOpenDialog2->setDirectory(folder);
}

// filters needs at least one entry, the first being preselected. Cancelling gives an empty string,
// which the callers take as no change.
QString Tfrmselectfile::browse(QFileDialog* browser, const QStringList& filters)
{
    browser->setNameFilters(filters);
    browser->selectNameFilter(filters.front());
    if (browser->exec() != QDialog::Accepted || browser->selectedFiles().isEmpty()) return {};
    return browser->selectedFiles().front();
}

void Tfrmselectfile::cmdopenmp3Click()
{
    const QString chosen =
        browse(FileOpenDialog2, {QStringLiteral("音频文件 (*.mp3 *.wav)"), QStringLiteral("所有文件 (*)")});
    if (chosen.isEmpty()) return;
    txtmp3file->setText(chosen);
    setBrowserFolders(vx::extractFilePath(chosen));
}

// With fromUser, a cancelled browser returns before anything changes. Without it, the field keeps
// its text and Memo1 is read again from the file.
void Tfrmselectfile::cmdopentextClick(bool fromUser)
{
    QString chosen;
    if (fromUser) {
        chosen = browse(FileOpenDialog1,
                        {QStringLiteral("标准答卷文件 (*.mp3 *.wav *.txt)"), QStringLiteral("所有文件 (*)")});
        if (chosen.isEmpty()) return;
        lastReferenceChoice_ = chosen;
    }
    // The folder follows the last reference picked in the browser, not the text in the field, so a
    // refresh takes both browsers back there even after an answer was picked elsewhere.
    setBrowserFolders(lastReferenceChoice_.isEmpty() ? context_.writable().folder(QStringLiteral("mp3files"))
                                                     : vx::extractFilePath(lastReferenceChoice_));
    if (fromUser) txttextfile->setText(chosen);
    reloadReferenceTranscript();
}

void Tfrmselectfile::reloadReferenceTranscript()
{
    loadedReference_ = txttextfile->text();
    QString transcript = vx::referenceTranscriptPath(loadedReference_);
    // A reference recording's transcript that could not be kept beside it is in the
    // private place (recordingoutputs.h).
    if (!loadedReference_.isEmpty() && !vx::isTextReference(loadedReference_) &&
        vx::inputFileKind(transcript) == vx::InputProblem::Missing) {
        // The language comes from comblang, so its index has to be set before a reload. An index
        // without a language gives an empty code.
        const std::optional<vx::RunLanguage> language = vx::runLanguage(comblang->currentIndex());
        const QStringList kept = vx::RecordingOutputs(loadedReference_)
                                     .usableTranscripts({language ? language->code : QString(), {}});
        if (!kept.isEmpty()) transcript = kept.front();
    }
    Memo1->clear();
    loadedOneEmptyLine_ = false;
    // Preset so that an empty reference path, which returns before any reading, also reports
    // Missing.
    referenceProblem_ = vx::InputProblem::Missing;
    if (loadedReference_.isEmpty()) return;
    if (const std::optional<QStringList> lines = referenceFile.read(transcript, &referenceProblem_)) {
        Memo1->setPlainText(lines->join(QChar('\n')));
        // Set only after the text went in, because the contentsChanged handler clears the flag.
        // One empty line gives true; a list of no lines has size 0 and gives false.
        loadedOneEmptyLine_ = lines->size() == 1 && lines->front().isEmpty();
        return;
    }
    if (referenceProblem_ == vx::InputProblem::Missing) return; // a recording not transcribed yet
    // The file is there but cannot be read: say so rather than score against nothing.
    context_.showMessage(this,
                         QStringLiteral("无法读取标准答卷的文本文件：%1\n（%2）")
                             .arg(vx::shownPath(transcript), vx::inputProblemText(referenceProblem_)),
                         windowTitle(), vx::MessageIcon::Warning);
}

QString Tfrmselectfile::answerPath() const
{
    return txtmp3file->text();
}

QString Tfrmselectfile::referencePath() const
{
    return txttextfile->text();
}

bool Tfrmselectfile::mustRecognise() const
{
    return cbmustai->isChecked();
}

// The language index and the reference go in before the refresh, which reads both controls.
// cbmustai stays as it was.
void Tfrmselectfile::prepareForRun(int languageIndex, const QString& reference, const QString& answer)
{
    comblang->setCurrentIndex(languageIndex);
    txttextfile->setText(reference);
    txtmp3file->setText(answer);
    cmdopentextClick(false);
}

// A text document counts as empty both with no text and with one empty line, so the flag tells the
// two apart.
bool Tfrmselectfile::referenceIsEmpty() const
{
    return Memo1->document()->isEmpty() && !loadedOneEmptyLine_;
}

void Tfrmselectfile::cmdokClick()
{
    const QString answer = txtmp3file->text();
    if (answer.isEmpty() || !QFileInfo(answer).isFile()) {
        txtmp3file->setFocus();
        // Something stands there that is no file to score (a FIFO, a device, a folder):
        // the teacher is told, where a path to nothing only gets the focus back.
        if (!answer.isEmpty() && vx::inputFileKind(answer) == vx::InputProblem::NotAFile)
            context_.showMessage(
                this,
                QStringLiteral("无法使用答卷“%1”：%2。请选择答卷的录音或文本文件。")
                    .arg(vx::shownPath(answer), vx::inputProblemText(vx::InputProblem::NotAFile)),
                windowTitle(), vx::MessageIcon::Warning);
        return;
    }
    accept();
}
