#pragma once

#include <QList>
#include <QStringList>
#include <QTest>

// Cases of the card's rules shared by the tests of the card library, of the
// command line and of the window, so that the three give the same verdict on
// the same input. Each function adds the columns and rows of one table to the
// current _data() function.
namespace CardCases {

// Control base address text: whether it is hexadecimal, the "Actual:"
// feedback, and the jumpers A4 to A9 that are fitted (closed). The command
// line also takes a "0x" or "0X" before the digits.
inline void AddressJumpers(bool commandLine = false)
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("feedback");
    QTest::addColumn<QStringList>("fitted");
    const QStringList a4to7 = {"A4", "A5", "A6", "A7"};
    const QStringList all = {"A4", "A5", "A6", "A7", "A8", "A9"};
    const QStringList a468 = {"A4", "A6", "A8"};
    QTest::newRow("300") << "300" << true << "" << a4to7;
    QTest::newRow("2A8 decodes as 2A0") << "2A8" << true << "Actual: 2A0" << a468;
    QTest::newRow("lower case counts as upper") << "2a0" << true << "" << a468;
    QTest::newRow("leading zero") << "0300" << true << "" << a4to7;
    QTest::newRow("nine digits with leading zeros") << "000000300" << true << "" << a4to7;
    QTest::newRow("1300 drops bit 12") << "1300" << true << "Actual: 300" << a4to7;
    QTest::newRow("FFFFFFFF decodes as 3F0")
        << "FFFFFFFF" << true << "Actual: 3F0" << QStringList();
    QTest::newRow("8 decodes as 0") << "8" << true << "Actual: 0" << all;
    QTest::newRow("0") << "0" << true << "" << all;
    QTest::newRow("000") << "000" << true << "" << all;
    if (commandLine) {
        QTest::newRow("0x300") << "0x300" << true << "" << a4to7;
        QTest::newRow("0X2a8 decodes as 2A0") << "0X2a8" << true << "Actual: 2A0" << a468;
    }
    for (const char* bad :
         {"", " 300", "300 ", "$300", "0x300", "+300", "3G0", "1FFFFFFFF", "0x", "0x0x300", "x300"})
        if (!commandLine || qstrcmp(bad, "0x300") != 0)
            QTest::addRow("not hexadecimal: \"%s\"", bad)
                << QString::fromLatin1(bad) << false << "" << QStringList();
}

// Port base address texts A to D and an IRQ text as the window lists it ("":
// none chosen): what the check names first ("": all valid), and for valid
// entries the ten register values. The command line also takes a "0x" or
// "0X" before an address, as setserial writes it.
inline void PortChecks(bool commandLine = false)
{
    QTest::addColumn<QStringList>("ports");
    QTest::addColumn<QString>("irq");
    QTest::addColumn<QString>("invalid");
    QTest::addColumn<QList<int>>("registers");
    const QStringList standard = {"3F8", "2F8", "3E8", "2E8"};
    const QString portA = "base address for port A", portB = "base address for port B",
                  portC = "base address for port C", portD = "base address for port D";
    QTest::newRow("standard ports, IRQ 4")
        << standard << "4"
        << "" << QList<int>{0x7F, 0x5F, 0x7D, 0x5D, 0, 0, 0, 0, 4, 0};
    QTest::newRow("IRQ F writes 15") << standard << "F"
                                     << "" << QList<int>{0x7F, 0x5F, 0x7D, 0x5D, 0, 0, 0, 0, 15, 0};
    QTest::newRow("ends of the range, lower case, IRQ A")
        << QStringList{"100", "108", "3f0", "3F8"} << "A"
        << "" << QList<int>{0x20, 0x21, 0x7E, 0x7F, 0, 0, 0, 0, 10, 0};
    QTest::newRow("A: F8 below 100")
        << QStringList{"F8", "2F8", "3E8", "2E8"} << "4" << portA << QList<int>();
    if (commandLine) {
        QTest::newRow("0x and 0X prefixes")
            << QStringList{"0x3F8", "0X2f8", "3E8", "0x2E8"} << "4"
            << "" << QList<int>{0x7F, 0x5F, 0x7D, 0x5D, 0, 0, 0, 0, 4, 0};
        QTest::newRow("A: 0x alone")
            << QStringList{"0x", "2F8", "3E8", "2E8"} << "4" << portA << QList<int>();
    } else {
        QTest::newRow("A: 0x prefix")
            << QStringList{"0x3F8", "2F8", "3E8", "2E8"} << "4" << portA << QList<int>();
    }
    QTest::newRow("B: 3FC not a multiple of 8")
        << QStringList{"3F8", "3FC", "3E8", "2E8"} << "4" << portB << QList<int>();
    QTest::newRow("C: 400 above 3F8")
        << QStringList{"3F8", "2F8", "400", "2E8"} << "4" << portC << QList<int>();
    QTest::newRow("D: still ***") << QStringList{"3F8", "2F8", "3E8", "***"} << "4" << portD
                                  << QList<int>();
    QTest::newRow("B: empty") << QStringList{"3F8", "", "3E8", "2E8"} << "4" << portB
                              << QList<int>();
    QTest::newRow("B and C bad: B named")
        << QStringList{"3F8", "F8", "400", "2E8"} << "4" << portB << QList<int>();
    QTest::newRow("no IRQ") << standard << ""
                            << "IRQ for all ports" << QList<int>();
}

// Port resources and the baud clock: the /etc/serial.conf lines (each is
// also a setserial command) and the 8250.nr_uarts value they need (0: none).
inline void SerialSetup()
{
    QTest::addColumn<QStringList>("ports");
    QTest::addColumn<QString>("irq");
    QTest::addColumn<QString>("clock");
    QTest::addColumn<QStringList>("conf");
    QTest::addColumn<int>("nrUarts");
    const QString x1 = " uart 16550A baud_base 115200 autoconfig";
    QTest::newRow("standard addresses keep ttyS0 to ttyS3")
        << QStringList{"3F8", "2F8", "3E8", "2E8"} << "4"
        << "X1"
        << QStringList{"/dev/ttyS0 port 0x3F8 irq 4" + x1, "/dev/ttyS1 port 0x2F8 irq 4" + x1,
                       "/dev/ttyS2 port 0x3E8 irq 4" + x1, "/dev/ttyS3 port 0x2E8 irq 4" + x1}
        << 0;
    QTest::newRow("standard addresses in another order")
        << QStringList{"2E8", "3E8", "2F8", "3F8"} << "3"
        << "X1"
        << QStringList{"/dev/ttyS3 port 0x2E8 irq 3" + x1, "/dev/ttyS2 port 0x3E8 irq 3" + x1,
                       "/dev/ttyS1 port 0x2F8 irq 3" + x1, "/dev/ttyS0 port 0x3F8 irq 3" + x1}
        << 0;
    QTest::newRow("other addresses from ttyS4 on")
        << QStringList{"300", "308", "310", "318"} << "5"
        << "X1"
        << QStringList{"/dev/ttyS4 port 0x300 irq 5" + x1, "/dev/ttyS5 port 0x308 irq 5" + x1,
                       "/dev/ttyS6 port 0x310 irq 5" + x1, "/dev/ttyS7 port 0x318 irq 5" + x1}
        << 8;
    QTest::newRow("mixed, IRQ B is 11")
        << QStringList{"100", "3F8", "108", "2E8"} << "B"
        << "X1"
        << QStringList{"/dev/ttyS4 port 0x100 irq 11" + x1, "/dev/ttyS0 port 0x3F8 irq 11" + x1,
                       "/dev/ttyS5 port 0x108 irq 11" + x1, "/dev/ttyS3 port 0x2E8 irq 11" + x1}
        << 6;
    const QString x8 = " uart 16550A baud_base 921600 autoconfig";
    QTest::newRow("X8 clock, IRQ 2 is Linux's 9")
        << QStringList{"3F8", "2F8", "3E8", "2E8"} << "2"
        << "X8"
        << QStringList{"/dev/ttyS0 port 0x3F8 irq 9" + x8, "/dev/ttyS1 port 0x2F8 irq 9" + x8,
                       "/dev/ttyS2 port 0x3E8 irq 9" + x8, "/dev/ttyS3 port 0x2E8 irq 9" + x8}
        << 0;
}

// The serial.conf lines of a set-up text, and the nr_uarts it asks for (0:
// none).
inline QStringList ConfLines(const QStringList& lines)
{
    QStringList conf;
    for (const QString& l : lines)
        if (l.startsWith(QLatin1String("/dev/")))
            conf << l;
    return conf;
}

inline int NrUarts(const QStringList& lines)
{
    for (const QString& l : lines) {
        const qsizetype at = l.indexOf(QLatin1String("8250.nr_uarts="));
        if (at >= 0)
            return l.mid(at + 14).section(QLatin1Char(' '), 0, 0).toInt();
    }
    return 0;
}

} // namespace CardCases
