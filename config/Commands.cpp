#include "Commands.h"

#include "AddressJumpers.h"
#include "ConfigCommandLine.h"
#include "HexText.h"
#include "PortAccess.h"
#include "PortRules.h"
#include "RegisterWriter.h"
#include "ResourceConflicts.h"
#include "Terminal.h"

#include <cstdio>

namespace Commands {

namespace {

const char kHelp[] = R"(Usage: ql4s-config COMMAND [OPTIONS]

Sets up the KELDO QL-4S four-port serial card without a screen, by the same
rules as the setup window ql4s-setup.

Commands:
  jumpers ADDRESS
      The address jumpers A4 to A9, fitted or open, for the control base
      ADDRESS, and the "Actual:" address the card decodes when that differs.
  write --base ADDRESS --ports A,B,C,D --irq N [--yes]
      Writes the base addresses of the ports A to D and their shared IRQ into
      the card's configuration registers at the control base ADDRESS (the
      card installed, the DF jumper fitted). Asks first, as the window does.
  serial-conf --ports A,B,C,D --irq N [--clock X1|X8]
              [--format serial.conf|setserial | --apply] [--json]
      The lines for /etc/serial.conf and the equivalent setserial commands
      that tell Linux's serial driver where the ports are; --format prints
      one kind only, --apply (as root) applies them and keeps them in
      /etc/serial.conf.
  check --ports A,B,C,D --irq N [--clock X1|X8] [--loopback] [--json]
      Whether the four ports work: the device, IRQ, UART and baud base the
      kernel has for each; --loopback sends bytes through each UART (needs
      the group dialout).

Values:
  ADDRESS, A to D  hexadecimal digits without prefix, such as 300 or 2f8
                   (port base addresses: multiples of 8 from 100 to 3F8)
  N                2, 3, 4, 5, 6, 7, 10, 11, 12 or 15 (or A, B, C, F as the
                   window lists them)
  --clock          the baud clock jumper X8: X1 (open, the default) or X8

Options:
  -y, --yes        answer the questions of write with yes (needed when
                   standard input is not a terminal)
  -h, --help       show this help
      --json       serial-conf, check: one JSON document on standard output
      --version    show the version

Exit status:
  0  done
  1  write: the card was not reached, or not every write reached it;
     check: a port is not fine; serial-conf --apply: not all applied
  2  a wrong command line or value; nothing was done
  3  write: a question was answered no; nothing was written
)";

// The four texts of --ports, or an error.
bool SplitPorts(const ConfigCommandLine& cl, QStringList& texts)
{
    if (!cl.hasPorts) {
        Terminal::Error(QStringLiteral("--ports is missing; give the four ports' base addresses, "
                                       "A to D, such as --ports 3F8,2F8,3E8,2E8"));
        return false;
    }
    texts = cl.ports.split(QLatin1Char(','));
    if (texts.size() != PortRules::kPortCount) {
        Terminal::Error(QStringLiteral("--ports takes four base addresses, A to D, separated by "
                                       "commas, such as --ports 3F8,2F8,3E8,2E8"));
        return false;
    }
    return true;
}

} // namespace

// --ports and --irq checked as the window checks its entries.
bool ReadResources(const ConfigCommandLine& cl, PortResources& resources)
{
    QStringList texts;
    if (!SplitPorts(cl, texts))
        return false;
    if (!cl.hasIrq) {
        Terminal::Error(QStringLiteral("--irq is missing; give the IRQ the four ports share, "
                                       "such as --irq 5"));
        return false;
    }
    QString what;
    if (PortRules::ReadPortResources(texts, cl.irq, resources, what))
        return true;
    const QString hint = what == PortRules::IrqWhat()
                             ? QStringLiteral("Give one of 2, 3, 4, 5, 6, 7, 10, 11, 12 and 15.")
                             : QStringLiteral("Give a multiple of 8 from 100 to 3F8 in "
                                              "hexadecimal, such as 2F8.");
    Terminal::Error(PortRules::InvalidSettingText(what) + QLatin1Char(' ') + hint);
    return false;
}

namespace {

QString NotHexText(const QString& text)
{
    return QStringLiteral("\"%1\" is not a valid hexadecimal value. Give the address in "
                          "hexadecimal digits, such as 300.")
        .arg(text);
}

QString PortsArgument(const PortResources& resources)
{
    QStringList texts;
    for (std::uint16_t port : resources.ports)
        texts << UIntToHex(port, 3);
    return texts.join(QLatin1Char(','));
}

} // namespace

int Help()
{
    std::fputs(kHelp, stdout);
    return Done;
}

int Version()
{
    Terminal::Print(QStringLiteral("ql4s-config " QL4S_VERSION));
    return Done;
}

int Jumpers(const ConfigCommandLine& cl)
{
    const AddressJumpers::Reading r = AddressJumpers::Read(cl.address);
    if (!r.valid) {
        Terminal::Error(NotHexText(cl.address));
        return BadInput;
    }
    for (int k = 0; k < AddressJumpers::kCount; ++k)
        Terminal::Print(AddressJumpers::JumperName(k) +
                        (r.fitted[k] ? QStringLiteral(" fitted") : QStringLiteral(" open")));
    if (!r.feedback.isEmpty())
        Terminal::Print(r.feedback);
    return Done;
}

int Write(const ConfigCommandLine& cl)
{
    if (!cl.hasBase) {
        Terminal::Error(QStringLiteral("--base is missing; give the card's control base address "
                                       "as its jumpers set it, such as --base 300"));
        return BadInput;
    }
    std::uint32_t typed = 0;
    if (!TryHexToUInt(cl.base, typed)) {
        Terminal::Error(NotHexText(cl.base));
        return BadInput;
    }
    PortResources resources;
    if (!ReadResources(cl, resources))
        return BadInput;
    if (!cl.yes && !Terminal::CanAsk()) {
        Terminal::Error(QStringLiteral("nothing written: write asks before it writes; run it on a "
                                       "terminal or add --yes"));
        return BadInput;
    }

    // The card answers where its jumpers put it: the "Actual" address.
    const std::uint16_t base = PortAccess::ControlBaseOf(typed);
    const QString baseText = UIntToHex(base);
    if (!cl.yes &&
        !Terminal::Ask(QStringLiteral("ql4s-config will now try to access the card at the control "
                                      "base address %1. Only continue if the card's address "
                                      "jumpers are set to it (ql4s-config jumpers %1 shows them) "
                                      "and the card is installed.\nContinue?")
                           .arg(baseText))) {
        Terminal::Error(QStringLiteral("nothing written"));
        return NotConfirmed;
    }
    // The conflict warning is shown with --yes too, so that a log keeps it.
    const QStringList conflicts = ResourceConflicts::Find(resources);
    if (!conflicts.isEmpty()) {
        const QString warning =
            QStringLiteral("Warning: ") + ResourceConflicts::WarningText(conflicts);
        if (cl.yes) {
            Terminal::Tell(warning + QStringLiteral(" Yes (--yes).\n"));
        } else if (!Terminal::Ask(warning)) {
            Terminal::Error(QStringLiteral("nothing written"));
            return NotConfirmed;
        }
    }
    if (!cl.yes && !Terminal::Ask(PortAccess::WriteQuestionText())) {
        Terminal::Error(QStringLiteral("nothing written"));
        return NotConfirmed;
    }

    QStringList ports;
    for (int i = 0; i < PortRules::kPortCount; ++i)
        ports << QStringLiteral("%1 %2")
                     .arg(PortRules::PortLetter(i))
                     .arg(UIntToHex(resources.ports[i], 3));
    Terminal::Print(
        QStringLiteral("Writing ports %1 and IRQ %2 at the control base %3%4.")
            .arg(ports.join(QStringLiteral(", ")))
            .arg(resources.irq)
            .arg(baseText)
            .arg(base == typed
                     ? QString()
                     : QStringLiteral(" (the card decodes %1 there)").arg(cl.base.toUpper())));
    const auto outcome =
        RegisterWriter::WriteAll(base, PortRules::Registers(resources), &Terminal::Sleep);
    if (outcome != RegisterWriter::Outcome::Written) {
        Terminal::Error(RegisterWriter::FailureLine());
        return NotWritten;
    }
    Terminal::Print(PortAccess::WrittenText());
    Terminal::Print(QStringLiteral("Linux's serial driver still has to be told where the ports "
                                   "are: ql4s-config serial-conf --ports %1 --irq %2")
                        .arg(PortsArgument(resources))
                        .arg(resources.irq));
    return Done;
}

} // namespace Commands
