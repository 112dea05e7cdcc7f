#include "TSerialForm.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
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

    CopyButton = new QPushButton(QStringLiteral("&Copy"), this);
    CopyButton->setObjectName(QStringLiteral("CopyButton"));
    connect(CopyButton, &QPushButton::clicked, this, [this] { CopyButtonClick(CopyButton); });
    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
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
