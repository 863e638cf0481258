#pragma once
// The class window "全班判分" (文件 → 全班判分(&K)... of the main window): a reference and
// a folder of answers, scored as vxscore scores them (ClassRun), the table filling in
// as each answer is done with the progress "已完成 12/40", a stop button, the class's
// figures below the table, the exports of the same CSV and HTML report vxscore writes,
// and each answer opened in the main window's word-by-word view (ClassWindowHost).
//
// One instance, owned by the main window, not modal. The reference and the folder of
// its last use are kept in "labcfg.dll" ("[vxlab]" classstfile, classfolder), written
// when a run starts. Closing the window stops its run. User-interface thread only; the
// run works on threads of its own, so the window never waits.

#include "appcontext.h"
#include "classrun.h"

#include <QWidget>

class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QModelIndex;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace vx {

class ClassTableModel;
class ClassWindowHost;

class ClassWindow : public QWidget
{
    Q_OBJECT

public:
    ClassWindow(AppContext& context, ClassWindowHost& host, QWidget* owner);

    // Shows the window in front, focus in the reference field; the language is the
    // host's default unless a run is under way.
    void showWindow();

    void cmdstartClick();
    void cmdstopClick();
    void cmdcsvClick();
    void cmdhtmlClick();
    // Opens the answer of the table's row (an index of the table's own, sorted model).
    void tblanswersActivated(const QModelIndex& index);

    ClassRun& run() { return *run_; }
    ClassTableModel& table() { return *model_; }
    // Time limits of the converter and the core (tests shorten them), and the
    // recordings transcribed at once: as many as the machine has cores, as in vxscore.
    TranscriptionLimits limits;
    int jobs = 0;

    QLabel* lblreference = nullptr;
    QLineEdit* txtreference = nullptr;
    QPushButton* cmdreference = nullptr;
    QLabel* lblfolder = nullptr;
    QLineEdit* txtfolder = nullptr;
    QPushButton* cmdfolder = nullptr;
    QLabel* lbllanguage = nullptr;
    QComboBox* comblang = nullptr;
    QPushButton* cmdstart = nullptr;
    QPushButton* cmdstop = nullptr;
    QProgressBar* progress = nullptr;
    QTableView* tblanswers = nullptr;
    QLabel* lblfigures = nullptr;
    QLabel* lblinfo = nullptr;
    QPushButton* cmdcsv = nullptr;
    QPushButton* cmdhtml = nullptr;
    QFileDialog* FileOpenDialog = nullptr; // the reference and the folder
    QFileDialog* FileSaveDialog = nullptr; // the exports

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setupLayout();
    void connectRun();
    void answersListed(const QString& folder, const QStringList& paths);
    void answerScored(qsizetype index, const ClassRow& row);
    void runFinished(bool stopped, const QString& problem);
    void showProgress();
    void showFigures();
    void setRunning(bool running);
    void browseReference();
    void browseFolder();
    // A file name for an export, typed or chosen; empty when cancelled.
    QString exportPath(const QString& title, const QString& filter, const QString& suffix);
    void writeExport(const QString& path, const QByteArray& bytes, const QString& failureText);
    void showMessage(const QString& text);

    AppContext& context_;
    ClassWindowHost& host_;
    ClassRun* run_ = nullptr;
    ClassTableModel* model_ = nullptr;
    QSortFilterProxyModel* sorted_ = nullptr;
    ClassRunSettings settings_; // of the last run started
    ClassTranscript reference_; // of the last run
    QStringList displaced_;     // the run's names beside recordings left to other files
};

} // namespace vx
