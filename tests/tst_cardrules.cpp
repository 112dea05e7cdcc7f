// The card's rules without a window: the same tables drive the command line's
// and the window's tests.
#include "AddressJumpers.h"
#include "CardCases.h"
#include "PortAccess.h"
#include "PortRecorder.h"
#include "PortRules.h"
#include "RegisterWriter.h"
#include "ResourceConflicts.h"
#include "SerialSetup.h"
#include "WriteSession.h"

#include <QTest>

class TestCardRules : public QObject
{
    Q_OBJECT
private slots:
    void addressJumpers_data();
    void addressJumpers();
    void portChecks_data();
    void portChecks();
    void irqNumbers_data();
    void irqNumbers();
    void writeSequence();
    void writeOutcome_data();
    void writeOutcome();
    void failureLineIsOneLine();
    void writeSession_data();
    void writeSession();
    void serialSetup_data();
    void serialSetup();
    void serialSetupText();
    void serialSetupIrqNote_data();
    void serialSetupIrqNote();
    void serialConfBlock_data();
    void serialConfBlock();
    void conflicts_data();
    void conflicts();
};

// A wrong bit, jumper order or feedback rule would send the user to the
// wrong jumpers; AddressOf must give back the address the card decodes.
void TestCardRules::addressJumpers_data()
{
    CardCases::AddressJumpers();
}

void TestCardRules::addressJumpers()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, feedback);
    QFETCH(QStringList, fitted);
    const AddressJumpers::Reading r = AddressJumpers::Read(text);
    QCOMPARE(r.valid, valid);
    if (!valid)
        return;
    QCOMPARE(r.feedback, feedback);
    QStringList names;
    for (int k = 0; k < AddressJumpers::kCount; ++k)
        if (r.fitted[k])
            names << AddressJumpers::JumperName(k);
    QCOMPARE(names, fitted);
    QCOMPARE(AddressJumpers::AddressOf(r.fitted), r.actual);
}

// The first invalid entry in the order A to D, then the IRQ, is the one
// named; valid entries become exactly these register values.
void TestCardRules::portChecks_data()
{
    CardCases::PortChecks();
}

void TestCardRules::portChecks()
{
    QFETCH(QStringList, ports);
    QFETCH(QString, irq);
    QFETCH(QString, invalid);
    QFETCH(QList<int>, registers);
    PortResources resources;
    QString what;
    QCOMPARE(PortRules::ReadPortResources(ports, irq, resources, what), invalid.isEmpty());
    QCOMPARE(what, invalid);
    if (!invalid.isEmpty())
        return;
    const PortRules::RegisterValues values = PortRules::Registers(resources);
    QCOMPARE(QList<int>(values.begin(), values.end()), registers);
}

// The window lists the IRQs in hexadecimal; a decimal number is the same IRQ,
// and 9, which Linux shows for the card's IRQ 2, is 2. Anything the card
// cannot take must be refused, not truncated.
void TestCardRules::irqNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("irq"); // -1: refused
    QTest::newRow("4") << "4" << 4;
    QTest::newRow("2") << "2" << 2;
    QTest::newRow("A as listed") << "A" << 10;
    QTest::newRow("a in lower case") << "a" << 10;
    QTest::newRow("10 decimal") << "10" << 10;
    QTest::newRow("F") << "F" << 15;
    QTest::newRow("15 decimal") << "15" << 15;
    QTest::newRow("9, Linux's number for 2") << "9" << 2;
    for (const char* bad : {"", "1", "8", "E", "13", "16", "0A", "04", "09", " 4", "0x4", "-4"})
        QTest::addRow("refused: \"%s\"", bad) << QString::fromLatin1(bad) << -1;
}

void TestCardRules::irqNumbers()
{
    QFETCH(QString, text);
    QFETCH(int, irq);
    std::uint8_t value = 0;
    QCOMPARE(PortRules::ReadIrqNumber(text, value), irq >= 0);
    if (irq >= 0)
        QCOMPARE(int(value), irq);
}

// Index then value for each register, a pause after every port write, all
// inside one sequence of the port library: a missing pause lets the card miss
// a byte, a write outside the sequence is refused by the service.
void TestCardRules::writeSequence()
{
    PortRecorder ports;
    QStringList events;
    PortIo().OutPortB = [&](std::uint32_t port, std::uint8_t value) {
        events << QStringLiteral("out %1 %2").arg(port, 0, 16).arg(value);
    };
    PortIo().BeginSequence = [&](std::uint32_t base) {
        events << QStringLiteral("begin %1").arg(base, 0, 16);
        return true;
    };
    PortIo().EndSequence = [&] {
        events << QStringLiteral("end");
        return true;
    };
    PortResources r;
    r.ports = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
    r.irq = 4;
    const auto outcome =
        RegisterWriter::WriteAll(0x3F0, PortRules::Registers(r), [&](std::uint32_t ms) {
            events << QStringLiteral("pause %1").arg(ms);
        });
    QCOMPARE(outcome, RegisterWriter::Outcome::Written);

    QStringList expected{"begin 3f0"};
    const int values[] = {0x7F, 0x5F, 0x7D, 0x5D, 0, 0, 0, 0, 4, 0};
    for (int i = 0; i < 10; ++i)
        expected << QStringLiteral("out 3f1 %1").arg(i + 1) << "pause 10"
                 << QStringLiteral("out 3f2 %1").arg(values[i]) << "pause 10";
    expected << "end";
    QCOMPARE(events, expected);
}

// Only a sequence that began and ended well is written; a caller that stops
// between registers still ends the sequence, so the service lets the card go.
void TestCardRules::writeOutcome_data()
{
    QTest::addColumn<bool>("beginFails");
    QTest::addColumn<bool>("endFails");
    QTest::addColumn<int>("stopAfter"); // registers; 0: never
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("writes");
    QTest::addColumn<int>("ends");
    using O = RegisterWriter::Outcome;
    QTest::newRow("written") << false << false << 0 << int(O::Written) << 20 << 1;
    QTest::newRow("refused at the begin") << true << false << 0 << int(O::NotWritten) << 0 << 0;
    QTest::newRow("a write did not reach the card")
        << false << true << 0 << int(O::NotWritten) << 20 << 1;
    QTest::newRow("stopped after the first register")
        << false << false << 1 << int(O::Abandoned) << 2 << 1;
}

void TestCardRules::writeOutcome()
{
    QFETCH(bool, beginFails);
    QFETCH(bool, endFails);
    QFETCH(int, stopAfter);
    QFETCH(int, outcome);
    QFETCH(int, writes);
    QFETCH(int, ends);
    PortRecorder ports;
    ports.beginFails = beginFails;
    ports.endFails = endFails;
    int registers = 0;
    const auto result = RegisterWriter::WriteAll(
        0x300, PortRules::RegisterValues{},
        [&](std::uint8_t index, std::uint8_t value) {
            ++registers;
            RegisterWriter::Write(0x300, index, value, {});
        },
        [&] { return stopAfter == 0 || registers < stopAfter; });
    QCOMPARE(int(result), outcome);
    QCOMPARE(ports.writes.size(), writes);
    QCOMPARE(ports.ends, ends);
}

// A terminal's error is one line that says why and what to do; the command
// line has no Settings menu to send the user to.
void TestCardRules::failureLineIsOneLine()
{
    PortRecorder ports;
    ports.beginFails = true;
    ports.failStatus = PORT_REFUSED;
    ports.failReason = "ports 0x301 and 0x302 belong to another device (floppy)";
    QVERIFY(!PortIo().BeginSequence(0x300));
    const QString line = RegisterWriter::FailureLine();
    QVERIFY2(!line.contains(QLatin1Char('\n')), qPrintable(line));
    QVERIFY(line.contains(QLatin1String("(floppy).")));
    QVERIFY(line.contains(QLatin1String("--base")));
    QVERIFY(!line.contains(QLatin1String("Settings")));
    QVERIFY(RegisterWriter::FailureText().contains(QLatin1String("Settings | Base Address")));
}

namespace {

// Records what a write session asks and tells, answering as scripted.
struct RecordingFrontEnd : WriteFrontEnd
{
    QStringList events;
    QString refuse;    // "inexact", "in use" or "confirm": answered no
    int stopAfter = 0; // GoOn answers false after this many registers; 0: never
    int registers = 0, pauses = 0;

    void Invalid(const QString& text, const QString& what) override
    {
        events << QStringLiteral("invalid %1: %2").arg(text, what);
    }
    bool InexactBase(std::uint32_t given, std::uint16_t decoded) override
    {
        events << QStringLiteral("inexact %1 as %2").arg(given, 0, 16).arg(decoded, 0, 16);
        return refuse != QLatin1String("inexact");
    }
    bool InUse(const QStringList& conflicts) override
    {
        events << QStringLiteral("in use: ") + conflicts.join(QStringLiteral("; "));
        return refuse != QLatin1String("in use");
    }
    bool Confirm(const PortResources& resources, std::uint16_t base) override
    {
        events
            << QStringLiteral("confirm %1 at %2").arg(resources.ports[0], 0, 16).arg(base, 0, 16);
        return refuse != QLatin1String("confirm");
    }
    void WritingBegins() override { events << QStringLiteral("begins"); }
    void WritingEnds() override { events << QStringLiteral("ends"); }
    void Pause(std::uint32_t ms) override
    {
        QVERIFY(ms >= 10);
        ++pauses;
    }
    bool GoOn() override { return ++registers != stopAfter; }
    void Written() override { events << QStringLiteral("written"); }
    void NotWritten(int status, const QString& reason) override
    {
        events << QStringLiteral("not written %1: %2").arg(status).arg(reason);
    }
};

} // namespace

// The steps of a write in their order, each front end's answer obeyed: a
// check, a base the jumpers cannot set or resources in use that are refused
// write nothing; the writes go to the address the card decodes; a write that
// does not reach the card is reported with the library's reason, and the
// count says how many did.
void TestCardRules::writeSession_data()
{
    QTest::addColumn<quint32>("base");
    QTest::addColumn<QStringList>("ports");
    QTest::addColumn<QString>("irq");
    QTest::addColumn<QString>("refuse");
    QTest::addColumn<QString>("failure"); // "begin", "write N" (N writes reach), "stop N"
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("writes"); // that reached the card
    using O = WriteSession::Outcome;
    const QStringList standard = {"3F8", "2F8", "3E8", "2E8"};
    const QStringList written = {"confirm 3f8 at 300", "begins", "ends", "written"};
    QTest::newRow("written") << 0x300u << standard << "4"
                             << ""
                             << "" << written << int(O::Written) << 20;
    QTest::newRow("port C invalid, named with its text")
        << 0x300u << QStringList{"3F8", "2F8", "3FC", "2E8"} << "4"
        << ""
        << "" << QStringList{"invalid 3FC: base address for port C"} << int(O::Invalid) << 0;
    QTest::newRow("no IRQ") << 0x300u << standard << "*"
                            << ""
                            << "" << QStringList{"invalid *: IRQ for all ports"} << int(O::Invalid)
                            << 0;
    QTest::newRow("base the jumpers cannot set, refused")
        << 0x305u << standard << "4"
        << "inexact"
        << "" << QStringList{"inexact 305 as 300"} << int(O::InexactBase) << 0;
    QTest::newRow("base the jumpers cannot set, accepted: written where the card decodes")
        << 0x1300u << standard << "4"
        << ""
        << "" << (QStringList{"inexact 1300 as 300"} + written) << int(O::Written) << 20;
    QTest::newRow("IRQ in use, refused")
        << 0x300u << standard << "5"
        << "in use"
        << "" << QStringList{"in use: IRQ 5: lp0"} << int(O::InUse) << 0;
    QTest::newRow("two ports at one address, accepted")
        << 0x300u << QStringList{"3F8", "2F8", "3F8", "2E8"} << "4"
        << ""
        << "" << (QStringList{"in use: ports A and C: both at 3F8"} + written) << int(O::Written)
        << 20;
    QTest::newRow("question answered no")
        << 0x300u << standard << "4"
        << "confirm"
        << "" << QStringList{"confirm 3f8 at 300"} << int(O::NotConfirmed) << 0;
    QTest::newRow("sequence refused")
        << 0x300u << standard << "4"
        << ""
        << "begin"
        << QStringList{"confirm 3f8 at 300", "begins", "ends", "not written 4: base taken"}
        << int(O::NotWritten) << 0;
    QTest::newRow("the eighth write did not reach the card")
        << 0x300u << standard << "4"
        << ""
        << "write 7"
        << QStringList{"confirm 3f8 at 300", "begins", "ends", "not written 4: base taken"}
        << int(O::NotWritten) << 7;
    QTest::newRow("stopped after three registers: nothing reported")
        << 0x300u << standard << "4"
        << ""
        << "stop 3" << QStringList{"confirm 3f8 at 300", "begins", "ends"} << int(O::Abandoned)
        << 6;
}

void TestCardRules::writeSession()
{
    QFETCH(quint32, base);
    QFETCH(QStringList, ports);
    QFETCH(QString, irq);
    QFETCH(QString, refuse);
    QFETCH(QString, failure);
    QFETCH(QStringList, events);
    QFETCH(int, outcome);
    QFETCH(int, writes);
    PortRecorder recorder;
    recorder.irqOwners = {{5, "lp0"}};
    recorder.failStatus = PORT_REFUSED;
    recorder.failReason = "base taken";
    recorder.beginFails = failure == QLatin1String("begin");
    if (failure.startsWith(QLatin1String("write ")))
        recorder.reachingWrites = failure.mid(6).toInt();
    RecordingFrontEnd frontEnd;
    frontEnd.refuse = refuse;
    if (failure.startsWith(QLatin1String("stop ")))
        frontEnd.stopAfter = failure.mid(5).toInt();

    WriteSession session(frontEnd);
    const auto result = session.Run({base, ports, irq});
    QCOMPARE(frontEnd.events, events);
    QCOMPARE(int(result), outcome);
    QCOMPARE(session.WritesReached(), writes);
    QCOMPARE(frontEnd.pauses, recorder.writes.size());
    const bool sequence = events.contains(QStringLiteral("begins"));
    QCOMPARE(recorder.begins, sequence ? QList<std::uint32_t>{0x300} : QList<std::uint32_t>());
    QCOMPARE(recorder.ends, sequence && failure != QLatin1String("begin") ? 1 : 0);
    if (!recorder.writes.isEmpty())
        QCOMPARE(recorder.writes.first(), qMakePair(std::uint32_t(0x301), std::uint8_t(1)));
}

// The device each port becomes, its setserial arguments and the kernel
// option for devices beyond ttyS3.
void TestCardRules::serialSetup_data()
{
    CardCases::SerialSetup();
}

void TestCardRules::serialSetup()
{
    QFETCH(QStringList, ports);
    QFETCH(QString, irq);
    QFETCH(QString, clock);
    QFETCH(QStringList, conf);
    QFETCH(int, nrUarts);
    PortResources r;
    QString invalid;
    QVERIFY(PortRules::ReadPortResources(ports, irq, r, invalid));
    const QStringList lines =
        SerialSetup::Lines(r, clock == "X8" ? SerialSetup::Clock::X8 : SerialSetup::Clock::X1);
    QCOMPARE(CardCases::ConfLines(lines), conf);
    QStringList commands;
    for (const QString& l : lines)
        if (l.startsWith(QLatin1String("setserial ")))
            commands << l.mid(10);
    QCOMPARE(commands, conf);
    QCOMPARE(CardCases::NrUarts(lines), nrUarts);
    QCOMPARE(
        SerialSetup::ConfLines(r, clock == "X8" ? SerialSetup::Clock::X8 : SerialSetup::Clock::X1),
        conf);
    // Every other line is a comment.
    for (const QString& l : lines)
        QVERIFY2(l.startsWith('#') || conf.contains(l) || commands.contains(l.mid(10)),
                 qPrintable(l));
}

// The whole text as the user reads and copies it.
void TestCardRules::serialSetupText()
{
    PortResources r;
    r.ports = {0x300, 0x3F8, 0x308, 0x2E8};
    r.irq = 2;
    QCOMPARE(
        SerialSetup::Lines(r, SerialSetup::Clock::X1, "acpi").join('\n'),
        QStringLiteral("# QL-4S: port A ttyS4, B ttyS0, C ttyS5, D ttyS3; IRQ 9; clock X1.\n"
                       "# The card's IRQ 2 reaches the PC as IRQ 9, the number Linux uses.\n"
                       "#\n"
                       "# Lines for /etc/serial.conf (the setserial package applies them at every "
                       "start;\n"
                       "# keep these four lines only, as --format serial.conf prints them):\n"
                       "/dev/ttyS4 port 0x300 irq 9 uart 16550A baud_base 115200 autoconfig\n"
                       "/dev/ttyS0 port 0x3F8 irq 9 uart 16550A baud_base 115200 autoconfig\n"
                       "/dev/ttyS5 port 0x308 irq 9 uart 16550A baud_base 115200 autoconfig\n"
                       "/dev/ttyS3 port 0x2E8 irq 9 uart 16550A baud_base 115200 autoconfig\n"
                       "#\n"
                       "# The same at once, as root (--format setserial prints these; --apply "
                       "does both):\n"
                       "setserial /dev/ttyS4 port 0x300 irq 9 uart 16550A baud_base 115200 "
                       "autoconfig\n"
                       "setserial /dev/ttyS0 port 0x3F8 irq 9 uart 16550A baud_base 115200 "
                       "autoconfig\n"
                       "setserial /dev/ttyS5 port 0x308 irq 9 uart 16550A baud_base 115200 "
                       "autoconfig\n"
                       "setserial /dev/ttyS3 port 0x2E8 irq 9 uart 16550A baud_base 115200 "
                       "autoconfig\n"
                       "#\n"
                       "# /dev/ttyS4 and above need the kernel option 8250.nr_uarts=6 (Debian's "
                       "kernel\n"
                       "# makes ttyS0 to ttyS3 only): add it to GRUB_CMDLINE_LINUX in "
                       "/etc/default/grub,\n"
                       "# run update-grub and start the stack again.\n"
                       "#\n"
                       "# IRQ 9 is also used by acpi (/proc/interrupts).\n"
                       "# ttyS0 to ttyS3 share it, but /dev/ttyS4 and above cannot be opened\n"
                       "# (\"genirq: Flags mismatch irq 9\" in the kernel log). Give the card\n"
                       "# another IRQ (write the resources again), or put all four ports at\n"
                       "# 3F8, 2F8, 3E8 and 2E8."));
}

// Another user of the IRQ matters to ttyS4 and above only; the serial ports
// that share it are no other user.
void TestCardRules::serialSetupIrqNote_data()
{
    QTest::addColumn<QStringList>("ports");
    QTest::addColumn<QString>("owners");
    QTest::addColumn<QString>("says"); // empty: no note on the IRQ
    const QStringList beyond = {"300", "308", "3F8", "2F8"};
    const QStringList standard = {"3F8", "2F8", "3E8", "2E8"};
    QTest::newRow("acpi, ttyS4 and above") << beyond << "acpi"
                                           << "cannot be opened";
    QTest::newRow("acpi among serial ports") << beyond << "ttyS0, acpi"
                                             << "cannot be opened";
    QTest::newRow("acpi, standard addresses only") << standard << "acpi"
                                                   << "share it";
    QTest::newRow("serial ports only") << beyond << "ttyS0, ttyS1"
                                       << "";
    QTest::newRow("nobody") << beyond << ""
                            << "";
}

void TestCardRules::serialSetupIrqNote()
{
    QFETCH(QStringList, ports);
    QFETCH(QString, owners);
    QFETCH(QString, says);
    PortResources r;
    QString invalid;
    QVERIFY(PortRules::ReadPortResources(ports, "2", r, invalid));
    const QString notes = SerialSetup::Notes(r, owners).join('\n');
    QCOMPARE(notes.contains("IRQ 9 is also used by acpi"), !says.isEmpty());
    if (!says.isEmpty())
        QVERIFY2(notes.contains(says), qPrintable(notes));
}

// The card's block in /etc/serial.conf replaces its own earlier block only;
// every other line stays where it was.
void TestCardRules::serialConfBlock_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    const QString b = SerialSetup::BlockBegin() + '\n';
    const QString e = SerialSetup::BlockEnd() + '\n';
    QTest::newRow("no file yet") << "" << b + "NEW\n" + e;
    QTest::newRow("other lines kept, block added at the end")
        << "# mine\n/dev/ttyS2 port 0x3E8 irq 4\n"
        << "# mine\n/dev/ttyS2 port 0x3E8 irq 4\n" + b + "NEW\n" + e;
    QTest::newRow("no final newline") << "/dev/ttyS2 irq 4"
                                      << "/dev/ttyS2 irq 4\n" + b + "NEW\n" + e;
    QTest::newRow("earlier block replaced in place")
        << "# top\n" + b + "OLD1\nOLD2\n" + e + "# bottom\n"
        << "# top\n" + b + "NEW\n" + e + "# bottom\n";
    QTest::newRow("a lone begin mark keeps the lines below it") << b + "# mine\n"
                                                                << b + "# mine\n" + b + "NEW\n" + e;
    QTest::newRow("a lone begin mark above a block")
        << b + "# mine\n" + b + "OLD\n" + e << b + "# mine\n" + b + "NEW\n" + e;
}

void TestCardRules::serialConfBlock()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QCOMPARE(SerialSetup::ReplaceBlock(before, {"NEW"}), after);
    // Applying twice leaves one block.
    QCOMPARE(SerialSetup::ReplaceBlock(after, {"NEW"}), after);
}

// A port's 8 addresses overlapping another device's range, the IRQ the
// kernel gives to a device (IRQ 2 looked up as 9), and two of the card's
// ports at one address are named; nothing else.
void TestCardRules::conflicts_data()
{
    QTest::addColumn<QList<int>>("ports");
    QTest::addColumn<int>("irq");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("nothing taken") << QList<int>{0x300, 0x308, 0x310, 0x318} << 5 << QStringList();
    QTest::newRow("one address of a port's range")
        << QList<int>{0x3F0, 0x308, 0x310, 0x318} << 5 << QStringList{"port A (3F0-3F7): floppy"};
    QTest::newRow("ranges and the IRQ")
        << QList<int>{0x300, 0x2F8, 0x310, 0x378} << 4
        << QStringList{"port B (2F8-2FF): serial", "port D (378-37F): parport0", "IRQ 4: ttyS0"};
    QTest::newRow("IRQ 2 arrives as 9")
        << QList<int>{0x300, 0x308, 0x310, 0x318} << 2 << QStringList{"IRQ 9: acpi"};
    QTest::newRow("two ports at one address")
        << QList<int>{0x300, 0x308, 0x300, 0x318} << 5 << QStringList{"ports A and C: both at 300"};
}

void TestCardRules::conflicts()
{
    QFETCH(QList<int>, ports);
    QFETCH(int, irq);
    QFETCH(QStringList, expected);
    PortRecorder recorder;
    recorder.portOwners = {
        {{0x2F8, 0x2FF}, "serial"}, {{0x378, 0x37A}, "parport0"}, {{0x3F7, 0x3F7}, "floppy"}};
    recorder.irqOwners = {{4, "ttyS0"}, {9, "acpi"}, {2, "cascade"}};
    PortResources r;
    for (int i = 0; i < 4; ++i)
        r.ports[i] = std::uint16_t(ports[i]);
    r.irq = std::uint8_t(irq);
    const QStringList found = ResourceConflicts::Find(r);
    QCOMPARE(found, expected);
    if (!found.isEmpty())
        for (const QString& c : found)
            QVERIFY(ResourceConflicts::WarningText(found).contains(c));
}

QTEST_APPLESS_MAIN(TestCardRules)
#include "tst_cardrules.moc"
