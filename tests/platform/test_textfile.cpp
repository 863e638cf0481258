// Text files: encodings found by mark or content, line breaks, rewriting in kind.

#include "textfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace vx;

// The same text in five forms. Those with a mark are known by it, and the other two, plain UTF-8
// and GB18030, must be told apart by their bytes.
TEST(TextFile, DecodesByMarkThenByContent)
{
    const QString text = QStringLiteral("你好 world");
    const struct
    {
        QByteArray bytes;
        TextEncoding encoding;
    } cases[] = {
        {text.toUtf8(), TextEncoding::Utf8},
        {QByteArray("\xEF\xBB\xBF") + text.toUtf8(), TextEncoding::Utf8Bom},
        {encodeText(text, TextEncoding::Utf16LE), TextEncoding::Utf16LE},
        {encodeText(text, TextEncoding::Utf16BE), TextEncoding::Utf16BE},
        {encodeGb18030(text), TextEncoding::Gb18030},
    };
    for (const auto& c : cases) {
        const DecodedText decoded = decodeText(c.bytes);
        EXPECT_EQ(decoded.text, text);
        EXPECT_EQ(decoded.encoding, c.encoding);
        EXPECT_TRUE(decoded.lossless);
        // Encoding again must give the very same bytes, mark included, so a file can be read and
        // saved without changing.
        EXPECT_EQ(encodeText(decoded.text, decoded.encoding), c.bytes);
    }
}

TEST(TextFile, GuessesTheEncodingsOfClassroomsWithoutMark)
{
    // Builds the bytes from a readable UTF-8 literal. The name is looked up and used without a
    // check, so it must be one that encodingByName knows.
    auto in = [](const char* utf8, const char* encoding) {
        return encodeText(QString::fromUtf8(utf8), *encodingByName(QString::fromLatin1(encoding)));
    };
    // Being well formed is not enough to settle these. In Windows-1252 the üß of Grüße is FC DF,
    // which is also a GBK pair, and so is CC 88, the UTF-8 form of the combining dots. The guess
    // has to weigh which reading makes likely text.
    const struct
    {
        QByteArray bytes;
        const char* text;
        TextEncoding encoding;
    } cases[] = {
        {"plain words", "plain words", TextEncoding::Utf8},
        {in("Der Zug läuft über die Straße.", "UTF-8"), "Der Zug läuft über die Straße.", TextEncoding::Utf8},
        {in("Der Zug läuft über die Straße.", "CP1252"), "Der Zug läuft über die Straße.",
         TextEncoding::Windows1252},
        {in("Grüße", "CP1252"), "Grüße", TextEncoding::Windows1252},
        {in("Größe", "CP1252"), "Größe", TextEncoding::Windows1252},
        {in("我们去学校。我喜欢学习中文。", "GBK"), "我们去学校。我喜欢学习中文。", TextEncoding::Gb18030},
        // GBK bytes that are also valid UTF-8 (they would read "лл").
        {in("谢谢", "GBK"), "谢谢", TextEncoding::Gb18030},
        {in("谢谢\r\n", "GBK"), "谢谢\r\n", TextEncoding::Gb18030},
        {in("你好，老师！", "UTF-8"), "你好，老师！", TextEncoding::Utf8},
        {in("„Zitat“ – 5 €", "UTF-8"), "„Zitat“ – 5 €", TextEncoding::Utf8},
        // Unicode's decomposed form (letter, then combining mark), as macOS writes it.
        {"Der Zug la\xCC\x88"
         "uft u\xCC\x88"
         "ber die Stra\xC3\x9F"
         "e.",
         "Der Zug la\xCC\x88"
         "uft u\xCC\x88"
         "ber die Stra\xC3\x9F"
         "e.",
         TextEncoding::Utf8},
        {"u\xCC\x88"
         "ber",
         "u\xCC\x88"
         "ber",
         TextEncoding::Utf8},
        {"Ch\xC3\xA2teau, re\xCC\x81sume\xCC\x81, Pha\xCC\xA3\xCC\x82m",
         "Ch\xC3\xA2teau, re\xCC\x81sume\xCC\x81, Pha\xCC\xA3\xCC\x82m", TextEncoding::Utf8},
    };
    for (const auto& c : cases) {
        const DecodedText decoded = decodeText(c.bytes);
        EXPECT_EQ(decoded.text, QString::fromUtf8(c.text)) << c.text;
        // Compares the names and not the enum values, so a failure prints something readable.
        EXPECT_EQ(encodingName(decoded.encoding), encodingName(c.encoding)) << c.text;
        EXPECT_EQ(encodeText(decoded.text, decoded.encoding), c.bytes) << "written back as it was read";
    }
}

TEST(TextFile, NamedEncodingOverridesTheGuessAndUnencodableTextIsReported)
{
    const QByteArray latin = encodeText(QStringLiteral("Straße"), TextEncoding::Windows1252);
    // The name latin1 is accepted for text encoded as Windows-1252, and decodeTextAs takes the
    // encoding as told instead of guessing from the six bytes.
    EXPECT_EQ(decodeTextAs(latin, *encodingByName("latin1")).text, QStringLiteral("Straße"));
    EXPECT_EQ(encodingByName("gbk"), TextEncoding::Gb18030);
    EXPECT_FALSE(encodingByName("EBCDIC"));

    // Starts as true so that the call has to clear it. The character that Windows-1252 lacks
    // becomes a single question mark, and the letters around it survive.
    bool lossless = true;
    EXPECT_EQ(encodeText(QStringLiteral("a中b"), TextEncoding::Windows1252, true, &lossless), "a?b");
    EXPECT_FALSE(lossless);
    // The expected array needs its length, as the second byte of x in UTF-16LE is zero and would
    // otherwise end the literal.
    EXPECT_EQ(encodeText(QStringLiteral("x"), TextEncoding::Utf16LE, false), QByteArray("x\0", 2))
        << "text to append carries no mark";

    // A transcript area that last read a German file in Windows-1252 saves a Chinese
    // transcript whole, as UTF-8 with its mark.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("answer.txt"));
    ASSERT_TRUE(writeTextFile(path, {QStringLiteral("我们去学校")}, TextEncoding::Windows1252));
    const auto read = readTextFile(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->lines, QStringList{QStringLiteral("我们去学校")});
    // The encoding asked for could not hold the text, so the file was written in another one, and
    // the reader reports what it really found.
    EXPECT_EQ(read->encoding, TextEncoding::Utf8Bom);
}

TEST(TextFile, SplitsOnEveryLineBreak)
{
    // A CRLF pair is one break, and a lone CR or LF is one too. A break ends a line and does not
    // open another, so "a\r\n" is one line and "\n" is one empty line. In "a\r\r\n" the first CR
    // ends a, and the pair after it ends an empty line.
    const struct
    {
        const char* text;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"\n", {""}},
        {"a\r\r\n", {"a", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitLines(QString::fromUtf8(c.text)), c.lines) << c.text;
}

TEST(TextFile, WritesCrLfInTheEncodingGiven)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("答案.txt"));
    ASSERT_TRUE(
        writeTextFile(path, {QStringLiteral("第一"), QStringLiteral("second")}, TextEncoding::Utf16LE));
    // Opened without the text flag, so Qt leaves the line breaks alone and the raw bytes can be
    // compared.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The last line gets its CRLF as well, and the mark stands once at the start.
    EXPECT_EQ(f.readAll(), encodeText(QStringLiteral("第一\r\nsecond\r\n"), TextEncoding::Utf16LE));
    const auto read = readTextFile(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->lines, (QStringList{QStringLiteral("第一"), QStringLiteral("second")}));
    EXPECT_EQ(read->encoding, TextEncoding::Utf16LE);
    EXPECT_FALSE(readTextFile(dir.path())) << "a folder is not a text file";
    // A missing folder is not created, the write just fails.
    EXPECT_FALSE(writeTextFile(dir.filePath("missing/x.txt"), {"a"}, TextEncoding::Utf8));
}

// What is not a text file is refused with its reason, before anything is read: a FIFO
// (whose opening would wait for a writer for ever), a device, a folder, a file past
// the size bound (sparse here, so it costs no disk), and binary bytes.
TEST(TextFile, RefusesWhatIsNoTextWithItsReason)
{
    QTemporaryDir dir;
    const QByteArray fifo = QFile::encodeName(dir.filePath("pipe.txt"));
    ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    // Makes a file of the given size and returns its path. With a fill of zero nothing is written
    // and resize alone sets the length, so the content reads as zeros and takes hardly any disk
    // space. With another fill the bytes are really written, and resize changes nothing.
    auto sized = [&](const char* name, qint64 size, char fill) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        if (fill) file.write(QByteArray(size, fill));
        EXPECT_TRUE(file.resize(size));
        return file.fileName();
    };
    QByteArray binary;
    // As 151 is odd, each run of 256 steps meets every byte value once, starting 7, 158, 53. The
    // 4096 bytes thus hold each value 16 times, the same on every run.
    for (int i = 0; i < 4096; ++i)
        binary.append(char((i * 151 + 7) % 256)); // like compressed audio: every byte value
    QFile mp3(dir.filePath("mp3.txt"));
    ASSERT_TRUE(mp3.open(QIODevice::WriteOnly));
    mp3.write(binary);
    mp3.close();

    // The size cases include one byte past the bound, to fix where it lies. The last two files are
    // small and regular, so it is their content alone that has them refused: zeros in one, control
    // characters in the other.
    const struct
    {
        QString path;
        InputProblem problem;
    } cases[] = {
        {dir.filePath("missing.txt"), InputProblem::Missing},
        {QString::fromUtf8(fifo), InputProblem::NotAFile},
        {QStringLiteral("/dev/zero"), InputProblem::NotAFile},
        {dir.path(), InputProblem::NotAFile},
        {sized("huge.txt", qint64(2) << 30, 0), InputProblem::TooLarge},
        {sized("past.txt", maxTextFileBytes + 1, 0), InputProblem::TooLarge},
        {mp3.fileName(), InputProblem::NotText},
        {sized("zeros.txt", 100, '\0'), InputProblem::NotText},
        {sized("controls.txt", 100, '\x01'), InputProblem::NotText},
    };
    for (const auto& c : cases) {
        // Set to None before each call, so a refusal that forgets to give its reason fails the
        // comparison.
        InputProblem problem = InputProblem::None;
        EXPECT_FALSE(readTextFile(c.path, std::nullopt, &problem)) << c.path.toStdString();
        EXPECT_EQ(problem, c.problem) << c.path.toStdString();
        EXPECT_FALSE(inputProblemText(problem).isEmpty());
    }

    // At the bound a text is still read, and a stray control character keeps it text.
    InputProblem problem = InputProblem::Missing;
    const auto largest = readTextFile(sized("largest.txt", maxTextFileBytes, 'a'), std::nullopt, &problem);
    ASSERT_TRUE(largest);
    // The variable held Missing before the call, so a successful read must reset it and not just
    // leave it alone.
    EXPECT_EQ(problem, InputProblem::None);
    // The file has no line break, so the whole of it is one line, and each ASCII byte becomes one
    // character.
    EXPECT_EQ(largest->lines.front().size(), maxTextFileBytes);
    QFile odd(dir.filePath("bell.txt"));
    ASSERT_TRUE(odd.open(QIODevice::WriteOnly));
    // A bell and two terminal colour sequences bring three control characters into a line of
    // ordinary words, too few to make it binary.
    odd.write("hello\x07 there, \x1b[1mteacher\x1b[0m and class\r\n");
    odd.close();
    EXPECT_TRUE(readTextFile(odd.fileName()));
}
