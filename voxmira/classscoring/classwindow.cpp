#include "classwindow.h"

#include "classreport.h"
#include "classstatistics.h"
#include "classtablemodel.h"
#include "classwindowhost.h"
#include "namedwidget.h"

#include "fonts.h"
#include "inifile.h"
#include "recordingoutputs.h"
#include "textfile.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

namespace vx {
namespace {

const QString section = QStringLiteral("vxlab");
const QString referenceKey = QStringLiteral("classstfile");
const QString folderKey = QStringLiteral("classfolder");
const QString languageKey = QStringLiteral("classlanguage");

QString folderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

} // namespace

ClassWindow::ClassWindow(AppContext& context, ClassWindowHost& host, QWidget* owner)
    : QWidget(owner, Qt::Window), context_(context), host_(host)
{
    setObjectName(QStringLiteral("frmclass"));
    setWindowTitle(QStringLiteral("全班判分"));
    setFont(yaheiFont(14));
    run_ = new ClassRun(this);
    model_ = new ClassTableModel(this);
    sorted_ = new QSortFilterProxyModel(this);
    sorted_->setSourceModel(model_);
    sorted_->setSortRole(Qt::UserRole);
    setupLayout();
    connectRun();
    txtreference->setText(context_.ini->readString(section, referenceKey, {}));
    txtfolder->setText(context_.ini->readString(section, folderKey, {}));
    jobs = QThread::idealThreadCount();
    setRunning(false);
    resize(1100, 680);
}

void ClassWindow::setupLayout()
{
    lblreference = named<QLabel>("lblreference", QStringLiteral("原卷(&R)："));
    txtreference = named<QLineEdit>("txtreference");
    cmdreference = named<QPushButton>("cmdreference", QStringLiteral("浏览..."));
    lblfolder = named<QLabel>("lblfolder", QStringLiteral("答卷文件夹(&D)："));
    txtfolder = named<QLineEdit>("txtfolder");
    cmdfolder = named<QPushButton>("cmdfolder", QStringLiteral("浏览..."));
    lbllanguage = named<QLabel>("lbllanguage", QStringLiteral("语言(&L)："));
    comblang = named<QComboBox>("comblang");
    comblang->addItems({QStringLiteral("中文"), QStringLiteral("英文"), QStringLiteral("德文")});
    // Room for the name beside the drop-down arrow the style draws over the text.
    comblang->setMinimumWidth(comblang->fontMetrics().horizontalAdvance(QStringLiteral("德文")) + 60);
    lblreference->setBuddy(txtreference);
    lblfolder->setBuddy(txtfolder);
    lbllanguage->setBuddy(comblang);
    cmdstart = named<QPushButton>("cmdstart", QStringLiteral("开始(&S)"));
    cmdstop = named<QPushButton>("cmdstop", QStringLiteral("停止"));
    progress = named<QProgressBar>("progress");
    progress->setFormat(QStringLiteral("已完成 %v/%m"));
    progress->setTextVisible(false); // until a class is listed

    tblanswers = named<QTableView>("tblanswers");
    tblanswers->setModel(sorted_);
    tblanswers->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblanswers->setSelectionMode(QAbstractItemView::SingleSelection);
    tblanswers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblanswers->verticalHeader()->hide();
    tblanswers->setWordWrap(false);
    // In the order listed until a header is clicked.
    tblanswers->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    tblanswers->setSortingEnabled(true);
    QHeaderView* header = tblanswers->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(ClassTableModel::Student, QHeaderView::Interactive);
    header->setStretchLastSection(true);
    header->resizeSection(ClassTableModel::Student, 220);

    lblfigures = named<QLabel>("lblfigures");
    lblfigures->setTextFormat(Qt::PlainText);
    lblinfo = named<QLabel>("lblinfo");
    lblinfo->setTextFormat(Qt::PlainText);
    lblinfo->setWordWrap(true);
    cmdcsv = named<QPushButton>("cmdcsv", QStringLiteral("导出 CSV(&X)..."));
    cmdhtml = named<QPushButton>("cmdhtml", QStringLiteral("导出网页(&H)..."));

    FileOpenDialog = named<QFileDialog>("FileOpenDialog", this);
    FileSaveDialog = named<QFileDialog>("FileSaveDialog", this);
    // Qt's own dialogs: the same on every desktop, a typed name and Enter accepted.
    for (QFileDialog* dialog : {FileOpenDialog, FileSaveDialog})
        dialog->setOption(QFileDialog::DontUseNativeDialog);

    auto* paths = new QGridLayout;
    paths->addWidget(lblreference, 0, 0);
    paths->addWidget(txtreference, 0, 1);
    paths->addWidget(cmdreference, 0, 2);
    paths->addWidget(lblfolder, 1, 0);
    paths->addWidget(txtfolder, 1, 1);
    paths->addWidget(cmdfolder, 1, 2);
    auto* controls = new QHBoxLayout;
    controls->addWidget(lbllanguage);
    controls->addWidget(comblang);
    controls->addSpacing(16);
    controls->addWidget(cmdstart);
    controls->addWidget(cmdstop);
    controls->addWidget(progress, 1);
    auto* exports = new QHBoxLayout;
    exports->addWidget(lblinfo, 1);
    exports->addWidget(cmdcsv);
    exports->addWidget(cmdhtml);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(paths);
    layout->addLayout(controls);
    layout->addWidget(tblanswers, 1);
    layout->addWidget(lblfigures);
    layout->addLayout(exports);

    // The two fields first; the browse buttons after the rest.
    setTabOrder(txtreference, txtfolder);
    setTabOrder(txtfolder, comblang);
    setTabOrder(comblang, cmdstart);
    setTabOrder(cmdstart, cmdstop);
    setTabOrder(cmdstop, tblanswers);
    setTabOrder(tblanswers, cmdcsv);
    setTabOrder(cmdcsv, cmdhtml);
    setTabOrder(cmdhtml, cmdreference);
    setTabOrder(cmdreference, cmdfolder);

    connect(cmdreference, &QPushButton::clicked, this, &ClassWindow::browseReference);
    connect(cmdfolder, &QPushButton::clicked, this, &ClassWindow::browseFolder);
    connect(cmdstart, &QPushButton::clicked, this, &ClassWindow::cmdstartClick);
    connect(cmdstop, &QPushButton::clicked, this, &ClassWindow::cmdstopClick);
    connect(cmdcsv, &QPushButton::clicked, this, &ClassWindow::cmdcsvClick);
    connect(cmdhtml, &QPushButton::clicked, this, &ClassWindow::cmdhtmlClick);
    connect(tblanswers, &QTableView::activated, this, &ClassWindow::tblanswersActivated);
}

void ClassWindow::connectRun()
{
    connect(run_, &ClassRun::answersListed, this, &ClassWindow::answersListed);
    connect(run_, &ClassRun::referenceRead, this, [this](const ClassTranscript& reference) {
        reference_ = reference;
        displaced_ += reference.displaced;
        lblinfo->setText(QStringLiteral("正在判分..."));
    });
    connect(run_, &ClassRun::answerScored, this, &ClassWindow::answerScored);
    connect(run_, &ClassRun::finished, this, &ClassWindow::runFinished);
}

void ClassWindow::showWindow()
{
    if (!run_->isRunning()) {
        // The main window's last run's language; before any, the class's own last one.
        int language = host_.lastRunLanguage();
        if (language < 0) {
            bool number = false;
            language = context_.ini->readString(section, languageKey, {}).toInt(&number);
            if (!number) language = -1;
        }
        if (language < 0 || language >= comblang->count()) language = host_.defaultLanguage();
        if (language >= 0 && language < comblang->count()) comblang->setCurrentIndex(language);
    }
    show();
    raise();
    activateWindow();
    txtreference->setFocus();
}

void ClassWindow::cmdstartClick()
{
    if (run_->isRunning()) return;
    const QString reference = txtreference->text();
    const QString folder = txtfolder->text();
    if (reference.trimmed().isEmpty()) return showMessage(QStringLiteral("请填写原卷：文本文件或录音。"));
    if (folder.trimmed().isEmpty()) return showMessage(QStringLiteral("请填写答卷所在的文件夹。"));
    // A configuration file that cannot be written is shown by the general error display,
    // and the class is not scored.
    bool stored = false;
    guarded(*context_.messages, this, applicationTitle(), [&] {
        context_.ini->writeString(section, referenceKey, reference);
        context_.ini->writeString(section, folderKey, folder);
        context_.ini->writeString(section, languageKey, QString::number(comblang->currentIndex()));
        stored = true;
    });
    if (!stored) return;

    settings_ =
        ClassRunSettings{.reference = reference,
                         .folder = folder,
                         .language = *runLanguage(comblang->currentIndex()),
                         .programFolder = context_.programFolder,
                         .jobs = jobs,
                         .newerSwitches = context_.ini->readBool(section, QStringLiteral("expecttext"), true),
                         .limits = limits};
    reference_ = {};
    displaced_.clear();
    model_->setAnswers({}, {});
    progress->setTextVisible(false);
    progress->setRange(0, 0); // busy until the answers are listed
    lblfigures->clear();
    lblinfo->setText(isRecordingPath(reference) ? QStringLiteral("正在识别原卷...")
                                                : QStringLiteral("正在列出答卷..."));
    run_->start(settings_);
    setRunning(true);
}

void ClassWindow::cmdstopClick()
{
    if (!run_->isRunning()) return;
    run_->stop();
    cmdstop->setEnabled(false);
    lblinfo->setText(QStringLiteral("正在停止..."));
}

void ClassWindow::answersListed(const QString& folder, const QStringList& paths)
{
    model_->setAnswers(folder, paths);
    tblanswers->resizeColumnToContents(ClassTableModel::Student);
    progress->setRange(0, int(paths.size()));
    progress->setTextVisible(true);
    showProgress();
}

void ClassWindow::answerScored(qsizetype index, const ClassRow& row)
{
    model_->setDone(index, row);
    displaced_ += row.transcript.displaced;
    showProgress();
    showFigures();
}

void ClassWindow::runFinished(bool stopped, const QString& problem)
{
    setRunning(false);
    if (!problem.isEmpty()) {
        progress->setRange(0, 1);
        progress->reset();
        lblinfo->setText(problem);
        return showMessage(problem);
    }
    showFigures();
    QString status =
        stopped
            ? QStringLiteral("已停止：完成 %1/%2 份答卷。").arg(model_->doneCount()).arg(model_->rowCount())
            : countsLine(classStatistics(model_->scoredAnswers()));
    if (!displaced_.isEmpty()) status += QStringLiteral("；") + displacedOutputsNote(displaced_, true);
    lblinfo->setText(status);
}

void ClassWindow::showProgress()
{
    progress->setValue(int(model_->doneCount()));
}

void ClassWindow::showFigures()
{
    const ClassStatistics statistics = classStatistics(model_->scoredAnswers());
    QString figures = summaryLine(statistics);
    if (statistics.rated > 0) figures += QChar('\n') + readingRateLine(statistics);
    lblfigures->setText(figures);
}

void ClassWindow::setRunning(bool running)
{
    cmdstart->setEnabled(!running);
    cmdstop->setEnabled(running);
    for (QWidget* w : {static_cast<QWidget*>(txtreference), static_cast<QWidget*>(txtfolder),
                       static_cast<QWidget*>(comblang), static_cast<QWidget*>(cmdreference),
                       static_cast<QWidget*>(cmdfolder)})
        w->setEnabled(!running);
    const bool results = !running && model_->doneCount() > 0;
    cmdcsv->setEnabled(results);
    cmdhtml->setEnabled(results);
}

void ClassWindow::browseReference()
{
    FileOpenDialog->setWindowTitle(QStringLiteral("选择原卷"));
    FileOpenDialog->setFileMode(QFileDialog::ExistingFile);
    FileOpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
    FileOpenDialog->setNameFilters(
        {QStringLiteral("原卷 (*.txt *.mp3 *.wav)"), QStringLiteral("所有文件 (*)")});
    if (!txtreference->text().isEmpty()) FileOpenDialog->setDirectory(folderOf(txtreference->text()));
    if (FileOpenDialog->exec() == QDialog::Accepted && !FileOpenDialog->selectedFiles().isEmpty())
        txtreference->setText(FileOpenDialog->selectedFiles().front());
}

void ClassWindow::browseFolder()
{
    FileOpenDialog->setWindowTitle(QStringLiteral("选择答卷文件夹"));
    FileOpenDialog->setFileMode(QFileDialog::Directory);
    FileOpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
    FileOpenDialog->setOption(QFileDialog::ShowDirsOnly, true);
    if (!txtfolder->text().isEmpty()) FileOpenDialog->setDirectory(txtfolder->text());
    const bool chosen =
        FileOpenDialog->exec() == QDialog::Accepted && !FileOpenDialog->selectedFiles().isEmpty();
    FileOpenDialog->setOption(QFileDialog::ShowDirsOnly, false);
    if (chosen) txtfolder->setText(FileOpenDialog->selectedFiles().front());
}

QString ClassWindow::exportPath(const QString& title, const QString& filter, const QString& suffix)
{
    FileSaveDialog->setWindowTitle(title);
    FileSaveDialog->setFileMode(QFileDialog::AnyFile);
    FileSaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    FileSaveDialog->setNameFilters({filter, QStringLiteral("所有文件 (*)")});
    FileSaveDialog->setDefaultSuffix(suffix);
    FileSaveDialog->setDirectory(settings_.folder);
    FileSaveDialog->selectFile(QString());
    if (FileSaveDialog->exec() != QDialog::Accepted || FileSaveDialog->selectedFiles().isEmpty()) return {};
    return FileSaveDialog->selectedFiles().front();
}

void ClassWindow::cmdcsvClick()
{
    if (model_->doneCount() == 0 || run_->isRunning()) return;
    const QString path =
        exportPath(QStringLiteral("导出 CSV"), QStringLiteral("CSV 文件 (*.csv)"), QStringLiteral("csv"));
    if (!path.isEmpty())
        writeExport(path, ScoreReport::csvFile(model_->scoredAnswers()),
                    QStringLiteral("无法写入 CSV 文件：%1"));
}

void ClassWindow::cmdhtmlClick()
{
    if (model_->doneCount() == 0 || run_->isRunning()) return;
    const QString path =
        exportPath(QStringLiteral("导出网页"), QStringLiteral("网页 (*.html *.htm)"), QStringLiteral("html"));
    if (path.isEmpty()) return;
    const ClassReportHeading heading{settings_.reference, settings_.language.name,
                                     QDateTime::currentDateTime()};
    writeExport(path, classReportHtml(model_->scoredAnswers(), heading, path).toUtf8(),
                QStringLiteral("无法写入网页文件：%1"));
}

void ClassWindow::writeExport(const QString& path, const QByteArray& bytes, const QString& failureText)
{
    if (writeFileWhole(path, bytes))
        lblinfo->setText(QStringLiteral("已导出：") + path);
    else
        showMessage(failureText.arg(path));
}

void ClassWindow::tblanswersActivated(const QModelIndex& index)
{
    const int row = sorted_->mapToSource(index).row();
    const ClassRow* done = model_->done(row);
    if (!done) return;
    if (!done->scored.error.isEmpty() || !done->scored.result.hasScore) {
        lblinfo->setText(QStringLiteral("这份答卷没有得分，没有逐词对照。"));
        return;
    }
    const OpenedAnswer answer{.language = settings_.language,
                              .reference = settings_.reference,
                              .answer = model_->path(row),
                              .referenceLines = reference_.lines,
                              .answerLines = done->transcript.lines,
                              .referenceWords = reference_.words,
                              .answerWords = done->transcript.words};
    if (!host_.openAnswer(answer)) lblinfo->setText(QStringLiteral("主窗口正在判分，请稍后再打开答卷。"));
}

void ClassWindow::showMessage(const QString& text)
{
    context_.showMessage(this, text, windowTitle(), MessageIcon::Warning);
}

void ClassWindow::closeEvent(QCloseEvent* event)
{
    cmdstopClick();
    event->accept();
}

} // namespace vx
