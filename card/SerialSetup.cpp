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

int BaudBase(Clock clock)
{
    return clock == Clock::X8 ? 921600 : 115200;
}

std::array<int, PortRules::kPortCount> DeviceNumbers(const PortResources& resources)
{
    std::array<int, PortRules::kPortCount> numbers{};
    std::array<bool, kKernelDevices> taken{};
    int next = kKernelDevices;
    for (int i = 0; i < PortRules::kPortCount; ++i) {
        const auto standard =
            std::find(kStandardPorts.begin(), kStandardPorts.end(), resources.ports[i]);
        const auto k = standard - kStandardPorts.begin();
        if (standard != kStandardPorts.end() && !taken[k]) {
            taken[k] = true;
            numbers[i] = int(k);
        } else {
            numbers[i] = next++;
        }
    }
    return numbers;
}

QString Arguments(const PortResources& resources, int port, Clock clock)
{
    return QStringLiteral("port 0x%1 irq %2 uart 16550A baud_base %3")
        .arg(UIntToHex(resources.ports[port], 3))
        .arg(PortRules::LinuxIrq(resources.irq))
        .arg(BaudBase(clock));
}

QStringList Lines(const PortResources& resources, Clock clock)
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
                 .arg(clock == Clock::X8 ? QStringLiteral("X8") : QStringLiteral("X1"));
    if (resources.irq == 2)
        lines << QStringLiteral("# The card's IRQ 2 reaches the PC as IRQ 9, the number Linux "
                                "uses.");
    lines << QStringLiteral("#")
          << QStringLiteral("# Lines for /etc/serial.conf (the setserial package applies them at "
                            "every start):");
    for (int i = 0; i < PortRules::kPortCount; ++i)
        lines << Device(numbers[i]) + QLatin1Char(' ') + Arguments(resources, i, clock);
    lines << QStringLiteral("#") << QStringLiteral("# The same at once, as root:");
    for (int i = 0; i < PortRules::kPortCount; ++i)
        lines << QStringLiteral("setserial ") + Device(numbers[i]) + QLatin1Char(' ') +
                     Arguments(resources, i, clock);

    const int needed = *std::max_element(numbers.begin(), numbers.end()) + 1;
    if (needed > kKernelDevices)
        lines << QStringLiteral("#")
              << QStringLiteral("# /dev/ttyS%1 and above need the kernel option 8250.nr_uarts=%2 "
                                "(Debian's kernel")
                     .arg(kKernelDevices)
                     .arg(needed)
              << QStringLiteral("# makes ttyS0 to ttyS3 only): add it to GRUB_CMDLINE_LINUX in "
                                "/etc/default/grub,")
              << QStringLiteral("# run update-grub and start the stack again.");
    return lines;
}

} // namespace SerialSetup
