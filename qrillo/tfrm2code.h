#pragma once
// Qrillo's only window: the QR code of the text given on the command line,
// which a click on the code opens with the desktop's default handler.
//
// The code is generated once, when the window is created; the hidden text
// field and button only hold the text and the generate operation.

#include <QStringList>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace qrillo {

class PictureBox;

class Tfrm2code : public QWidget
{
    Q_OBJECT

public:
    // `arguments` without the program name; only the first one is used.
    explicit Tfrm2code(const QStringList& arguments, QWidget* parent = nullptr);

    PictureBox* Image1;
    QLineEdit* txt2code;
    QPushButton* cmd2code;

    void cmd2codeClick();
    void Image1Click();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate(const QStringList& arguments);
};

} // namespace qrillo
