// ql4s-config end to end: the built program against the simulated card (its
// folder first on LD_LIBRARY_PATH), as a script or a person at a terminal
// runs it. The card's trace shows what reached the card.
#include "CardCases.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Run
{
    int status = -1;
    QString out, err;
    QStringList writes; // the card trace's port writes
};

} // namespace

class TestQl4sConfig : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void jumpers_data();
    void jumpers();
    void portChecks_data();
    void portChecks();
    void writeThroughTheCard_data();
    void writeThroughTheCard();
    void questionsOnATerminal_data();
    void questionsOnATerminal();
    void noQuestionsWithoutATerminal();
    void conflictWarningWithYes();
    void helpAndVersion_data();
    void helpAndVersion();
    void usageErrors_data();
    void usageErrors();
    void serialConf_data();
    void serialConf();
    void serialConfIrqShared();
    void applyNeedsRoot();
    void checkOnThisMachine();
    void loadsNoGuiLibrary();

private:
    QStringList environment(const QStringList& extra) const;
    QStringList traceWrites() const;
    Run run(const QStringList& args, const QStringList& env = {});
    Run runOnTerminal(const QStringList& args, const QByteArray& input,
                      const QStringList& env = {});

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_trace;
};

namespace {

const QStringList kStandard = {"3F8", "2F8", "3E8", "2E8"};

QStringList sequence(std::uint32_t base, const QList<int>& values)
{
    auto hex = [](std::uint32_t v, int width) {
        return QStringLiteral("%1").arg(v, width, 16, QLatin1Char('0')).toUpper();
    };
    QStringList w;
    for (int i = 0; i < values.size(); ++i)
        w << "out " + hex(base + 1, 4) + ' ' + hex(i + 1, 2)
          << "out " + hex(base + 2, 4) + ' ' + hex(values[i], 2);
    return w;
}

QStringList writeArgs(const QString& base, const QStringList& ports, const QString& irq)
{
    return {"write", "--base", base, "--ports", ports.join(','), "--irq", irq};
}

} // namespace

void TestQl4sConfig::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_trace = m_dir->filePath("trace.txt");
}

QStringList TestQl4sConfig::environment(const QStringList& extra) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LD_LIBRARY_PATH", QL4S_SIMLIB);
    env.insert("DODED32_SIM_TRACE", m_trace);
    env.remove("DODED32_SIM_DRIVER");
    env.remove("DODED32_SIM_IOPORTS");
    env.remove("DODED32_SIM_INTERRUPTS");
    for (const QString& e : extra)
        env.insert(e.section('=', 0, 0), e.section('=', 1));
    return env.toStringList();
}

QStringList TestQl4sConfig::traceWrites() const
{
    QFile f(m_trace);
    QStringList writes;
    if (f.open(QIODevice::ReadOnly))
        for (const QString& line : QString::fromLatin1(f.readAll()).split('\n'))
            if (line.startsWith(QLatin1String("out ")))
                writes << line;
    return writes;
}

Run TestQl4sConfig::run(const QStringList& args, const QStringList& env)
{
    QProcess p;
    p.setEnvironment(environment(env));
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(QL4S_CONFIG, args);
    Run r;
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.status = p.exitCode();
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    r.writes = traceWrites();
    return r;
}

// The program with a terminal as its standard input, output and error; the
// answers are typed ahead, a line each. Everything it prints is in `out`.
Run TestQl4sConfig::runOnTerminal(const QStringList& args, const QByteArray& input,
                                  const QStringList& env)
{
    QList<QByteArray> argStore{QByteArray(QL4S_CONFIG)};
    for (const QString& a : args)
        argStore << a.toLocal8Bit();
    QList<QByteArray> envStore;
    for (const QString& e : environment(env))
        envStore << e.toLocal8Bit();
    std::vector<char*> argv, envp;
    for (QByteArray& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (QByteArray& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    Run r;
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0)
        return r;
    if (pid == 0) {
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    if (write(master, input.constData(), size_t(input.size())) != input.size())
        qWarning("typing ahead failed");
    if (!input.isEmpty())
        write(master, "\x04", 1); // end of input after the answers
    QByteArray output;
    char buffer[4096];
    ssize_t n;
    while ((n = read(master, buffer, sizeof buffer)) > 0)
        output.append(buffer, n);
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = QString::fromLocal8Bit(output).remove('\r');
    r.writes = traceWrites();
    return r;
}

// The same verdict as the window's: the jumpers to fit, the "Actual:" line
// only where the card cannot decode the text, and bad text refused with the
// window's conversion message and a non-zero status.
void TestQl4sConfig::jumpers_data()
{
    CardCases::AddressJumpers();
}

void TestQl4sConfig::jumpers()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, feedback);
    QFETCH(QStringList, fitted);
    const Run r = run({"jumpers", "--", text});
    if (!valid) {
        QCOMPARE(r.status, 2);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.startsWith(QStringLiteral("ql4s-config: \"%1\" is not a valid hexadecimal "
                                                 "value. ")
                                      .arg(text)),
                 qPrintable(r.err));
        QCOMPARE(r.err.count('\n'), 1);
        return;
    }
    QString expected;
    for (const char* jumper : {"A4", "A5", "A6", "A7", "A8", "A9"})
        expected +=
            QStringLiteral("%1 %2\n").arg(jumper, fitted.contains(jumper) ? "fitted" : "open");
    if (!feedback.isEmpty())
        expected += feedback + '\n';
    QCOMPARE(r.out, expected);
    QCOMPARE(r.status, 0);
    QVERIFY(r.err.isEmpty());
}

// The window's checks with its messages: the first bad entry named, status 2
// and nothing at the card; good entries give exactly the twenty writes.
void TestQl4sConfig::portChecks_data()
{
    CardCases::PortChecks();
    // Beside the window's list texts the command line takes decimal IRQs.
    QTest::newRow("IRQ 10 in decimal")
        << kStandard << "10"
        << "" << QList<int>{0x7F, 0x5F, 0x7D, 0x5D, 0, 0, 0, 0, 10, 0};
    QTest::newRow("IRQ 9: not the card's") << kStandard << "9"
                                           << "IRQ for all ports" << QList<int>();
    QTest::newRow("IRQ 16") << kStandard << "16"
                            << "IRQ for all ports" << QList<int>();
}

void TestQl4sConfig::portChecks()
{
    QFETCH(QStringList, ports);
    QFETCH(QString, irq);
    QFETCH(QString, invalid);
    QFETCH(QList<int>, registers);
    QStringList args = writeArgs("300", ports, irq);
    args << "--yes";
    const Run r = run(args);
    if (!invalid.isEmpty()) {
        QCOMPARE(r.status, 2);
        QVERIFY2(
            r.err.startsWith(QStringLiteral("ql4s-config: Error: %1 is invalid. ").arg(invalid)),
            qPrintable(r.err));
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY(r.out.isEmpty());
        QVERIFY(r.writes.isEmpty());
        return;
    }
    QCOMPARE(r.writes, sequence(0x300, registers));
    QCOMPARE(r.status, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    QVERIFY(r.out.contains("The resources have been written to the card."));
}

// The writes go to the jumpers' address; without port access, or when the
// service refuses, status 1 and one line that says why and what to do, never
// the success message.
void TestQl4sConfig::writeThroughTheCard_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("env");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("writtenAt"); // control base; -1: nothing written
    QTest::addColumn<QString>("message");
    QTest::newRow("300") << "300"
                         << "" << 0 << 0x300 << "";
    QTest::newRow("2A8 at the jumpers' 2A0") << "2A8"
                                             << "" << 0 << 0x2A0 << "";
    QTest::newRow("FFFF at 3F0") << "FFFF"
                                 << "" << 0 << 0x3F0 << "";
    QTest::newRow("service missing")
        << "300"
        << "DODED32_SIM_DRIVER=missing" << 1 << -1 << "the port service is not installed";
    QTest::newRow("not in the group")
        << "300"
        << "DODED32_SIM_DRIVER=denied" << 1 << -1 << "sudo adduser $USER ql4s";
    QTest::newRow("no port access")
        << "300"
        << "DODED32_SIM_DRIVER=noaccess" << 1 << -1 << "offers no I/O port access";
    QTest::newRow("base not hexadecimal")
        << "3G0"
        << "" << 2 << -1 << "\"3G0\" is not a valid hexadecimal value.";
}

void TestQl4sConfig::writeThroughTheCard()
{
    QFETCH(QString, base);
    QFETCH(QString, env);
    QFETCH(int, status);
    QFETCH(int, writtenAt);
    QFETCH(QString, message);
    QStringList args = writeArgs(base, kStandard, "4");
    args << "--yes";
    const Run r = run(args, env.isEmpty() ? QStringList() : QStringList{env});
    QCOMPARE(r.status, status);
    if (writtenAt >= 0) {
        QCOMPARE(r.writes, sequence(writtenAt, {0x7F, 0x5F, 0x7D, 0x5D, 0, 0, 0, 0, 4, 0}));
        QVERIFY(r.out.contains("The resources have been written to the card."));
        QVERIFY(r.out.contains("ql4s-config serial-conf --ports 3F8,2F8,3E8,2E8 --irq 4"));
        return;
    }
    QVERIFY(r.writes.isEmpty());
    QVERIFY(!r.out.contains("have been written"));
    QVERIFY2(r.err.startsWith("ql4s-config: ") && r.err.contains(message), qPrintable(r.err));
    QCOMPARE(r.err.count('\n'), 1);
}

// On a terminal the access warning, a conflict warning and the confirmation
// are asked in that order; anything but yes writes nothing and ends with 3.
void TestQl4sConfig::questionsOnATerminal_data()
{
    QTest::addColumn<QByteArray>("answers");
    QTest::addColumn<bool>("conflict");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("written");
    QTest::newRow("yes, yes") << QByteArray("y\nyes\n") << false << 2 << 0 << true;
    QTest::newRow("no to the access warning") << QByteArray("n\n") << false << 1 << 3 << false;
    QTest::newRow("no to the confirmation") << QByteArray("y\nn\n") << false << 2 << 3 << false;
    QTest::newRow("end of input counts as no") << QByteArray("y\n") << false << 2 << 3 << false;
    QTest::newRow("conflict: yes to all") << QByteArray("y\nY\ny\n") << true << 3 << 0 << true;
    QTest::newRow("conflict: no to the warning") << QByteArray("y\nn\n") << true << 2 << 3 << false;
}

void TestQl4sConfig::questionsOnATerminal()
{
    QFETCH(QByteArray, answers);
    QFETCH(bool, conflict);
    QFETCH(int, questions);
    QFETCH(int, status);
    QFETCH(bool, written);
    QStringList env;
    if (conflict)
        env << "DODED32_SIM_INTERRUPTS=" QL4S_TEST_DATA "/interrupts.txt";
    const Run r = runOnTerminal(writeArgs("300", kStandard, "4"), answers, env);
    QCOMPARE(r.status, status);
    QCOMPARE(r.out.count("[y/N]"), questions);
    QVERIFY(r.out.contains("ql4s-config will now try to access the card at the control base "
                           "address 300."));
    QCOMPARE(r.out.contains("IRQ 4: ttyS0"), conflict);
    QCOMPARE(r.out.contains("Are you sure you want to use these resources? [y/N]"),
             questions == (conflict ? 3 : 2));
    QCOMPARE(r.writes.size(), written ? 20 : 0);
    QCOMPARE(r.out.contains("The resources have been written to the card."), written);
}

// A script without --yes must not hang on a question nor write unasked.
void TestQl4sConfig::noQuestionsWithoutATerminal()
{
    const Run r = run(writeArgs("300", kStandard, "4"));
    QCOMPARE(r.status, 2);
    QVERIFY(r.writes.isEmpty());
    QVERIFY2(r.err.contains("--yes"), qPrintable(r.err));
    QVERIFY(!r.err.contains("[y/N]"));
}

// --yes answers the conflict warning, but the warning still names the
// devices for the log.
void TestQl4sConfig::conflictWarningWithYes()
{
    QFile ioports(m_dir->filePath("ioports.txt"));
    QVERIFY(ioports.open(QIODevice::WriteOnly));
    ioports.write("0000-0cf7 : PCI Bus 0000:00\n  02f8-02ff : serial\n  03f2-03f2 : floppy\n");
    ioports.close();
    QStringList args = writeArgs("300", {"3F0", "2F8", "3E8", "2E8"}, "4");
    args << "-y";
    const Run r = run(args, {"DODED32_SIM_IOPORTS=" + ioports.fileName(),
                             "DODED32_SIM_INTERRUPTS=" QL4S_TEST_DATA "/interrupts.txt"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.writes.size(), 20);
    for (const char* named :
         {"port A (3F0-3F7): floppy", "port B (2F8-2FF): serial", "IRQ 4: ttyS0"})
        QVERIFY2(r.err.contains(named), qPrintable(r.err));
}

// Help and version on standard output with status 0, wherever asked.
void TestQl4sConfig::helpAndVersion_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("start");
    QTest::newRow("--help") << QStringList{"--help"} << "Usage: ql4s-config COMMAND";
    QTest::newRow("-h") << QStringList{"-h"} << "Usage: ql4s-config COMMAND";
    QTest::newRow("help") << QStringList{"help"} << "Usage: ql4s-config COMMAND";
    QTest::newRow("after a command")
        << QStringList{"write", "--base", "300", "--help"} << "Usage: ql4s-config COMMAND";
    QTest::newRow("--version") << QStringList{"--version"} << "ql4s-config " QL4S_VERSION "\n";
}

void TestQl4sConfig::helpAndVersion()
{
    QFETCH(QStringList, args);
    QFETCH(QString, start);
    const Run r = run(args);
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.startsWith(start), qPrintable(r.out));
    QVERIFY(r.err.isEmpty());
    if (start.startsWith("Usage"))
        for (const char* part : {"jumpers ADDRESS", "write --base ADDRESS --ports A,B,C,D --irq N",
                                 "serial-conf --ports A,B,C,D --irq N", "--yes", "Exit status"})
            QVERIFY2(r.out.contains(part), part);
}

// A wrong command line: status 2, one line on standard error that says what
// to give, nothing on standard output, nothing at the card.
void TestQl4sConfig::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("says");
    const QStringList ports = {"--ports", "3F8,2F8,3E8,2E8"};
    QTest::newRow("no command") << QStringList() << "no command given";
    QTest::newRow("unknown command") << QStringList{"program"} << "unknown command \"program\"";
    QTest::newRow("unknown option")
        << QStringList{"write", "--bse", "300"} << "unknown option --bse";
    QTest::newRow("--clock is not write's")
        << QStringList{"write", "--clock", "X8"} << "unknown option --clock";
    QTest::newRow("--yes is not serial-conf's")
        << QStringList{"serial-conf", "--yes"} << "unknown option --yes";
    QTest::newRow("value missing") << QStringList{"write", "--base"} << "--base needs a value";
    QTest::newRow("given twice") << QStringList{"write", "--irq", "4", "--irq=5"}
                                 << "--irq is given twice";
    QTest::newRow("jumpers without address")
        << QStringList{"jumpers"} << "jumpers takes one address";
    QTest::newRow("jumpers with two")
        << QStringList{"jumpers", "300", "310"} << "jumpers takes one address";
    QTest::newRow("extra argument") << QStringList{"serial-conf", "now"} << "unexpected argument";
    QTest::newRow("--base missing")
        << (QStringList{"write", "--irq", "4", "--yes"} + ports) << "--base is missing";
    QTest::newRow("--ports missing")
        << QStringList{"write", "--base", "300", "--irq", "4", "-y"} << "--ports is missing";
    QTest::newRow("three ports") << QStringList{"serial-conf", "--ports=3F8,2F8,3E8", "--irq=4"}
                                 << "--ports takes four base addresses";
    QTest::newRow("--irq missing") << (QStringList{"serial-conf"} + ports) << "--irq is missing";
    QTest::newRow("clock X4") << (QStringList{"serial-conf", "--irq", "4", "--clock", "X4"} + ports)
                              << "--clock is X1 or X8";
    QTest::newRow("serial-conf: two ports at one address")
        << QStringList{"serial-conf", "--ports", "3F8,2F8,3F8,2E8", "--irq", "4"}
        << "ports A and C: both at 3F8; give each port its own base address";
    QTest::newRow("--format of another kind")
        << (QStringList{"serial-conf", "--irq", "4", "--format", "conf"} + ports)
        << "--format is serial.conf (the lines for /etc/serial.conf) or setserial";
    QTest::newRow("--format with --json")
        << (QStringList{"serial-conf", "--irq", "4", "--format", "setserial", "--json"} + ports)
        << "leave it out with --json";
    QTest::newRow("--loopback is not serial-conf's")
        << (QStringList{"serial-conf", "--irq", "4", "--loopback"} + ports)
        << "unknown option --loopback";
    QTest::newRow("--apply is not check's")
        << (QStringList{"check", "--irq", "4", "--apply"} + ports) << "unknown option --apply";
    QTest::newRow("check: --irq missing")
        << (QStringList{"check", "--loopback"} + ports) << "--irq is missing";
    QTest::newRow("check: two ports at one address")
        << QStringList{"check", "--ports", "3F8,2F8,3F8,2E8", "--irq", "4"}
        << "ports A and C: both at 3F8";
}

void TestQl4sConfig::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, says);
    const Run r = run(args);
    QCOMPARE(r.status, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.startsWith("ql4s-config: ") && r.err.contains(says), qPrintable(r.err));
    QCOMPARE(r.err.count('\n'), 1);
    QVERIFY(r.writes.isEmpty());
}

// The serial driver's lines as the card library makes them, also for the
// window; the clock option picks the baud base.
void TestQl4sConfig::serialConf_data()
{
    CardCases::SerialSetup();
}

void TestQl4sConfig::serialConf()
{
    QFETCH(QStringList, ports);
    QFETCH(QString, irq);
    QFETCH(QString, clock);
    QFETCH(QStringList, conf);
    QFETCH(int, nrUarts);
    const Run r = run({"serial-conf", "--ports", ports.join(','), "--irq", irq, "--clock", clock});
    QCOMPARE(r.status, 0);
    QVERIFY(r.err.isEmpty());
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(CardCases::ConfLines(lines), conf);
    QCOMPARE(CardCases::NrUarts(lines), nrUarts);
    QVERIFY(r.writes.isEmpty());

    // Each --format prints exactly its four lines, usable as they stand.
    const QStringList args = {"serial-conf", "--ports", ports.join(','), "--irq",
                              irq,           "--clock", clock,           "--format"};
    const Run conf2 = run(args + QStringList{"serial.conf"});
    QCOMPARE(conf2.status, 0);
    QCOMPARE(conf2.out, conf.join('\n') + '\n');
    const Run commands = run(args + QStringList{"setserial"});
    QCOMPARE(commands.status, 0);
    QCOMPARE(commands.out, "setserial " + conf.join("\nsetserial ") + '\n');

    const Run json =
        run({"serial-conf", "--ports", ports.join(','), "--irq", irq, "--clock", clock, "--json"});
    QCOMPARE(json.status, 0);
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(json.out.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(o["serialConf"].toVariant().toStringList(), conf);
    QCOMPARE(o["nrUarts"].toInt(), nrUarts);
    QCOMPARE(o["ports"].toArray().size(), 4);
    QCOMPARE(o["ports"][0]["device"].toString() + ' ' + o["ports"][0]["arguments"].toString(),
             conf[0]);
}

// The IRQ the lines name shared with ACPI: the note says what that means for
// ttyS4 and above (the kernel's list as the simulated card reads it).
void TestQl4sConfig::serialConfIrqShared()
{
    QFile interrupts(m_dir->filePath("interrupts"));
    QVERIFY(interrupts.open(QIODevice::WriteOnly));
    interrupts.write("           CPU0\n  9:          0   IO-APIC   9-fasteoi   acpi\n");
    interrupts.close();
    const Run r = run({"serial-conf", "--ports", "300,308,3F8,2F8", "--irq", "2"},
                      {"DODED32_SIM_INTERRUPTS=" + interrupts.fileName()});
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.contains("# IRQ 9 is also used by acpi (/proc/interrupts).\n# ttyS0 to ttyS3 "
                            "share it, but /dev/ttyS4 and above cannot be opened"),
             qPrintable(r.out));
}

// --apply changes the serial driver and /etc/serial.conf: without root it
// says so and changes nothing.
void TestQl4sConfig::applyNeedsRoot()
{
    QStringList args = {"serial-conf", "--ports", "300,308,3F8,2F8", "--irq", "5", "--apply"};
    if (geteuid() == 0) // as nobody
        args = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", QL4S_CONFIG} + args;
    const QFileInfo before("/etc/serial.conf");
    QProcess p;
    p.setEnvironment(environment({}));
    p.start(geteuid() == 0 ? QStringLiteral("setpriv") : QStringLiteral(QL4S_CONFIG), args);
    QVERIFY(p.waitForFinished(30000));
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    QCOMPARE(p.exitCode(), 1);
    QVERIFY2(err.contains("nothing changed: --apply sets the serial driver and writes "
                          "/etc/serial.conf, which only root may do; run it with sudo"),
             qPrintable(err));
    QVERIFY(p.readAllStandardOutput().isEmpty());
    const QFileInfo after("/etc/serial.conf");
    QCOMPARE(after.exists(), before.exists());
    QCOMPARE(after.lastModified(), before.lastModified());
}

// check reads the running kernel's facts: one line per port, status 0 only
// when all four are fine, and the same as one JSON document.
void TestQl4sConfig::checkOnThisMachine()
{
    const QStringList args = {"check", "--ports", "300,308,310,318", "--irq", "5"};
    const Run r = run(args);
    QVERIFY(r.status == 0 || r.status == 1);
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    QVERIFY2(lines.size() >= 4, qPrintable(r.out));
    QVERIFY(lines[0].startsWith("A 0x300 "));
    QVERIFY(lines[3].startsWith("D 0x318 "));
    const Run json = run(args + QStringList{"--json"});
    QCOMPARE(json.status, r.status);
    const QJsonObject o = QJsonDocument::fromJson(json.out.toUtf8()).object();
    QCOMPARE(o["ports"].toArray().size(), 4);
    QCOMPARE(o["fine"].toBool(), r.status == 0);
    QCOMPARE(o["ports"][3]["address"].toString(), QStringLiteral("0x318"));
    QVERIFY(r.writes.isEmpty());
}

// A stack without a screen has no GUI libraries: neither linking nor running
// a write may need them.
void TestQl4sConfig::loadsNoGuiLibrary()
{
    QProcess ldd;
    ldd.start("ldd", {QL4S_CONFIG});
    QVERIFY(ldd.waitForFinished(30000));
    const QString linked = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    QVERIFY(linked.contains("libQt6Core"));
    QVERIFY(linked.contains("libDODED32"));

    QStringList args = writeArgs("300", kStandard, "4");
    args << "--yes";
    const Run r = run(args, {"LD_DEBUG=libs"});
    QCOMPARE(r.status, 0);
    QVERIFY(r.err.contains("libQt6Core")); // the loader's report is there
    for (const char* gui : {"libQt6Gui", "libQt6Widgets", "libxcb", "libX11", "libGL", "libEGL"}) {
        QVERIFY2(!linked.contains(gui), gui);
        QVERIFY2(!r.err.contains(gui), gui);
    }
}

QTEST_GUILESS_MAIN(TestQl4sConfig)
#include "tst_ql4sconfig.moc"
