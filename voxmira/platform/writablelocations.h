#pragma once
// Where the files the program keeps "beside itself" are written: the score log,
// "log.txt", "runvoxmira.bat", the logs of started programs, the recordings folder
// "mp3files" and the export folder "export_mp3_files".
//
// A program folder the user can write (a build, a copy in the user's own folder) holds
// them, as always. An installed program folder the user cannot write (/usr/lib/voxmira)
// leaves them to the user's data folder, "$XDG_DATA_HOME/voxmira/" (by default
// "~/.local/share/voxmira/"), which is then created. One exception keeps an
// administrator's preparations working: a file that already exists in the read-only
// program folder and that the user can write is used where it is.
//
// The program reads these files from the same place it writes them. Everything else
// beside the program (the speech core, the converter, "speechcore.ini", "demo.Mp3") is
// only read and is always taken from the program folder.
//
// Writability is decided once, when the locations are made; names may carry bytes
// that are not UTF-8 (see nativepath.h).

#include <QString>

namespace vx {

class WritableLocations
{
public:
    // `programFolder` with its trailing separator.
    explicit WritableLocations(QString programFolder);

    const QString& programFolder() const { return programFolder_; }

    // The user's data folder, with its trailing separator, whether used or not.
    const QString& dataFolder() const { return dataFolder_; }

    // True when the program folder cannot be written and the data folder takes its files.
    bool usesDataFolder() const { return usesDataFolder_; }

    // Where new files and folders go: the program folder or the data folder, with its
    // trailing separator.
    const QString& writableFolder() const { return usesDataFolder_ ? dataFolder_ : programFolder_; }

    // The path of the program's file `name`: beside the program when the program folder
    // can be written, or when the file exists there and can be written itself;
    // otherwise in the data folder.
    QString file(const QString& name) const;

    // The path of the program's folder `name` (no trailing separator), in the writable
    // folder.
    QString folder(const QString& name) const;

    // "$XDG_DATA_HOME/voxmira/", or "$HOME/.local/share/voxmira/" when XDG_DATA_HOME is
    // unset or not an absolute path.
    static QString userDataFolder();

private:
    QString programFolder_;
    QString dataFolder_;
    bool usesDataFolder_ = false;
};

} // namespace vx
