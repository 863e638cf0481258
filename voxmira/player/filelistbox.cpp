/*
 * Lists a folder's matching files by bare name and rebuilds full paths from the stored folder. A
 * folder that cannot be read is refused before anything changes, so the old list stays.
 */
#include "filelistbox.h"

#include <QDir>

namespace vx {

FileListBox::FileListBox(const QString& name, QWidget* parent) : QListWidget(parent)
{
    setObjectName(name);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

bool FileListBox::setDirectory(const QString& folder)
{
    if (!QDir(folder).isReadable()) return false;
    folder_ = folder;
    refresh();
    return true;
}

void FileListBox::refresh()
{
    clear();
    QDir dir(folder_);
    dir.setNameFilters({QStringLiteral("*.mp3")});
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    addItems(dir.entryList());
}

QString FileListBox::filePathAt(int row) const
{
    const QListWidgetItem* entry = item(row);
    return entry ? QDir(folder_).filePath(entry->text()) : QString();
}

QString FileListBox::selectedFilePath() const
{
    // The current item need not be selected, so both are checked.
    return currentItem() && currentItem()->isSelected() ? filePathAt(currentRow()) : QString();
}

} // namespace vx
