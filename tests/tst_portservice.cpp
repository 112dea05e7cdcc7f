#include "DODED32.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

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
    void failsClosed_data();
    void failsClosed();
    void ownerUnknownIsNotNobody();
    void silentClientLosesItsSequence();
    void stoppedServiceIsEnded();
    void allowList_data();
    void allowList();
    void exportsOnlyItsInterface();

private:
    static QByteArray trace();
    static QByteArray rawReplies(const QStringList& arguments);
};

namespace {
const QString kTrace = QStringLiteral(QL4S_DRY_TRACE);
const QString kTool = QStringLiteral(QL4S_PORTIO_TOOL);
const QString kService = QStringLiteral(QL4S_DRY_SERVICE);
const QString kLock = QStringLiteral(QL4S_DRY_LOCK);

// Whether no sequence holds the service's lock.
bool lockFree()
{
    const int fd = open(QL4S_DRY_LOCK, O_RDONLY | O_CLOEXEC);
    const bool free = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0)
        close(fd);
    return free;
}

// The process id of this process's port service, or -1.
pid_t ownService()
{
    const QString self = QString::number(getpid());
    const auto entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        QFile status(QStringLiteral("/proc/%1/status").arg(entry));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = status.readAll();
        if (text.contains("\nPPid:\t" + self.toLatin1() + "\n") &&
            text.startsWith("Name:\tql4s-portd"))
            return entry.toInt();
    }
    return -1;
}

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

// Emptied, not removed: a running service keeps its trace file open.
void TestPortService::init()
{
    QFile(kTrace).open(QIODevice::WriteOnly | QIODevice::Truncate);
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
    QTest::newRow("plug-and-play device without a driver") << 0x1F0u << "PNP0600";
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
    // Not one 8-byte message: never cut to its first 8 bytes and carried out.
    QTest::newRow("12-byte begin, then a write")
        << QStringList{"B 300 0 C", "O 301 1"} << QByteArray("4 00\n1 00");
    QTest::newRow("9-byte begin") << QStringList{"B 300 0 9"} << QByteArray("4 00");
    QTest::newRow("4-byte begin") << QStringList{"B 300 0 4"} << QByteArray("4 00");
}

void TestPortService::rawRequestsNeverReachAPort()
{
    QFETCH(QStringList, requests);
    QFETCH(QByteArray, replies);
    QByteArray got;
    for (const QByteArray& line : rawReplies(requests).split('\n'))
        if (!line.isEmpty())
            got += (got.isEmpty() ? "" : "\n") + line.left(4);
    QCOMPARE(got, replies);
    QCOMPARE(trace(), QByteArray());
}

// The tool's output for raw requests (and its options) sent to the service.
QByteArray TestPortService::rawReplies(const QStringList& arguments)
{
    QProcess p;
    p.start(kTool, QStringList{"raw", "--service", kService} + arguments);
    if (!p.waitForFinished(20000))
        return "timed out";
    return p.readAllStandardOutput();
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
    QCOMPARE(QByteArray(PortRangeOwner(0x1F0, 0x1F7)), QByteArray("PNP0600 (00:03)"));
    QVERIFY(!PortRangeOwner(0x300, 0x307));
    QCOMPARE(trace(), QByteArray());
}

// A service that cannot read its lists whole (here: too few open files, set
// when it starts or on the running service) begins no sequence, even at a
// free base, and says why.
void TestPortService::failsClosed_data()
{
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QByteArray>("statuses");
    QTest::newRow("limit at start")
        << QStringList{"--nofile", "4", "B 300", "O 301 1", "Q 300 7"} << QByteArray("5 5 5");
    QTest::newRow("limit on the running service")
        << QStringList{"B 300", "E", "L 4", "B 300", "O 301 1", "Q 300 7"}
        << QByteArray("0 0 5 1 5");
}

void TestPortService::failsClosed()
{
    QFETCH(QStringList, requests);
    QFETCH(QByteArray, statuses);
    const QByteArray replies = rawReplies(requests);
    QByteArrayList got;
    for (const QByteArray& line : replies.split('\n'))
        if (!line.isEmpty())
            got << line.left(1);
    QCOMPARE(got.join(' '), statuses);
    QVERIFY2(replies.contains("5 00 cannot check which ports are in use: "), replies);
    QCOMPARE(trace(), QByteArray());
}

// Through the library: an owner query that the service cannot answer names
// the reason instead of answering "nobody".
void TestPortService::ownerUnknownIsNotNobody()
{
    QCOMPARE(InPortB(0x61), 0xFFu); // starts the service
    const pid_t service = ownService();
    QVERIFY(service > 0);
    rlimit files{};
    QCOMPARE(prlimit(service, RLIMIT_NOFILE, nullptr, &files), 0);
    const rlimit few = {4, files.rlim_max};
    QCOMPARE(prlimit(service, RLIMIT_NOFILE, &few, nullptr), 0);
    const QByteArray owner = PortRangeOwner(0x300, 0x307);
    const int ownerStatus = PortStatus();
    const int begun = BeginPortSequence(0x300);
    const QByteArray reason = PortLastError();
    QCOMPARE(prlimit(service, RLIMIT_NOFILE, &files, nullptr), 0);
    QVERIFY2(owner.startsWith("cannot check which ports are in use: "), owner);
    QCOMPARE(ownerStatus, int(PORT_NO_ACCESS));
    QCOMPARE(begun, -1);
    QVERIFY2(reason.startsWith("cannot check which ports are in use: "), reason);
    QCOMPARE(trace(), QByteArray("in 0061 00FF\n"));
}

// A client that goes silent in its sequence loses it: the lock is free again
// after a few seconds, and its later writes are refused.
void TestPortService::silentClientLosesItsSequence()
{
    QTemporaryDir dir;
    const QString go = dir.filePath(QStringLiteral("go"));
    QProcess p;
    p.start(kTool, {"raw", "--service", kService, "B 300", "O 301 1", "W " + go, "O 302 5", "E"});
    QTRY_COMPARE_WITH_TIMEOUT(trace(), QByteArray("out 0301 01\n"), 10000);
    QElapsedTimer held;
    held.start();
    QVERIFY(!lockFree());
    QTRY_VERIFY_WITH_TIMEOUT(lockFree(), 15000);
    QVERIFY2(held.elapsed() >= 2000, qPrintable(QString::number(held.elapsed())));
    QVERIFY(QFile(go).open(QIODevice::WriteOnly));
    QVERIFY(p.waitForFinished(10000));
    const QByteArray out = p.readAllStandardOutput();
    QVERIFY2(out.contains("\n1 00 the write sequence was ended: the program sent nothing"), out);
    QCOMPARE(trace(), QByteArray("out 0301 01\n"));
}

// A service stopped in the middle of a sequence: the library gives up within
// its reply timeout, ends the service first, and the write it had sent never
// reaches the card.
void TestPortService::stoppedServiceIsEnded()
{
    QProcess p;
    p.start(kTool, {"write-stop", "300"});
    QVERIFY(p.waitForFinished(30000));
    const QByteArray out = p.readAllStandardOutput();
    QVERIFY2(p.exitCode() == 0 && out.startsWith("failed 6 ") && out.contains(" ms gone: "), out);
    QVERIFY2(out.split(' ').value(2).toInt() <= 11000, out);
    QCOMPARE(trace(), QByteArray("out 0301 01\nout 0302 01\n"));
}

// The service's system-call filter, installed by a program of its own: iopl
// and port ranges other than the card's and the probe's end the process.
void TestPortService::allowList_data()
{
    QTest::addColumn<QStringList>("call");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("iopl") << QStringList{"iopl"} << false;
    QTest::newRow("ioperm of the RTC") << QStringList{"ioperm", "70", "2"} << false;
    QTest::newRow("ioperm of every port") << QStringList{"ioperm", "0", "10000"} << false;
    QTest::newRow("ioperm beyond 0x3F2") << QStringList{"ioperm", "3F9", "2"} << false;
    QTest::newRow("ioperm of three ports") << QStringList{"ioperm", "301", "3"} << false;
    QTest::newRow("ioperm of a card's registers") << QStringList{"ioperm", "301", "2"} << true;
    QTest::newRow("ioperm of the probe port") << QStringList{"ioperm", "61", "1"} << true;
}

void TestPortService::allowList()
{
    QFETCH(QStringList, call);
    QFETCH(bool, allowed);
    QProcess p;
    p.start(QStringLiteral(QL4S_FILTER_PROBE), call);
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, allowed);
    if (allowed)
        QVERIFY(p.readAllStandardOutput().startsWith("returned "));
}

// The library's helpers (list reading, outcome bookkeeping) stay private.
void TestPortService::exportsOnlyItsInterface()
{
    QVERIFY(dlsym(RTLD_DEFAULT, "InPortB"));
    QVERIFY(dlsym(RTLD_DEFAULT, "PortRangeOwner"));
    for (const char* helper :
         {"read_list", "interrupt_owner", "list_owner", "outcome_fail", "sequence_end"})
        QVERIFY2(!dlsym(RTLD_DEFAULT, helper), helper);
}

QTEST_GUILESS_MAIN(TestPortService)
#include "tst_portservice.moc"
