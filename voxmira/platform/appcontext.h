#pragma once
// What every window of Voxmira shares: where the program lives, its command line,
// the message seam, the port of the recognition result channel and the configuration
// file. Windows are not handed out here: whoever needs another window is given what
// it needs of it at construction (voxmira/app/ wires them). User-interface thread.

#include "messagesink.h"
#include "writablelocations.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vx {

class IniFile;

// "青岚屿 AI 判分系统", the application title.
QString applicationTitle();

struct AppContext
{
    QString programPath;   // the running program file
    QString programFolder; // its folder, with the trailing separator
    QStringList arguments; // command-line arguments after the program name
    MessageSink* messages = nullptr;
    quint16 udpPort = 8848; // the recognition result channel

    // Set when start-up asks the application to end (the UDP port is taken).
    bool terminateRequested = false;

    // The configuration file "labcfg.dll", which the player window opens at start.
    IniFile* ini = nullptr;

    // Where the program writes its own files: beside it, or in the user's data folder
    // when the program folder is read-only. Decided on first use for programFolder.
    const WritableLocations& writable() const
    {
        if (!writable_ || writable_->programFolder() != programFolder) writable_.emplace(programFolder);
        return *writable_;
    }

    // Shows a message with a single OK button through the seam.
    void showMessage(QWidget* parent, const QString& text, const QString& caption,
                     MessageIcon icon = MessageIcon::None) const
    {
        messages->show(parent, {text, caption, icon});
    }

private:
    mutable std::optional<WritableLocations> writable_;
};

} // namespace vx
