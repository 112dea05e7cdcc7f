// The control base address and the option jumpers: the address text, the list
// choices and the jumper glyphs kept in step. A closed address jumper is a 0
// bit; the six jumpers A4 to A9 set address bits 4 to 9 only.
#include "template.h"

#include "AddressJumpers.h"
#include "HexText.h"
#include "SetupCtrls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <array>

namespace {

void setEditColor(QLineEdit* edit, TColor color)
{
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Base, ColorToQColor(color));
    edit->setPalette(pal);
}

} // namespace

QString TMainForm::StripLeadingZeros(const QString& text)
{
    return AddressJumpers::StripLeadingZeros(text);
}

void TMainForm::BaseEditChange(QObject*)
{
    const AddressJumpers::Reading r = AddressJumpers::Read(BaseEdit->text());
    if (!r.valid) {
        // Not an address: only the colour says so, the last valid jumpers and
        // feedback stay on screen.
        setEditColor(BaseEdit, BasePanel->Color());
        return;
    }
    BaseLabelFeedback->setText(r.feedback);
    const std::array<TTwoJumper*, AddressJumpers::kCount> address = {
        BaseJumper4A, BaseJumper5A, BaseJumper6A, BaseJumper7A, BaseJumper8A, BaseJumper9A};
    for (int k = 0; k < AddressJumpers::kCount; ++k)
        address[k]->SetClosed(r.fitted[k]);
    setEditColor(BaseEdit, clWindow);

    BaseJumper8B->SetClosed(BaseJumper8A->Closed());
    BaseJumper9B->SetClosed(BaseJumper9A->Closed());
    BaseJumper9C->SetClosed(BaseJumper9A->Closed());
}

void TMainForm::BaseJumperClick(QObject*)
{
    const std::array<const TTwoJumper*, AddressJumpers::kCount> address = {
        BaseJumper4A, BaseJumper5A, BaseJumper6A, BaseJumper7A, BaseJumper8A, BaseJumper9A};
    AddressJumpers::Fitted fitted{};
    for (int k = 0; k < AddressJumpers::kCount; ++k)
        fitted[k] = address[k]->Closed();
    // The clicked jumper has just changed, so the text differs from the old
    // one and BaseEditChange follows.
    BaseEdit->setText(UIntToHex(AddressJumpers::AddressOf(fitted)));
}

void TMainForm::ClockJumperClick(QObject* Sender)
{
    ClockCombo->setCurrentIndex(ClockJumperA->Closed() ? 1 : 0);
    ClockComboChange(Sender);
}

void TMainForm::ClockComboChange(QObject*)
{
    ClockJumperA->SetClosed(ClockCombo->currentIndex() != 0);
    ClockJumperB->SetClosed(ClockJumperA->Closed());
    ClockJumperC->SetClosed(ClockJumperA->Closed());
}

void TMainForm::DFJumperClick(QObject* Sender)
{
    DFCombo->setCurrentIndex(DFJumperA->Closed() ? 1 : 0);
    DFComboChange(Sender);
}

void TMainForm::DFComboChange(QObject*)
{
    DFJumperA->SetClosed(DFCombo->currentIndex() != 0);
    DFJumperB->SetClosed(DFJumperA->Closed());
    DFJumperC->SetClosed(DFJumperA->Closed());
}
