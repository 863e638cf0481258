#pragma once
// The files of one folder that match "*.mp3" (letter case ignored), by name; each
// entry stands for the full path of its file.

#include <QListWidget>

namespace vx {

class FileListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit FileListBox(const QString& name, QWidget* parent = nullptr);

    // Points the list at a folder and lists it; false when the folder cannot be read.
    bool setDirectory(const QString& folder);
    QString directory() const { return folder_; }
    void refresh();

    // Full path of the selected entry, empty when none is selected.
    QString selectedFilePath() const;
    QString filePathAt(int row) const;

private:
    QString folder_;
};

} // namespace vx
