// check: whether the card's four ports work, without privilege.
#include "Commands.h"
#include "ConfigCommandLine.h"
#include "HexText.h"
#include "PortCheck.h"
#include "SerialCommands.h"
#include "Terminal.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Builds one port's JSON object. The uart field is empty when the type is negative, and the
// loopback object is present only when a loopback test ran.
QJsonObject PortJson(const PortCheck::PortResult& r)
{
    QJsonObject port{{QStringLiteral("port"), QString(PortRules::PortLetter(r.port))},
                     {QStringLiteral("address"), QStringLiteral("0x") + UIntToHex(r.address, 3)},
                     {QStringLiteral("device"), r.device},
                     {QStringLiteral("irq"), r.irq},
                     {QStringLiteral("uart"), r.type < 0 ? QString() : PortCheck::UartName(r.type)},
                     {QStringLiteral("baudBase"), r.baudBase},
                     {QStringLiteral("fine"), r.fine},
                     {QStringLiteral("problem"), r.problem},
                     {QStringLiteral("note"), r.note}};
    if (r.loopback.run)
        port.insert(QStringLiteral("loopback"),
                    QJsonObject{{QStringLiteral("sent"), r.loopback.sent},
                                {QStringLiteral("received"), r.loopback.received},
                                {QStringLiteral("same"), r.loopback.same},
                                {QStringLiteral("tx"), r.loopback.tx},
                                {QStringLiteral("rx"), r.loopback.rx},
                                {QStringLiteral("overruns"), r.loopback.overruns}});
    return port;
}

} // namespace

namespace Commands {

// Runs the check for the --ports, --irq, --clock and --loopback options and reports each port as
// text or JSON. It exits with Done only when AllFine holds for the results, and NotFine otherwise.
int Check(const ConfigCommandLine& cl)
{
    PortCheck::Request request;
    if (!ReadResources(cl, request.resources))
        return BadInput;
    const QString shared = PortRules::SharedAddress(request.resources);
    // Two ports at one address end the check here with BadInput, before any port is probed,
    // whereas write passes the same case to its front end as a conflict.
    if (!shared.isEmpty()) {
        Terminal::Error(shared + QStringLiteral("; give each port its own base address"));
        return BadInput;
    }
    if (!SerialCommands::ReadClock(cl, request.clock))
        return BadInput;
    request.loopback = cl.loopback;
    // The names that hold the card's IRQ are looked up before the run and passed in with the
    // request.
    request.irqOwners = SerialCommands::IrqOwners(request.resources);

    const QList<PortCheck::PortResult> results = PortCheck::Run(request);
    const bool fine = PortCheck::AllFine(results);
    if (cl.json) {
        QJsonArray ports;
        for (const PortCheck::PortResult& r : results)
            ports << PortJson(r);
        Terminal::PrintJson({{QStringLiteral("fine"), fine},
                             {QStringLiteral("irq"), PortRules::LinuxIrq(request.resources.irq)},
                             {QStringLiteral("clock"), SerialSetup::ClockName(request.clock)},
                             {QStringLiteral("loopback"), request.loopback},
                             {QStringLiteral("ports"), ports}});
    } else {
        for (const PortCheck::PortResult& r : results)
            Terminal::Print(PortCheck::ResultLine(r));
        // The hint about --loopback appears only when all is fine and the loopback test was not
        // asked for; on a failure the result lines stand alone.
        if (fine && !request.loopback)
            Terminal::Print(QStringLiteral("The kernel's settings are right; --loopback also "
                                           "sends bytes through each UART."));
    }
    return fine ? Done : NotFine;
}

} // namespace Commands
