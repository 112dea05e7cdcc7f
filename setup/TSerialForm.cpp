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
#include <QVBoxLayout>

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

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CopyButton);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SerialText);
    layout->addLayout(buttons);
}

QString TSerialForm::Text() const
{
    return SerialText->toPlainText();
}

void TSerialForm::SetText(const QString& text)
{
    if (text == Text())
        return;
    SerialText->setPlainText(text);
}

void TSerialForm::CopyButtonClick(QObject*)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(Text());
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
