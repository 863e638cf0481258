#pragma once
// The expected text an answer's recording is recognised against, on the sending side:
// the reference's lines as the run holds them (the text file as read, or the reference
// recording's transcript), handed to the speech core as a UTF-8 file through
// " /expect:" (the core reads it back and cuts it into sentences itself).
//
// The text is the lines up to the last one that holds text, each followed by "\n",
// UTF-8 without mark; its digest (SHA-256, in hex) is what a cached transcript records
// as having been recognised against. A reference without text gives no expected text.

#include <QByteArray>
#include <QStringList>

#include <memory>

class QTemporaryFile;

namespace vx {

class HeldTemporary;

class ExpectedLines
{
public:
    ExpectedLines() = default; // none: recognition without an expected text
    explicit ExpectedLines(const QStringList& referenceLines);

    bool isNone() const { return bytes_.isEmpty(); }
    const QByteArray& bytes() const { return bytes_; }
    // Hex SHA-256 of bytes(); empty for none.
    const QByteArray& digest() const { return digest_; }

private:
    QByteArray bytes_;
    QByteArray digest_;
};

// The file the speech core reads the expected text from: created in the system's
// temporary folder, readable by this user alone, removed when the object goes (after
// the core has ended) or a signal ends the process, and at a later start when a
// SIGKILL left it (heldtemporary.h). path() is empty for none or when it could not be
// written.
class ExpectedLinesFile
{
public:
    explicit ExpectedLinesFile(const ExpectedLines& text);
    ~ExpectedLinesFile();
    ExpectedLinesFile(const ExpectedLinesFile&) = delete;
    ExpectedLinesFile& operator=(const ExpectedLinesFile&) = delete;

    QString path() const;

private:
    std::unique_ptr<HeldTemporary> hold_; // let go of after the file is removed
    std::unique_ptr<QTemporaryFile> file_;
};

} // namespace vx
