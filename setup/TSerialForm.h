#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

// "Serial Ports for Linux": the lines that tell Linux's serial driver where
// the card's ports are, selectable, with a button that copies them all. A
// window of the setup window's own, hidden when closed.
class TSerialForm : public QWidget
{
public:
    explicit TSerialForm(QWidget* owner);

    QPlainTextEdit* SerialText = nullptr;
    QPushButton* CopyButton = nullptr;
    QPushButton* CloseButton = nullptr;

    // The lines shown; setting the same text again changes nothing.
    QString Text() const;
    void SetText(const QString& text);

    // Puts the whole text on the clipboard.
    void CopyButtonClick(QObject* Sender);

    // Shown over the setup window each time, below its menu bar.
    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};
