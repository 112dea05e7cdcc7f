#pragma once

#include "PortCheck.h"

#include <QPointer>
#include <QThread>
#include <QWidget>

class QPlainTextEdit;
class QPushButton;

// "Serial Ports for Linux": the lines that tell Linux's serial driver where
// the card's ports are, selectable, with a button that copies them all, and
// "Check Ports", which checks the four ports of this computer and shows per
// port what is wrong and what to do. A window of the setup window's own,
// hidden when closed.
class TSerialForm : public QWidget
{
public:
    explicit TSerialForm(QWidget* owner);
    ~TSerialForm() override;

    QPlainTextEdit* SerialText = nullptr;
    QPushButton* CopyButton = nullptr;
    QPushButton* CloseButton = nullptr;
    QPushButton* CheckButton = nullptr;
    QPlainTextEdit* CheckText = nullptr; // the check's result, a line per port

    // The lines shown; setting the same text again changes nothing.
    QString Text() const;
    void SetText(const QString& text);

    // Puts the whole text on the clipboard.
    void CopyButtonClick(QObject* Sender);

    // The ports "Check Ports" checks; without them (the entries are not
    // valid) the button is off.
    void SetCheckRequest(const PortCheck::Request& request);
    void ClearCheckRequest();
    PortCheck::Request CheckRequest;

    // Checks the ports on a thread of its own, so that the window goes on
    // responding (a port that does not answer takes a second); the result
    // replaces CheckText when it is done.
    void CheckButtonClick(QObject* Sender);
    bool Checking() const { return m_check != nullptr; }

    // The result as the window shows it.
    static QString CheckResultText(const QList<PortCheck::PortResult>& results);

    // Shown over the setup window each time, below its menu bar.
    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool m_checkReady = false;
    QPointer<QThread> m_check;
};
