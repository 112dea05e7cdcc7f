// The port resources: entering the four port base addresses and the shared
// IRQ, checking them, and writing them into the card's ten configuration
// registers through its index register (control base + 1) and data register
// (control base + 2).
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
    if (MsgBox::Show(COMBasePanel->window(),
                     QStringLiteral("The setup program will now try to access the card. Only "
                                    "continue if the base address has been set correctly(Settings "
                                    "| Base Address) and the card is installed."),
                     QStringLiteral("Access Warning"), MsgBox::Buttons::OkCancel,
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

    QLineEdit* const edits[] = {BaseEditA, BaseEditB, BaseEditC, BaseEditD};
    for (int i = 0; i < PortRules::kPortCount; ++i)
        if (!CheckSetting(edits[i]->text(), PortRules::PortWhat(i)))
            return;
    if (IRQCombo->currentIndex() < 0) {
        CheckSetting(QStringLiteral("*"), PortRules::IrqWhat());
        return;
    }

    // What is written: the up-downs' positions and the chosen IRQ.
    PortResources resources;
    TUpDown* const upDowns[] = {BaseUDA, BaseUDB, BaseUDC, BaseUDD};
    for (int i = 0; i < PortRules::kPortCount; ++i)
        resources.ports[i] = std::uint16_t(upDowns[i]->Position());
    resources.irq = std::uint8_t(HexToUInt(IRQCombo->currentText()));

    // Resources the system lists for another device, named before the
    // question; Cancel stops here. The window may go while the box is open.
    const QPointer<TMainForm> self(this);
    const QStringList conflicts = ResourceConflicts::Find(resources);
    if (!conflicts.isEmpty() &&
        (MsgBox::Show(COMBasePanel->window(), ResourceConflicts::WarningText(conflicts),
                      ResourceConflicts::WarningCaption(), MsgBox::Buttons::OkCancel,
                      MsgBox::Icon::Exclamation) != MsgBox::Result::Ok ||
         !self))
        return;

    if (MsgBox::Show(COMBasePanel->window(), PortAccess::WriteQuestionText(),
                     QStringLiteral("Confirmation"), MsgBox::Buttons::OkCancel,
                     MsgBox::Icon::Question) != MsgBox::Result::Ok ||
        !self)
        return;

    // Nothing else may start a sequence until this one ends. The window may
    // go away during a pause; from then on nothing of it is touched.
    struct WritingScope
    {
        QPointer<TMainForm> form;
        explicit WritingScope(TMainForm* f) : form(f)
        {
            form->m_writingPorts = true;
            form->UseButton->setEnabled(false);
        }
        ~WritingScope()
        {
            if (!form)
                return;
            form->m_writingPorts = false;
            form->UseButton->setEnabled(true);
        }
    };
    // The port service holds the card for the whole sequence; every write
    // must reach it, or the user is told and the entries stay for a retry.
    RegisterWriter::Outcome outcome;
    {
        const WritingScope writing(this);
        outcome = RegisterWriter::WriteAll(
            ControlBase, PortRules::Registers(resources),
            [this](std::uint8_t index, std::uint8_t value) { WriteConfigRegister(index, value); },
            [&writing] { return !writing.form.isNull(); });
    }
    if (outcome == RegisterWriter::Outcome::Abandoned)
        return;
    if (outcome == RegisterWriter::Outcome::NotWritten) {
        MsgBox::Show(COMBasePanel->window(), RegisterWriter::FailureText(),
                     PortAccess::WriteFailureCaption(), MsgBox::Buttons::Ok, MsgBox::Icon::Error);
        return;
    }

    TogglePanelChildren(COMBasePanel);
    MsgBox::Show(COMBasePanel->window(), PortAccess::WrittenText(), QStringLiteral("Confirmation"),
                 MsgBox::Buttons::Ok, MsgBox::Icon::Information);
    // Linux's serial driver still has to be told where the ports are.
    if (self)
        ShowSerialPorts();
}

void TMainForm::WriteConfigRegister(std::uint8_t Index, std::uint8_t Value)
{
    RegisterWriter::Write(ControlBase, Index, Value,
                          [](std::uint32_t ms) { PauseWithMessages(ms); });
}
