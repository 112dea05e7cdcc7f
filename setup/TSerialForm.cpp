/*
 * The "Serial Ports for Linux" window: a read-only, fixed-width view of the driver lines with Copy
 * and Close, and a Check Ports button that runs PortCheck::Run on a thread of its own. The setup
 * window feeds it through SetText and through SetCheckRequest or ClearCheckRequest. The check
 * button is on only while a request is ready and no check runs. A finished check writes its lines
 * into CheckText, schedules the thread's deletion and sets the button from m_checkReady as it then
 * stands.
 */
#include "TSerialForm.h"

#include "ErrorDisplay.h"
#include "WindowPlacement.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <memory>

// The Qt::Window flag gives the widget a top-level frame of its own, while the owner still deletes
// it with itself.
TSerialForm::TSerialForm(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("SerialForm"));
    setWindowTitle(QStringLiteral("Serial Ports for Linux"));
    resize(720, 360);

    SerialText = new QPlainTextEdit(this);
    SerialText->setObjectName(QStringLiteral("SerialText"));
    SerialText->setReadOnly(true);
    SerialText->setLineWrapMode(QPlainTextEdit::NoWrap);
    SerialText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    SerialText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    SerialText->setAccessibleName(QStringLiteral("Lines for the serial driver"));

    CopyButton = new QPushButton(QStringLiteral("&Copy"), this);
    CopyButton->setObjectName(QStringLiteral("CopyButton"));
    CopyButton->setAutoDefault(true); // Enter presses the focused button
    connect(CopyButton, &QPushButton::clicked, this, [this] { CopyButtonClick(CopyButton); });
    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setAutoDefault(true);
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);

    CheckButton = new QPushButton(QStringLiteral("Check &Ports"), this);
    CheckButton->setObjectName(QStringLiteral("CheckButton"));
    // The button stays off until SetCheckRequest supplies entries that read as valid.
    CheckButton->setEnabled(false);
    CheckButton->setAutoDefault(true);
    connect(CheckButton, &QPushButton::clicked, this, [this] { CheckButtonClick(CheckButton); });
    CheckText = new QPlainTextEdit(this);
    CheckText->setObjectName(QStringLiteral("CheckText"));
    CheckText->setReadOnly(true);
    CheckText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    CheckText->setPlaceholderText(
        QStringLiteral("Check Ports: once the set-up is applied and the stack restarted, checks "
                       "the four ports of this computer (the group dialout gives the access)."));
    CheckText->setMaximumHeight(130);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CheckButton);
    buttons->addStretch();
    buttons->addWidget(CopyButton);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SerialText);
    layout->addWidget(CheckText);
    layout->addLayout(buttons);
}

TSerialForm::~TSerialForm()
{
    // A check under way ends within its loopback's timeout; its result has
    // nowhere to go.
    if (m_check) {
        m_check->wait();
        delete m_check;
    }
}

QString TSerialForm::Text() const
{
    return SerialText->toPlainText();
}

void TSerialForm::SetText(const QString& text)
{
    // Skipping an identical text keeps the user's selection and scroll position, which
    // setPlainText would reset.
    if (text == Text())
        return;
    SerialText->setPlainText(text);
}

void TSerialForm::CopyButtonClick(QObject*)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(Text());
}

void TSerialForm::SetCheckRequest(const PortCheck::Request& request)
{
    CheckRequest = request;
    m_checkReady = true;
    // A request that arrives during a check is stored, but the button stays off until that check's
    // finished handler reads m_checkReady.
    CheckButton->setEnabled(!Checking());
}

void TSerialForm::ClearCheckRequest()
{
    m_checkReady = false;
    CheckButton->setEnabled(false);
}

void TSerialForm::CheckButtonClick(QObject*)
{
    if (Checking() || !m_checkReady)
        return;
    CheckButton->setEnabled(false);
    CheckText->setPlainText(QStringLiteral("Checking the ports..."));
    // The thread's lambda and the finished handler both hold the shared list, so it lives until
    // the last of them is done, and the thread never touches the form.
    auto results = std::make_shared<QList<PortCheck::PortResult>>();
    // The request is copied here so that a SetCheckRequest during the check cannot change what the
    // thread reads.
    const PortCheck::Request request = CheckRequest;
    m_check = QThread::create([request, results] { *results = PortCheck::Run(request); });
    // The connection has this form as its context, so the signal from the worker thread is queued
    // and the handler updates the widgets on the form's thread.
    connect(m_check, &QThread::finished, this, [this, results] {
        CheckText->setPlainText(CheckResultText(*results));
        // The handler runs from the thread's own finished signal, so the thread is deleted later
        // rather than at once; clearing m_check turns Checking() false.
        m_check->deleteLater();
        m_check = nullptr;
        // If ClearCheckRequest came during the check, m_checkReady is false and the button stays
        // off.
        CheckButton->setEnabled(m_checkReady);
    });
    m_check->start();
}

QString TSerialForm::CheckResultText(const QList<PortCheck::PortResult>& results)
{
    QStringList lines;
    for (const PortCheck::PortResult& r : results)
        lines << PortCheck::ResultLine(r);
    // The empty string gives a blank line between the per-port lines and the summary.
    lines << QString()
          << (PortCheck::AllFine(results)
                  ? QStringLiteral("All four ports work.")
                  : QStringLiteral("Not every port works: what to do stands beside each port."));
    return lines.join(QLatin1Char('\n'));
}

void TSerialForm::setVisible(bool visible)
{
    // Over the setup window each time it is shown, below its menu bar.
    if (visible && !isVisible())
        Guarded([&] {
            PlaceOverMainWindow(this, parentWidget() ? parentWidget()->window() : nullptr);
        });
    QWidget::setVisible(visible);
}

void TSerialForm::keyPressEvent(QKeyEvent* e)
{
    // Escape closes the window as its close box does.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}
