// "Serial Ports for Linux": after the write, Linux's serial driver still has
// to be told where the card's four ports are and which IRQ they share.
#include "template.h"

#include "PortIo.h"
#include "PortRules.h"
#include "SerialSetup.h"
#include "TSerialForm.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// The port entries and the clock, read as "Use These Resources" checks them;
// false with the problem when they are not valid.
bool ReadSerialEntries(const TMainForm& form, PortCheck::Request& request, QString& problem)
{
    const QStringList texts = {form.BaseEditA->text(), form.BaseEditB->text(),
                               form.BaseEditC->text(), form.BaseEditD->text()};
    const QString irq =
        form.IRQCombo->currentIndex() < 0 ? QString() : form.IRQCombo->currentText();
    QString invalid;
    if (!PortRules::ReadPortResources(texts, irq, request.resources, invalid)) {
        problem = PortRules::InvalidSettingText(invalid);
        return false;
    }
    if (const QString shared = PortRules::SharedAddress(request.resources); !shared.isEmpty()) {
        problem = QStringLiteral("Error: %1; give each port its own base address.").arg(shared);
        return false;
    }
    request.clock =
        form.ClockCombo->currentIndex() == 1 ? SerialSetup::Clock::X8 : SerialSetup::Clock::X1;
    // The names the kernel lists for the IRQ, for what sharing it means.
    const char* owner =
        PortIo().IrqOwner ? PortIo().IrqOwner(PortRules::LinuxIrq(request.resources.irq)) : nullptr;
    request.irqOwners = owner ? QString::fromLocal8Bit(owner) : QString();
    request.loopback = true;
    return true;
}

} // namespace

QString TMainForm::SerialPortsText() const
{
    PortCheck::Request request;
    QString problem;
    if (!ReadSerialEntries(*this, request, problem))
        return QStringLiteral("# %1\n# Enter the port resources under Settings | Port Resources "
                              "(\"Configure Port Resources...\") first.")
            .arg(problem);
    return SerialSetup::Lines(request.resources, request.clock, request.irqOwners)
        .join(QLatin1Char('\n'));
}

void TMainForm::ShowSerialPorts()
{
    if (!SerialForm)
        SerialForm = new TSerialForm(this);
    SerialForm->SetText(SerialPortsText());
    PortCheck::Request request;
    QString problem;
    if (ReadSerialEntries(*this, request, problem))
        SerialForm->SetCheckRequest(request);
    else
        SerialForm->ClearCheckRequest();
    if (SerialForm->isMinimized())
        SerialForm->setWindowState(SerialForm->windowState() & ~Qt::WindowMinimized);
    SerialForm->show();
    SerialForm->raise();
    SerialForm->activateWindow();
}

void TMainForm::SerialPorts1Click(QObject*)
{
    ShowSerialPorts();
}
