// Fuzz target for the recognition result channel: any bytes as a run of datagrams,
// each handled by the real main window as if it had just arrived, into the answer or
// the reference transcript, from this machine or another.
//
// Input: records of one flag byte (bit 0: reference transcript, bit 1: another
// machine), a 16-bit little-endian length and that many bytes of datagram (fewer at
// the end of the input). After every datagram the transcript holds no more than its
// limit, save a last line that is longer by itself; a datagram from another machine
// changes neither transcript; and a final text from this machine stands whole as the
// transcript's last line but one (the limit keeps the last lines), where it holds no
// character that breaks or ends a line.

#include "app/startup.h"
#include "run/selectdialog.h"
#include "run/transcriptlines.h"
#include "shell/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QHostAddress>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

struct Windows
{
    vx::RecordingMessageSink messages;
    vx::AppContext context;
    std::unique_ptr<Tfrmmainai> main;
};

Windows& windows()
{
    static Windows* made = [] {
        qputenv("QT_QPA_PLATFORM",
                qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
        qputenv("SDL_AUDIODRIVER", "dummy");
        static int argc = 1;
        static char name[] = "fuzz_datagram";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        auto* w = new Windows;
        w->context.programFolder = QDir::tempPath() + '/';
        w->context.programPath = w->context.programFolder + QStringLiteral("voxmira");
        w->context.messages = &w->messages;
        w->context.udpPort = 0;
        w->main = vx::createWindows(w->context);
        return w;
    }();
    return *made;
}

// No control character, and neither of Unicode's line and paragraph separators.
bool onOneLine(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x2028 || c.unicode() == 0x2029) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Windows& w = windows();
    QPlainTextEdit* areas[] = {w.main->Memo1, w.main->selectFileDialog()->Memo1};
    for (QPlainTextEdit* area : areas)
        area->clear();

    for (std::size_t at = 0; at + 3 <= size;) {
        const std::uint8_t flags = data[at];
        const std::size_t length = std::min<std::size_t>(data[at + 1] | data[at + 2] << 8, size - at - 3);
        const QByteArray datagram(reinterpret_cast<const char*>(data + at + 3), qsizetype(length));
        at += 3 + length;

        w.main->setAIst(flags & 1);
        const bool foreign = flags & 2;
        const QHostAddress sender(foreign ? QStringLiteral("192.0.2.7") : QStringLiteral("127.0.0.1"));
        const QString before[] = {areas[0]->toPlainText(), areas[1]->toPlainText()};
        w.main->IdUDPServer1UDPRead(datagram, sender);

        if (foreign && (areas[0]->toPlainText() != before[0] || areas[1]->toPlainText() != before[1]))
            std::abort(); // another machine wrote into a transcript
        const QString text = QString::fromUtf8(datagram);
        if (!foreign && text.startsWith('F') && onOneLine(text)) {
            const QTextDocument& document = *areas[w.main->AIst() ? 1 : 0]->document();
            const int lastButOne = document.blockCount() - 2;
            if (lastButOne < 0 || document.findBlockByNumber(lastButOne).text() != text.mid(1))
                std::abort(); // the final text is not the transcript's line
        }

        for (QPlainTextEdit* area : areas) {
            const QTextDocument& document = *area->document();
            const qsizetype held = document.characterCount() - 1;
            if (held > vx::maxTranscriptCharacters && document.blockCount() > 1)
                std::abort(); // more than the limit, and not just one long line
        }
    }
    // What the handling posted (scroll bar ranges, layout requests) is done, as the
    // event loop does it between datagrams.
    QCoreApplication::sendPostedEvents();
    return 0;
}
