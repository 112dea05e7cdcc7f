// "Serial Ports for Linux": after the write, Linux's serial driver still has
// to be told where the card's four ports are and which IRQ they share.
#include "template.h"

#include "PortRules.h"
#include "SerialSetup.h"
#include "TSerialForm.h"

#include <QComboBox>
#include <QLineEdit>

QString TMainForm::SerialPortsText() const
{
    const QStringList texts = {BaseEditA->text(), BaseEditB->text(), BaseEditC->text(),
                               BaseEditD->text()};
    const QString irq = IRQCombo->currentIndex() < 0 ? QString() : IRQCombo->currentText();
    PortResources resources;
    QString invalid;
    QString problem;
    // The entries are read as "Use These Resources" checks them.
    if (!PortRules::ReadPortResources(texts, irq, resources, invalid))
        problem = PortRules::InvalidSettingText(invalid);
    else if (const QString shared = PortRules::SharedAddress(resources); !shared.isEmpty())
        problem = QStringLiteral("Error: %1; give each port its own base address.").arg(shared);
    if (!problem.isEmpty())
        return QStringLiteral("# %1\n# Enter the port resources under Settings | Port Resources "
                              "(\"Configure Port Resources...\") first.")
            .arg(problem);
    const auto clock =
        ClockCombo->currentIndex() == 1 ? SerialSetup::Clock::X8 : SerialSetup::Clock::X1;
    return SerialSetup::Lines(resources, clock).join(QLatin1Char('\n'));
}

void TMainForm::ShowSerialPorts()
{
    if (!SerialForm)
        SerialForm = new TSerialForm(this);
    SerialForm->SetText(SerialPortsText());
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
