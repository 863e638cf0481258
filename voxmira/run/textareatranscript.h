#pragma once
// A transcript sink over a text area and the file side that goes with it: the line
// operations of transcriptlines.h. The area and the file belong to the window that
// holds them and must outlive this. User-interface thread only.

#include "runwindow.h"

class QPlainTextEdit;

namespace vx {

class TextAreaTranscript : public TranscriptSink
{
public:
    TextAreaTranscript(QPlainTextEdit& area, TranscriptFile& file) : area_(area), file_(file) {}

    void replaceLastLine(const QString& text) override;
    void appendEmptyLine() override;
    QStringList lines() const override;
    void setLines(const QStringList& lines) override;
    void clear() override;
    TranscriptFile& file() override { return file_; }

private:
    QPlainTextEdit& area_;
    TranscriptFile& file_;
};

} // namespace vx
