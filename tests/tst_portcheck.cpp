// The check of the card's ports against a made-up sysfs and /dev: which
// device has each address, the diagnosis and what to do for each fault, and
// that a port another program holds is left alone. The loopback itself needs
// a UART; the vm tests run it on a real kernel.
#include "PortCheck.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

struct Uart
{
    QString device;
    int port, irq, type, uartclk;
};

// sys/ttySN with the facts, and dev/ttySN as plain files.
class Machine
{
public:
    Machine() { QVERIFY(dir.isValid()); }

    void add(const Uart& u, bool withDev = true)
    {
        const QString sys = dir.filePath("sys/" + u.device);
        QDir().mkpath(sys);
        write(sys + "/port",
              QStringLiteral("0x%1").arg(u.port, 0, 16).toUpper().replace("0X", "0x"));
        write(sys + "/irq", QString::number(u.irq));
        write(sys + "/type", QString::number(u.type));
        write(sys + "/uartclk", QString::number(u.uartclk));
        QDir().mkpath(dir.filePath("dev"));
        if (withDev)
            write(dev(u.device), QString());
    }

    QString dev(const QString& device) const { return dir.filePath("dev/" + device); }

    static void write(const QString& path, const QString& text)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text.toLatin1() + "\n");
    }

    PortCheck::Request request(bool loopback = false) const
    {
        PortCheck::Request r;
        r.resources.ports = {0x300, 0x308, 0x3F8, 0x2F8};
        r.resources.irq = 5;
        r.loopback = loopback;
        r.sysClass = dir.filePath("sys");
        r.dev = dir.filePath("dev");
        r.lockDir = dir.filePath("lock");
        QDir().mkpath(r.lockDir);
        return r;
    }

    // Ports B to D as they should be.
    void addGoodBToD()
    {
        add({"ttyS5", 0x308, 5, 4, 1843200});
        add({"ttyS0", 0x3F8, 5, 4, 1843200});
        add({"ttyS1", 0x2F8, 5, 4, 1843200});
    }

    QTemporaryDir dir;
};

} // namespace

class TestPortCheck : public QObject
{
    Q_OBJECT

private slots:
    void kernelFacts_data();
    void kernelFacts();
    void loopbackLeavesHeldPortsAlone_data();
    void loopbackLeavesHeldPortsAlone();
    void loopbackOnNoSerialPort();
    void resultLines();
};

// Each fault the kernel's facts show, on port A (0x300, ttyS4), with what to
// do; the other three ports stay fine, so a fault cannot leak to them.
void TestPortCheck::kernelFacts_data()
{
    QTest::addColumn<QString>("device"); // where 0x300 is; empty: nowhere
    QTest::addColumn<bool>("ttyS4");     // ttyS4 exists
    QTest::addColumn<int>("irq");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("uartclk");
    QTest::addColumn<QString>("says"); // empty: fine
    const int x1 = 1843200;
    QTest::newRow("fine") << "ttyS4" << true << 5 << 4 << x1 << "";
    QTest::newRow("set on another device") << "ttyS6" << true << 5 << 4 << x1 << "";
    QTest::newRow("not set up")
        << "" << true << 5 << 4 << x1
        << "no serial device is set to 0x300: apply the set-up: sudo ql4s-config serial-conf "
           "--ports 300,308,3F8,2F8 --irq 5 --apply";
    QTest::newRow("without nr_uarts")
        << "" << false << 5 << 4 << x1
        << "ttyS4 does not exist: add 8250.nr_uarts=6 to GRUB_CMDLINE_LINUX";
    QTest::newRow("no UART at the address")
        << "ttyS4" << true << 5 << 0 << x1
        << "no UART answers at 0x300: remove the DF jumper, restart the stack, and write the "
           "resources again if that does not help";
    QTest::newRow("another IRQ")
        << "ttyS4" << true << 7 << 4 << x1
        << "ttyS4 is set to IRQ 7, the card's is 5: apply the set-up again";
    QTest::newRow("X8 baud base, X1 given")
        << "ttyS4" << true << 5 << 4 << 8 * x1
        << "ttyS4 has the baud base 921600, the clock X1 gives 115200";
}

void TestPortCheck::kernelFacts()
{
    QFETCH(QString, device);
    QFETCH(bool, ttyS4);
    QFETCH(int, irq);
    QFETCH(int, type);
    QFETCH(int, uartclk);
    QFETCH(QString, says);
    Machine m;
    m.addGoodBToD();
    if (ttyS4 && device != "ttyS4")
        m.add({"ttyS4", 0, 4, 0, 1843200});
    if (!device.isEmpty())
        m.add({device, 0x300, irq, type, uartclk});

    const QList<PortCheck::PortResult> results = PortCheck::Run(m.request());
    QCOMPARE(results.size(), 4);
    const PortCheck::PortResult& a = results[0];
    QCOMPARE(a.device, device);
    QVERIFY2(a.problem.contains(says), qPrintable(a.problem));
    QCOMPARE(a.fine, says.isEmpty());
    QCOMPARE(a.problem.isEmpty(), says.isEmpty());
    QCOMPARE(PortCheck::AllFine(results), says.isEmpty());
    for (int i = 1; i < 4; ++i)
        QVERIFY2(results[i].fine, qPrintable(PortCheck::ResultLine(results[i])));
    QCOMPARE(results[2].device, QStringLiteral("ttyS0"));
}

// A port another program has open is not opened at all: not fine, no
// problem claimed, and the note says who holds it. A lock file of a process
// that has ended holds nothing.
void TestPortCheck::loopbackLeavesHeldPortsAlone_data()
{
    QTest::addColumn<QString>("holder"); // process, lock, stale lock
    QTest::addColumn<QString>("says");   // in the note; empty: the port was opened
    QTest::newRow("open in another process") << "process"
                                             << "in use by process";
    QTest::newRow("UUCP lock file of a running process") << "lock"
                                                         << "lock file";
    QTest::newRow("lock file of an ended process") << "stale"
                                                   << "";
}

void TestPortCheck::loopbackLeavesHeldPortsAlone()
{
    QFETCH(QString, holder);
    QFETCH(QString, says);
    Machine m;
    m.addGoodBToD();
    m.add({"ttyS4", 0x300, 5, 4, 1843200});
    const PortCheck::Request request = m.request(true);
    QProcess sleeper;
    if (holder == "process") {
        sleeper.setStandardInputFile(m.dev("ttyS4"));
        sleeper.start("sleep", {"60"});
        QVERIFY(sleeper.waitForStarted());
    } else {
        // A process id that has ended: a child that was waited for.
        QProcess done;
        done.start("true");
        QVERIFY(done.waitForFinished());
        const qint64 pid = holder == "lock" ? getpid() : done.processId();
        Machine::write(request.lockDir + "/LCK..ttyS4", QStringLiteral("%1").arg(pid, 10));
    }

    const PortCheck::PortResult a = PortCheck::Run(request)[0];
    sleeper.kill();
    sleeper.waitForFinished();
    QVERIFY(!a.fine);
    if (says.isEmpty()) {
        // Opened: the plain file is no serial port.
        QVERIFY2(a.problem.contains("not a serial port"), qPrintable(a.problem));
    } else {
        QVERIFY2(a.problem.isEmpty(), qPrintable(a.problem));
        QVERIFY2(a.note.contains("ttyS4 not looped back: ") && a.note.contains(says),
                 qPrintable(a.note));
        QVERIFY(!a.loopback.run);
    }
}

// A device that is no serial port, or missing from /dev, is reported as such
// and nothing is written to it.
void TestPortCheck::loopbackOnNoSerialPort()
{
    Machine m;
    m.addGoodBToD();
    m.add({"ttyS4", 0x300, 5, 4, 1843200});
    m.add({"ttyS6", 0x308, 5, 4, 1843200}, false);
    QDir(m.dir.filePath("sys")).rename("ttyS5", "ttyS9"); // B now has ttyS6 only
    const QList<PortCheck::PortResult> results = PortCheck::Run(m.request(true));
    QVERIFY2(results[0].problem.contains("is not a serial port"), qPrintable(results[0].problem));
    QCOMPARE(QFileInfo(m.dev("ttyS4")).size(), 1); // the fixture's newline only
    QVERIFY2(results[1].problem.contains("ttyS6 does not exist"), qPrintable(results[1].problem));
}

// The line per port names the port, its address and device, then either the
// facts or the problem.
void TestPortCheck::resultLines()
{
    PortCheck::PortResult r;
    r.port = 1;
    r.address = 0x308;
    r.device = "ttyS5";
    r.irq = 5;
    r.type = 4;
    r.baudBase = 115200;
    r.fine = true;
    r.loopback = {true, 64, 64, true, 64, 64, 0};
    QCOMPARE(PortCheck::ResultLine(r),
             QStringLiteral("B 0x308 ttyS5: fine (IRQ 5, 16550A, baud base 115200; loopback 64 "
                            "of 64 bytes, 64 sent and 64 received by interrupt)"));
    r.fine = false;
    r.problem = "IRQ 5 never fired";
    QCOMPARE(PortCheck::ResultLine(r), QStringLiteral("B 0x308 ttyS5: IRQ 5 never fired"));
}

QTEST_GUILESS_MAIN(TestPortCheck)
#include "tst_portcheck.moc"
