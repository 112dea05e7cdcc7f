#include "DODED32.h"

#include <QFile>
#include <QProcess>
#include <QTest>

// The port library against the port service, in the service's dry-run build
// (port I/O goes to a trace file, the kernel's port list is a fixture): the
// library must report what did not reach the card, and a refused request
// must reach no port.
class TestPortService : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void probe();
    void sequence();
    void refusedBase_data();
    void refusedBase();
    void refusedWrite_data();
    void refusedWrite();
    void rawRequestsNeverReachAPort_data();
    void rawRequestsNeverReachAPort();
    void twoProgramsNeverInterleave();
    void notRunByHand();
    void rangeOwners();

private:
    static QByteArray trace();
};

namespace {
const QString kTrace = QStringLiteral(QL4S_DRY_TRACE);
const QString kTool = QStringLiteral(QL4S_PORTIO_TOOL);
const QString kService = QStringLiteral(QL4S_DRY_SERVICE);

QByteArray sequenceTrace(unsigned base, const QList<int>& values)
{
    QByteArray t;
    for (int i = 0; i < values.size(); ++i)
        t += QString::asprintf("out %04X %02X\nout %04X %02X\n", base + 1, i + 1, base + 2,
                               values[i])
                 .toLatin1();
    return t;
}

const QList<int> kRegisters = {0x7F, 0x5F, 0x7D, 0x5D, 0, 0, 0, 0, 4, 0};
} // namespace

QByteArray TestPortService::trace()
{
    QFile f(kTrace);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestPortService::init()
{
    QFile::remove(kTrace);
}

void TestPortService::cleanup()
{
    if (PortStatus() == PORT_OK && QByteArray(PortLastError()).isEmpty())
        return;
    EndPortSequence(); // leaves no sequence running for the next test
}

void TestPortService::probe()
{
    QCOMPARE(InPortB(0x61), 0xFFu);
    QCOMPARE(PortStatus(), int(PORT_OK));
    QCOMPARE(InPortB(0x70), 0xAA55u); // nothing the program needs
    QCOMPARE(PortStatus(), int(PORT_REFUSED));
    QCOMPARE(trace(), QByteArray("in 0061 00FF\n"));
}

void TestPortService::sequence()
{
    QCOMPARE(BeginPortSequence(0x300), 0);
    for (int i = 0; i < kRegisters.size(); ++i) {
        OutPortB(0x301, std::uint8_t(i + 1));
        OutPortB(0x302, std::uint8_t(kRegisters[i]));
    }
    QCOMPARE(EndPortSequence(), 0);
    QCOMPARE(PortLastError(), "");
    QCOMPARE(trace(), sequenceTrace(0x300, kRegisters));
}

void TestPortService::refusedBase_data()
{
    QTest::addColumn<unsigned>("base");
    QTest::addColumn<QString>("reason");
    QTest::newRow("floppy at 3F2") << 0x3F0u << "(floppy)";
    QTest::newRow("RTC, on the system board") << 0x070u << "system board";
    QTest::newRow("IDE controller") << 0x170u << "(ata_piix)";
    QTest::newRow("not a jumper step") << 0x2A8u << "multiple of 0x10";
    QTest::newRow("above 16 bits") << 0x10300u << "does not exist";
}

void TestPortService::refusedBase()
{
    QFETCH(unsigned, base);
    QFETCH(QString, reason);
    QCOMPARE(BeginPortSequence(base), -1);
    QCOMPARE(PortStatus(), int(PORT_REFUSED));
    QVERIFY2(QString::fromLocal8Bit(PortLastError()).contains(reason), PortLastError());
    OutPortB(base + 1, 1); // outside a sequence: refused as well
    QCOMPARE(trace(), QByteArray());
}

// A refused write fails the sequence, and the writes after it are not sent.
void TestPortService::refusedWrite_data()
{
    QTest::addColumn<unsigned>("port");
    QTest::addColumn<unsigned>("value");
    QTest::newRow("PCI configuration address") << 0xCF8u << 0x80u;
    QTest::newRow("RTC index") << 0x70u << 0x0Fu;
    QTest::newRow("index 11") << 0x301u << 11u;
    QTest::newRow("data before index") << 0x302u << 0x55u;
}

void TestPortService::refusedWrite()
{
    QFETCH(unsigned, port);
    QFETCH(unsigned, value);
    QCOMPARE(BeginPortSequence(0x300), 0);
    OutPortB(port, std::uint8_t(value));
    OutPortB(0x301, 1);
    OutPortB(0x302, 0x7F);
    QCOMPARE(EndPortSequence(), -1);
    QCOMPARE(PortStatus(), int(PORT_REFUSED));
    QVERIFY(*PortLastError());
    QCOMPARE(trace(), QByteArray());
}

// Requests the library never sends, sent straight to the service.
void TestPortService::rawRequestsNeverReachAPort_data()
{
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QByteArray>("replies");
    QTest::newRow("write without a sequence") << QStringList{"O 301 1"} << QByteArray("1 00");
    QTest::newRow("write to CF8 in a sequence")
        << QStringList{"B 300", "O CF8 80"} << QByteArray("0 00\n1 00");
    QTest::newRow("second begin") << QStringList{"B 300", "B 310"} << QByteArray("0 00\n1 00");
    QTest::newRow("unknown request") << QStringList{"X 301 1"} << QByteArray("4 00");
}

void TestPortService::rawRequestsNeverReachAPort()
{
    QFETCH(QStringList, requests);
    QFETCH(QByteArray, replies);
    QProcess p;
    p.start(kTool, QStringList{"raw", "--service", kService} + requests);
    QVERIFY(p.waitForFinished(10000));
    QByteArray got;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
        if (!line.isEmpty())
            got += (got.isEmpty() ? "" : "\n") + line.left(4);
    QCOMPARE(got, replies);
    QCOMPARE(trace(), QByteArray());
}

// Two programs writing at once: each sequence must reach the card whole, one
// after the other, never with one's index and data writes between the other's.
void TestPortService::twoProgramsNeverInterleave()
{
    const QStringList a = {"write", "300", "7F", "5F", "7D", "5D", "0", "0", "0", "0", "4", "0"};
    const QStringList b = {"write", "300", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A"};
    QProcess first, second;
    first.start(kTool, a);
    second.start(kTool, b);
    QVERIFY(first.waitForFinished(20000) && second.waitForFinished(20000));
    QCOMPARE(first.exitCode(), 0);
    QCOMPARE(second.exitCode(), 0);
    const QByteArray sa = sequenceTrace(0x300, kRegisters);
    const QByteArray sb = sequenceTrace(0x300, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    const QByteArray t = trace();
    QVERIFY2(t == sa + sb || t == sb + sa, t.constData());
}

// Started by hand (standard input not the library's socket) the service
// explains itself and ends, without touching a port.
void TestPortService::notRunByHand()
{
    QProcess p;
    p.start(kService, {});
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(5000));
    QCOMPARE(p.exitCode(), 2);
    QVERIFY(p.readAllStandardError().contains("not run by hand"));
    QCOMPARE(trace(), QByteArray());
}

// The service names the device of a port range from the kernel's list
// without touching a port.
void TestPortService::rangeOwners()
{
    QCOMPARE(QByteArray(PortRangeOwner(0x3F8, 0x3FF)), QByteArray("serial"));
    QCOMPARE(QByteArray(PortRangeOwner(0x2E8, 0x2FF)), QByteArray("serial"));
    QVERIFY(!PortRangeOwner(0x300, 0x307));
    QCOMPARE(trace(), QByteArray());
}

QTEST_GUILESS_MAIN(TestPortService)
#include "tst_portservice.moc"
