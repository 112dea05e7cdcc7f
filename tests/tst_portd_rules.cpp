/*
 * Checks the port service's rule functions against one table of requests. The requests are reads,
 * base addresses judged against a recorded I/O port list, and writes inside or outside an index
 * and data sequence based at 0x300. initTestCase loads that list into ioports once, before any row
 * runs, and both rules and hiddenAddresses read it. Each row states whether the call must return
 * 0; a refused row also gives a piece of the reason the call writes into the caller's buffer.
 */
#include "portd_rules.h"

#include <QFile>
#include <QTest>

// What the port service allows, as one table: a request that should be
// refused and is allowed would let any group member reach any port.
class TestPortdRules : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void rules_data();
    void rules();
    void hiddenAddresses();

private:
    QByteArray ioports;
};

void TestPortdRules::initTestCase()
{
    // The path comes from a build-time macro. If the file cannot be opened the test case fails,
    // since every base row and hiddenAddresses depend on this list.
    QFile f(QStringLiteral(QL4S_IOPORTS_FIXTURE));
    QVERIFY(f.open(QIODevice::ReadOnly));
    ioports = f.readAll();
}

void TestPortdRules::rules_data()
{
    // A request: "read PORT", "base BASE", or "write PORT VALUE" in a sequence
    // at 0x300 (after an index write when indexWritten).
    QTest::addColumn<QString>("request");
    QTest::addColumn<unsigned>("port");
    QTest::addColumn<unsigned>("value");
    QTest::addColumn<bool>("indexWritten");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<QString>("reason"); // a part of the refusal's reason

    QTest::newRow("probe read of 0x61") << "read" << 0x61u << 0u << false << true << "";
    QTest::newRow("read of the RTC") << "read" << 0x71u << 0u << false << false << "0x71";
    QTest::newRow("read of the data port") << "read" << 0x302u << 0u << false << false << "probe";

    QTest::newRow("base 300") << "base" << 0x300u << 0u << false << true << "";
    QTest::newRow("base 000, the system board's")
        << "base" << 0x000u << 0u << false << false << "system board";
    QTest::newRow("base 0F0, unlisted part of the system board's")
        << "base" << 0x0F0u << 0u << false << false << "system board";
    QTest::newRow("base 100") << "base" << 0x100u << 0u << false << true << "";
    QTest::newRow("base 2F0, next to a serial port")
        << "base" << 0x2F0u << 0u << false << true << "";
    // Base addresses must sit on a 0x10 step: 0x2A8 mod 0x10 is 8, so it is refused.
    QTest::newRow("base 2A8, not on a jumper step")
        << "base" << 0x2A8u << 0u << false << false << "multiple of 0x10";
    QTest::newRow("base 400, above the jumpers")
        << "base" << 0x400u << 0u << false << false << "0x400";
    QTest::newRow("base CF0") << "base" << 0xCF0u << 0u << false << false << "0xCF0";
    QTest::newRow("base 3F0, the floppy's 3F2")
        << "base" << 0x3F0u << 0u << false << false << "(floppy)";
    QTest::newRow("base 070, the RTC")
        << "base" << 0x070u << 0u << false << false << "system board";
    QTest::newRow("base 060, the system control port 61")
        << "base" << 0x060u << 0u << false << false << "system board";
    // Where ranges nest, the refusal names the innermost entry, here the driver in parentheses.
    QTest::newRow("base 170, innermost entry named")
        << "base" << 0x170u << 0u << false << false << "(ata_piix)";

    QTest::newRow("index 1") << "write" << 0x301u << 1u << false << true << "";
    QTest::newRow("index 10") << "write" << 0x301u << 10u << false << true << "";
    // Index values 1 to 10 pass; 0 and 11 are refused, and the reason names the value.
    QTest::newRow("index 0") << "write" << 0x301u << 0u << false << false << "index 0";
    QTest::newRow("index 11") << "write" << 0x301u << 11u << false << false << "index 11";
    QTest::newRow("data after index") << "write" << 0x302u << 0x7Fu << true << true << "";
    QTest::newRow("data without index")
        << "write" << 0x302u << 0x7Fu << false << false << "must follow";
    QTest::newRow("PCI configuration address")
        << "write" << 0xCF8u << 0x80u << true << false << "0xCF8";
    QTest::newRow("RTC index") << "write" << 0x70u << 0x0Fu << false << false << "0x70";
    QTest::newRow("control base itself") << "write" << 0x300u << 1u << false << false << "0x300";
    QTest::newRow("outside a sequence")
        << "write-idle" << 0x301u << 1u << false << false << "outside";
}

void TestPortdRules::rules()
{
    QFETCH(QString, request);
    QFETCH(unsigned, port);
    QFETCH(unsigned, value);
    QFETCH(bool, indexWritten);
    QFETCH(bool, allowed);
    QFETCH(QString, reason);
    // why starts empty, and allowed rows never look at it.
    char why[200] = "";
    int result = -1;
    if (request == QLatin1String("read")) {
        result = portd_check_read(port, why, sizeof why);
    } else if (request == QLatin1String("base")) {
        result = portd_check_base(port, ioports.constData(), why, sizeof why);
    } else {
        // The sequence is active only for "write". "write-idle" reaches the same call with an
        // inactive sequence, which must be refused as outside. The base 0x300 matches the index
        // port 0x301 and the data port 0x302 used in the rows.
        const portd_sequence seq = {request == QLatin1String("write"), 0x300, indexWritten};
        result = portd_check_write(&seq, port, value, why, sizeof why);
    }
    // Zero means allowed; any other value is a refusal.
    QCOMPARE(result == 0, allowed);
    if (!allowed)
        QVERIFY2(QString::fromLatin1(why).contains(reason), why);
}

// Without CAP_SYS_ADMIN the kernel lists every range as 0000-0000: such a
// list must not be taken for one without devices.
void TestPortdRules::hiddenAddresses()
{
    QVERIFY(portd_list_has_addresses(ioports.constData()));
    // Both entries read 0000-0000, so the call must report no addresses even though devices are
    // named.
    const char* hidden = "0000-0000 : PCI Bus 0000:00\n  0000-0000 : dma1\n";
    QVERIFY(!portd_list_has_addresses(hidden));
    QVERIFY(!portd_list_has_addresses(""));
}

QTEST_GUILESS_MAIN(TestPortdRules)
#include "tst_portd_rules.moc"
