// The port resources: entering the four port base addresses and the shared
// IRQ; checking and writing them into the card's ten configuration registers
// through its index register (control base + 1) and data register (control
// base + 2) is the card library's write session, with the window's boxes.
#include "template.h"

#include "HexText.h"
#include "MessageBox.h"
#include "Pause.h"
#include "PortAccess.h"
#include "PortRules.h"
#include "RegisterWriter.h"
#include "ResourceConflicts.h"
#include "SetupCtrls.h"
#include "TUpDown.h"
#include "WriteSession.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <array>

namespace {

// The up-downs' range: the valid port base addresses.
constexpr int kPortMin = int(PortRules::kPortMin);
constexpr int kPortMax = int(PortRules::kPortMax);

// Edits carry their partner in the dynamic property "Tag"; up-downs in Tag.
void SetTag(QObject* control, QObject* partner)
{
    if (auto* upDown = dynamic_cast<TUpDown*>(control))
        upDown->Tag = partner;
    else
        control->setProperty("Tag", QVariant::fromValue(partner));
}

QObject* TagOf(QObject* control)
{
    if (auto* upDown = dynamic_cast<TUpDown*>(control))
        return upDown->Tag;
    return control->property("Tag").value<QObject*>();
}

void TogglePanelChildren(QWidget* panel)
{
    const QList<QWidget*> children = panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children)
        child->setHidden(!child->isHidden());
}

} // namespace

void TMainForm::COMBasePanelEnter(QObject*)
{
    SetTag(BaseUDA, BaseEditA);
    SetTag(BaseUDB, BaseEditB);
    SetTag(BaseUDC, BaseEditC);
    SetTag(BaseUDD, BaseEditD);
    SetTag(BaseEditA, BaseUDA);
    SetTag(BaseEditB, BaseUDB);
    SetTag(BaseEditC, BaseUDC);
    SetTag(BaseEditD, BaseUDD);
}

std::uint8_t TMainForm::ReadPortSetting(int)
{
    return 255;
}

void TMainForm::ConfigButtonClick(QObject*)
{
    if (MsgBox::Show(COMBasePanel->window(), PortAccess::AccessWarningText(),
                     PortAccess::AccessWarningCaption(), MsgBox::Buttons::OkCancel,
                     MsgBox::Icon::Question) != MsgBox::Result::Ok)
        return;

    // The card sits where its jumpers put it, which is the "Actual" address
    // the window shows, not necessarily the address as typed (2A8 -> 2A0).
    // A text that is not hexadecimal raises the conversion error and ends here.
    ControlBase = PortAccess::ControlBaseOf(HexToUInt(BaseEdit->text()));

    TogglePanelChildren(COMBasePanel);
    // The button that had the focus is gone: the first port's field takes it.
    BaseEditA->setFocus(Qt::OtherFocusReason);

    TUpDown* const upDowns[] = {BaseUDA, BaseUDB, BaseUDC, BaseUDD};
    for (int n = 1; n <= 4; ++n)
        upDowns[n - 1]->SetPosition(std::int16_t(8 * ReadPortSetting(n)));
    for (QLineEdit* edit : {BaseEditA, BaseEditB, BaseEditC, BaseEditD})
        edit->setText(QStringLiteral("***"));
    IRQCombo->setCurrentIndex(-1);
}

void TMainForm::BaseUDChangingEx(QObject* Sender, bool&, std::int16_t NewValue, TUpDownDirection)
{
    const int value = std::clamp<int>(NewValue, kPortMin, kPortMax);
    if (auto* edit = qobject_cast<QLineEdit*>(TagOf(Sender)))
        edit->setText(UIntToHex(std::uint32_t(value), 3));
}

void TMainForm::PortBaseEditChange(QObject* Sender)
{
    auto* edit = qobject_cast<QLineEdit*>(Sender);
    auto* upDown = dynamic_cast<TUpDown*>(TagOf(Sender));
    std::uint32_t value = 0;
    if (!edit || !upDown || !TryHexToUInt(edit->text(), value) || !PortRules::IsPortAddress(value))
        return;
    // The up-down's changing event rewrites the text in its three-digit
    // upper-case form, which moves the caret to the end; put it back.
    const int caret = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    upDown->SetPosition(std::int16_t(value));
    edit->setCursorPosition(caret);
}

void TMainForm::BaseEditKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers)
{
    int delta = 0;
    switch (Key) {
    case Qt::Key_PageUp:
        delta = 64;
        break;
    case Qt::Key_PageDown:
        delta = -64;
        break;
    case Qt::Key_Up:
        delta = 8;
        break;
    case Qt::Key_Down:
        delta = -8;
        break;
    default:
        return;
    }
    if (auto* upDown = dynamic_cast<TUpDown*>(TagOf(Sender)))
        upDown->SetPosition(std::int16_t(upDown->Position() + delta));
}

bool TMainForm::CheckSetting(const QString& Text, const QString& What)
{
    std::uint16_t address = 0;
    const bool valid = PortRules::ReadPortAddress(Text, address);
    if (!valid)
        MsgBox::Show(COMBasePanel->window(), PortRules::InvalidSettingText(What),
                     PortRules::InvalidSettingCaption(), MsgBox::Buttons::Ok,
                     MsgBox::Icon::Exclamation);
    return valid;
}

void TMainForm::UseButtonClick(QObject*)
{
    // The pauses between the writes handle events, so a second press could
    // arrive while a sequence runs; its writes would interleave with this
    // one's and corrupt the card's registers.
    if (m_writingPorts)
        return;

    // The window's side of the write session: boxes owned by the window that
    // shows the panel, pauses that handle events. The window may go away
    // while a box is open or during a pause; from then on nothing of it is
    // touched.
    class WindowFrontEnd : public WriteFrontEnd
    {
    public:
        explicit WindowFrontEnd(TMainForm* form) : m_form(form) {}

        void Invalid(const QString& text, const QString& what) override
        {
            m_form->CheckSetting(text, what);
        }
        // ControlBase holds the address the card decodes since configuring.
        bool InexactBase(std::uint32_t, std::uint16_t) override { return true; }
        bool InUse(const QStringList& conflicts) override
        {
            return Ask(ResourceConflicts::WarningText(conflicts),
                       ResourceConflicts::WarningCaption(), MsgBox::Icon::Exclamation);
        }
        bool Confirm(const PortResources&, std::uint16_t) override
        {
            return Ask(PortAccess::WriteQuestionText(), PortAccess::ConfirmationCaption(),
                       MsgBox::Icon::Question);
        }
        // Nothing else may start a sequence until this one ends.
        void WritingBegins() override
        {
            m_form->m_writingPorts = true;
            m_form->UseButton->setEnabled(false);
        }
        void WritingEnds() override
        {
            if (!m_form)
                return;
            m_form->m_writingPorts = false;
            m_form->UseButton->setEnabled(true);
        }
        void Pause(std::uint32_t ms) override { PauseWithMessages(ms); }
        bool GoOn() override { return !m_form.isNull(); }
        // Linux's serial driver still has to be told where the ports are.
        void Written() override
        {
            TogglePanelChildren(m_form->COMBasePanel);
            MsgBox::Show(m_form->COMBasePanel->window(), PortAccess::WrittenText(),
                         PortAccess::ConfirmationCaption(), MsgBox::Buttons::Ok,
                         MsgBox::Icon::Information);
            if (m_form)
                m_form->ShowSerialPorts();
        }
        // The entries stay for another try.
        void NotWritten(int status, const QString& reason) override
        {
            MsgBox::Show(
                m_form->COMBasePanel->window(), PortAccess::WriteFailureText(status, reason),
                PortAccess::WriteFailureCaption(), MsgBox::Buttons::Ok, MsgBox::Icon::Error);
        }

    private:
        bool Ask(const QString& text, const QString& caption, MsgBox::Icon icon)
        {
            return MsgBox::Show(m_form->COMBasePanel->window(), text, caption,
                                MsgBox::Buttons::OkCancel, icon) == MsgBox::Result::Ok &&
                   m_form;
        }

        QPointer<TMainForm> m_form;
    };

    // The entries as the checks read them; no IRQ chosen is "*", which no
    // check passes.
    WriteSession::Request request;
    request.base = ControlBase;
    for (QLineEdit* edit : {BaseEditA, BaseEditB, BaseEditC, BaseEditD})
        request.portTexts << edit->text();
    request.irqText = IRQCombo->currentIndex() < 0 ? QStringLiteral("*") : IRQCombo->currentText();
    WindowFrontEnd frontEnd(this);
    WriteSession(frontEnd).Run(request);
}

void TMainForm::WriteConfigRegister(std::uint8_t Index, std::uint8_t Value)
{
    RegisterWriter::Write(ControlBase, Index, Value,
                          [](std::uint32_t ms) { PauseWithMessages(ms); });
}
