/*
 * Turns the card's port resources into setserial lines for Linux's 8250 driver and keeps them in
 * /etc/serial.conf. DeviceNumbers assigns a ttyS number to each port, and ConfLines, CommandLines,
 * NrUartsNeeded and Lines all build on that one assignment, so the device names agree everywhere.
 * Notes adds the kernel option and IRQ-sharing advice from that assignment and the
 * /proc/interrupts owner names. ReplaceBlock puts the marked block of conf lines into the existing
 * file text.
 */
#include "SerialSetup.h"

#include "HexText.h"

#include <algorithm>

namespace SerialSetup {

namespace {

// The addresses the kernel probes, as ttyS0 to ttyS3.
constexpr std::array<std::uint16_t, kKernelDevices> kStandardPorts = {0x3F8, 0x2F8, 0x3E8, 0x2E8};

QString Device(int number)
{
    return QStringLiteral("/dev/ttyS%1").arg(number);
}

} // namespace

QStringList OtherIrqUsers(const QString& irqOwners)
{
    QStringList others;
    const QStringList names = irqOwners.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Example: "ttyS0, acpi" splits into "ttyS0" and " acpi"; trimming drops the space, ttyS0 is
    // skipped as a serial port, and the result is just acpi.
    for (QString name : names) {
        name = name.trimmed();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("ttyS")) &&
            name != QLatin1String("serial"))
            others << name;
    }
    return others;
}

int BaudBase(Clock clock)
{
    return clock == Clock::X8 ? 921600 : 115200;
}

QString ClockName(Clock clock)
{
    return clock == Clock::X8 ? QStringLiteral("X8") : QStringLiteral("X1");
}

std::array<int, PortRules::kPortCount> DeviceNumbers(const PortResources& resources)
{
    std::array<int, PortRules::kPortCount> numbers{};
    std::array<bool, kKernelDevices> taken{};
    // Ports at non-standard addresses are numbered from 4 upward, after the four devices the
    // kernel makes itself.
    int next = kKernelDevices;
    for (int i = 0; i < PortRules::kPortCount; ++i) {
        const auto standard =
            std::find(kStandardPorts.begin(), kStandardPorts.end(), resources.ports[i]);
        // When the address is not standard, k is the end's offset, 4; the && below tests for the
        // end first, so taken is never indexed with it.
        const auto k = standard - kStandardPorts.begin();
        // Example: ports 3F8, 300, 3F8, 2E8 give A ttyS0, B ttyS4, C ttyS5 (3F8 is already taken
        // by A) and D ttyS3.
        if (standard != kStandardPorts.end() && !taken[k]) {
            taken[k] = true;
            numbers[i] = int(k);
        } else {
            numbers[i] = next++;
        }
    }
    return numbers;
}

int NrUartsNeeded(const PortResources& resources)
{
    const auto numbers = DeviceNumbers(resources);
    // This is the highest ttyS number plus one. For 0, 4, 5, 3 that is 6, which is above 4, so 6
    // is returned; four standard ports give at most 3 + 1 = 4, and thus 0.
    const int needed = *std::max_element(numbers.begin(), numbers.end()) + 1;
    return needed > kKernelDevices ? needed : 0;
}

QString CommandOptions(const PortResources& resources, Clock clock)
{
    QStringList ports;
    for (std::uint16_t port : resources.ports)
        ports << UIntToHex(port, 3);
    return QStringLiteral("--ports %1 --irq %2%3")
        .arg(ports.join(QLatin1Char(',')))
        .arg(resources.irq)
        .arg(clock == Clock::X8 ? QStringLiteral(" --clock X8") : QString());
}

QString Arguments(const PortResources& resources, int port, Clock clock)
{
    return QStringLiteral("port 0x%1 irq %2 uart 16550A baud_base %3 autoconfig")
        .arg(UIntToHex(resources.ports[port], 3))
        .arg(PortRules::LinuxIrq(resources.irq))
        .arg(BaudBase(clock));
}

QStringList ConfLines(const PortResources& resources, Clock clock)
{
    const auto numbers = DeviceNumbers(resources);
    QStringList lines;
    for (int i = 0; i < PortRules::kPortCount; ++i)
        lines << Device(numbers[i]) + QLatin1Char(' ') + Arguments(resources, i, clock);
    return lines;
}

QStringList CommandLines(const PortResources& resources, Clock clock)
{
    QStringList lines = ConfLines(resources, clock);
    // The command lines are the conf lines with setserial in front, so the two forms cannot
    // differ.
    for (QString& line : lines)
        line.prepend(QStringLiteral("setserial "));
    return lines;
}

QStringList Notes(const PortResources& resources, const QString& irqOwners)
{
    QStringList notes;
    const int needed = NrUartsNeeded(resources);
    if (needed > 0)
        notes << QStringLiteral("# /dev/ttyS%1 and above need the kernel option 8250.nr_uarts=%2 "
                                "(Debian's kernel")
                     .arg(kKernelDevices)
                     .arg(needed)
              << QStringLiteral("# makes ttyS0 to ttyS3 only): add it to GRUB_CMDLINE_LINUX in "
                                "/etc/default/grub,")
              << QStringLiteral("# run update-grub and start the stack again.");
    const QStringList others = OtherIrqUsers(irqOwners);
    if (!others.isEmpty()) {
        const int irq = PortRules::LinuxIrq(resources.irq);
        // A lone "#" separates the IRQ note from the nr_uarts lines, and only when both are
        // present.
        if (!notes.isEmpty())
            notes << QStringLiteral("#");
        notes << QStringLiteral("# IRQ %1 is also used by %2 (/proc/interrupts).")
                     .arg(irq)
                     .arg(others.join(QStringLiteral(", ")));
        // Whether the shared IRQ matters depends on whether any port lies beyond ttyS3; with every
        // port at ttyS0 to ttyS3 the ports are said to work.
        if (needed > 0)
            notes << QStringLiteral("# ttyS0 to ttyS3 share it, but /dev/ttyS%1 and above "
                                    "cannot be opened")
                         .arg(kKernelDevices)
                  << QStringLiteral("# (\"genirq: Flags mismatch irq %1\" in the kernel log). "
                                    "Give the card")
                         .arg(irq)
                  << QStringLiteral("# another IRQ (write the resources again), or put all four "
                                    "ports at")
                  << QStringLiteral("# 3F8, 2F8, 3E8 and 2E8.");
        else
            notes << QStringLiteral("# ttyS0 to ttyS3 share it with that device; the ports work.");
    }
    return notes;
}

QStringList Lines(const PortResources& resources, Clock clock, const QString& irqOwners)
{
    const auto numbers = DeviceNumbers(resources);
    const int irq = PortRules::LinuxIrq(resources.irq);
    QStringList devices;
    for (int i = 0; i < PortRules::kPortCount; ++i)
        devices << QStringLiteral("%1 ttyS%2").arg(PortRules::PortLetter(i)).arg(numbers[i]);

    QStringList lines;
    lines << QStringLiteral("# QL-4S: port %1; IRQ %2; clock %3.")
                 .arg(devices.join(QStringLiteral(", ")))
                 .arg(irq)
                 .arg(ClockName(clock));
    // This tests the card's number before conversion, so the line appears only for card IRQ 2.
    if (resources.irq == 2)
        lines << QStringLiteral("# The card's IRQ 2 reaches the PC as IRQ 9, the number Linux "
                                "uses.");
    lines << QStringLiteral("#")
          << QStringLiteral("# Lines for /etc/serial.conf (the setserial package applies them at "
                            "every start;")
          << QStringLiteral("# keep these four lines only, as --format serial.conf prints them):");
    lines << ConfLines(resources, clock);
    lines << QStringLiteral("#")
          << QStringLiteral("# The same at once, as root (--format setserial prints these; "
                            "--apply does both):");
    lines << CommandLines(resources, clock);
    const QStringList notes = Notes(resources, irqOwners);
    if (!notes.isEmpty())
        lines << QStringLiteral("#") << notes;
    return lines;
}

QString BlockBegin()
{
    return QStringLiteral("# QL-4S serial card: from here to its end mark, written by "
                          "ql4s-config serial-conf --apply");
}

QString BlockEnd()
{
    return QStringLiteral("# QL-4S serial card: end");
}

QString ReplaceBlock(const QString& conf, const QStringList& confLines)
{
    QStringList lines = conf.split(QLatin1Char('\n'));
    // Splitting text that ends in a newline leaves one empty last item; dropping it here and
    // adding one newline back at the end keeps the file from growing a blank line on each write.
    // Empty text becomes no lines, so the block alone is written.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the final newline
    const QStringList block = QStringList{BlockBegin()} + confLines + QStringList{BlockEnd()};

    // The last begin mark before the first end mark: a lone mark left over
    // above (edited by hand) keeps the administrator's lines below it.
    const qsizetype end = lines.indexOf(BlockEnd());
    // lastIndexOf searches backward from the end mark. Example: a, BEGIN, x, END, b gives end 3
    // and begin 1, so those three lines go and the block takes their place. With no end mark, or
    // no begin mark above it, begin is -1 and the block is appended.
    const qsizetype begin = end < 0 ? -1 : lines.lastIndexOf(BlockBegin(), end);
    if (begin >= 0) {
        lines.remove(begin, end - begin + 1);
        for (qsizetype i = 0; i < block.size(); ++i)
            lines.insert(begin + i, block[i]);
    } else {
        lines << block;
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace SerialSetup
