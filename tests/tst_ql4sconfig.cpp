// ql4s-config end to end: the built program against the simulated card (its
// folder first on LD_LIBRARY_PATH), as a script or a person at a terminal
// runs it. The card's trace shows what reached the card.
#include "CardCases.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Result of one run of the program. The run helpers leave every field at its default when the
// process cannot be started, times out or does not end normally, so a failed run shows up as
// status -1 with empty output and no writes.
struct Run
{
    // Exit code of a normal exit. It stays -1 after a timeout, and also when the program was ended
    // by a signal.
    int status = -1;
    QString out, err;
    // Only the trace lines starting with "out ", in the order the simulated card received them.
    // Other trace lines are dropped.
    QStringList writes; // the card trace's port writes
};

} // namespace

// Runs the built program as a child process against the simulated card library. Each test function
// gets its own temporary folder and trace file, so the writes seen by one test never include an
// earlier test's.
class TestQl4sConfig : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this before every test function and every data row, replacing the folder and
    // trace path.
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
    void inUseStopsUnlessForced_data();
    void inUseStopsUnlessForced();
    void signalDuringTheWrites_data();
    void signalDuringTheWrites();
    void json_data();
    void json();
    void outputErrors_data();
    void outputErrors();
    void helpAndVersion_data();
    void helpAndVersion();
    void usageErrors_data();
    void usageErrors();
    void serialConf_data();
    void serialConf();
    void serialConfIrqShared();
    void applyNeedsRoot();
    void checkOnThisMachine();
    void completion_data();
    void completion();
    void loadsNoGuiLibrary();

private:
    // Child environment: this process's own, with the simulator settings fixed and the row's extra
    // "NAME=value" entries on top.
    QStringList environment(const QStringList& extra) const;
    // The "out " lines of the current trace file; an empty list when the file does not exist.
    QStringList traceWrites() const;
    // Runs the program with no terminal, its standard input being the null device.
    Run run(const QStringList& args, const QStringList& env = {}, const QString& out = {});
    // Runs the program on a pseudo-terminal; see its definition.
    Run runOnTerminal(const QStringList& args, const QByteArray& input,
                      const QStringList& env = {});

    // Replaced in init. Resetting the pointer destroys the previous QTemporaryDir, which by
    // default removes its folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Trace file inside m_dir, passed to the simulator through DODED32_SIM_TRACE.
    QString m_trace;
};

namespace {

// The four standard serial port bases, used as ports A to D in most rows.
const QStringList kStandard = {"3F8", "2F8", "3E8", "2E8"};

// Expected trace for a register write sequence: for each value, first its number (counting from 1)
// to base+1, then the value to base+2. For example, base 0x300 and values {0x7F, 0x5F} give "out
// 0301 01", "out 0302 7F", "out 0301 02", "out 0302 5F". Ten values give the twenty writes the
// tests expect.
QStringList sequence(std::uint32_t base, const QList<int>& values)
{
    // Upper-case hexadecimal padded with zeros: 4 digits for an address, 2 for a data byte,
    // matching the trace's format.
    auto hex = [](std::uint32_t v, int width) {
        return QStringLiteral("%1").arg(v, width, 16, QLatin1Char('0')).toUpper();
    };
    QStringList w;
    for (int i = 0; i < values.size(); ++i)
        w << "out " + hex(base + 1, 4) + ' ' + hex(i + 1, 2)
          << "out " + hex(base + 2, 4) + ' ' + hex(values[i], 2);
    return w;
}

// A write command line without --yes or --force, which callers append as each case needs.
QStringList writeArgs(const QString& base, const QStringList& ports, const QString& irq)
{
    return {"write", "--base", base, "--ports", ports.join(','), "--irq", irq};
}

} // namespace

// A fresh folder per test, so a trace left by an earlier run cannot be mistaken for this one's.
void TestQl4sConfig::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_trace = m_dir->filePath("trace.txt");
}

// QProcessEnvironment::insert replaces an existing value, so LD_LIBRARY_PATH becomes QL4S_SIMLIB
// and the program loads the simulated card library from there.
QStringList TestQl4sConfig::environment(const QStringList& extra) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LD_LIBRARY_PATH", QL4S_SIMLIB);
    env.insert("DODED32_SIM_TRACE", m_trace);
    // The three simulator switches are removed so a setting in the test's own environment cannot
    // leak into a case. Only the rows that pass them in extra get them.
    env.remove("DODED32_SIM_DRIVER");
    env.remove("DODED32_SIM_IOPORTS");
    env.remove("DODED32_SIM_INTERRUPTS");
    // Split at the first '='. A value containing further '=' signs stays whole, and an extra entry
    // whose name is already set overrides it.
    for (const QString& e : extra)
        env.insert(e.section('=', 0, 0), e.section('=', 1));
    return env.toStringList();
}

QStringList TestQl4sConfig::traceWrites() const
{
    QFile f(m_trace);
    QStringList writes;
    // A missing trace, for example when the program never reached the card library, yields no
    // writes rather than a failure.
    if (f.open(QIODevice::ReadOnly))
        for (const QString& line : QString::fromLatin1(f.readAll()).split('\n'))
            if (line.startsWith(QLatin1String("out ")))
                writes << line;
    return writes;
}

Run TestQl4sConfig::run(const QStringList& args, const QStringList& env, const QString& out)
{
    // Standard input comes from the null device, so the program sees no terminal and cannot wait
    // for an answer.
    QProcess p;
    p.setEnvironment(environment(env));
    p.setStandardInputFile(QProcess::nullDevice());
    // With an output file, standard output goes there and r.out stays empty. Standard error is
    // still captured.
    if (!out.isEmpty())
        p.setStandardOutputFile(out);
    p.start(QL4S_CONFIG, args);
    Run r;
    // A run that does not finish within 30 seconds, or that crashes, returns the default Run with
    // status -1.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.status = p.exitCode();
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    // The trace is read after the process has ended, so it holds every write the program made.
    r.writes = traceWrites();
    return r;
}

// The program with a terminal as its standard input, output and error; the
// answers are typed ahead, a line each. Everything it prints is in `out`.
Run TestQl4sConfig::runOnTerminal(const QStringList& args, const QByteArray& input,
                                  const QStringList& env)
{
    // argv[0] is both the program's name and, for execve, the path it runs. The QByteArray lists
    // own the bytes and must outlive execve, because argv and envp only hold pointers into them.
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
    // forkpty gives the child a new pseudo-terminal as its controlling terminal and as standard
    // input, output and error. master is the parent's side of it.
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0)
        return r;
    // In the child: on exec failure _exit(127) ends it without running the parent's exit handlers
    // or Qt's destructors.
    if (pid == 0) {
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // The answers are written before the program asks, and the terminal keeps them until the
    // program reads a line. Empty input writes zero bytes, which matches its size and gives no
    // warning.
    if (write(master, input.constData(), size_t(input.size())) != input.size())
        qWarning("typing ahead failed");
    if (!input.isEmpty())
        write(master, "\x04", 1); // end of input after the answers
    QByteArray output;
    char buffer[4096];
    ssize_t n;
    // Reads everything the program prints until read returns zero or an error, which happens once
    // the child's side of the terminal is closed.
    while ((n = read(master, buffer, sizeof buffer)) > 0)
        output.append(buffer, n);
    close(master);
    int status = 0;
    // Reaps the child. A program ended by a signal gives status -1.
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The terminal turns each newline into carriage return plus newline, so the carriage returns
    // are removed before the text is compared.
    r.out = QString::fromLocal8Bit(output).remove('\r');
    // r.err stays empty: standard error shares the terminal with standard output, so everything is
    // in r.out.
    r.writes = traceWrites();
    return r;
}

// The same verdict as the window's: the jumpers to fit, the "Actual:" line
// only where the card cannot decode the text, and bad text refused with the
// window's conversion message and a non-zero status.
void TestQl4sConfig::jumpers_data()
{
    // The rows and their columns text, valid, feedback and fitted come from CardCases, the cases
    // this program shares with the window.
    CardCases::AddressJumpers(true);
}

void TestQl4sConfig::jumpers()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, feedback);
    QFETCH(QStringList, fitted);
    // The text follows "--", the usual end-of-options marker, so that a text beginning with a dash
    // still reaches the program as the address.
    const Run r = run({"jumpers", "--", text});
    // A refused text: status 2, nothing on standard output, and exactly one line on standard error
    // beginning with the conversion message.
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
    // Six lines in fixed order A4 to A9. For example, fitted = {A4, A6, A8} gives "A4 fitted", "A5
    // open", "A6 fitted", "A7 open", "A8 fitted", "A9 open". The feedback line, when the row has
    // one, comes last.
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
    // Adds the window's rows with the columns ports, irq, invalid and registers. In registers, the
    // ninth value is the IRQ the card receives: "10" stays 10, while "9" becomes 2.
    CardCases::PortChecks(true);
    // Beside the window's list texts the command line takes decimal IRQs,
    // and 9, as Linux and serial-conf call the card's IRQ 2.
    QTest::newRow("IRQ 10 in decimal")
        << kStandard << "10"
        << "" << QList<int>{0x7F, 0x5F, 0x7D, 0x5D, 0, 0, 0, 0, 10, 0};
    QTest::newRow("IRQ 9 is the card's 2")
        << kStandard << "9"
        << "" << QList<int>{0x7F, 0x5F, 0x7D, 0x5D, 0, 0, 0, 0, 2, 0};
    // Rows with an empty registers list are refused before any write, so the list is never
    // compared.
    QTest::newRow("IRQ 8: not the card's") << kStandard << "8"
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
    // Base 300 is fixed. --yes is needed because run gives the program no terminal to ask on.
    QStringList args = writeArgs("300", ports, irq);
    args << "--yes";
    const Run r = run(args);
    // A refused entry: status 2, one error line naming the first bad entry, no output and no port
    // write at all.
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
    // A good entry must give the whole sequence at control base 0x300, in order.
    QCOMPARE(r.writes, sequence(0x300, registers));
    QCOMPARE(r.status, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    QVERIFY(r.out.contains("The resources have been written to the card."));
}

// The writes go to the control base given, with or without 0x; one the
// jumpers cannot set stops the write (naming the address the card would
// decode) unless --force writes there. Without port access, or when the
// service refuses, status 1 and one line that says why and what to do, never
// the success message.
void TestQl4sConfig::writeThroughTheCard_data()
{
    // Columns: the base as typed, an extra option, one optional environment entry, the expected
    // status, the base the writes must go to, and a phrase expected in the error line.
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("option"); // beside --yes
    QTest::addColumn<QString>("env");
    QTest::addColumn<int>("status");
    // For example, "2A8" with --force is written at 0x2A0, and "FFFF" with --force at 0x3F0.
    // Without --force such bases give status 4 and no writes.
    QTest::addColumn<int>("writtenAt"); // control base; -1: nothing written
    QTest::addColumn<QString>("message");
    QTest::newRow("300") << "300"
                         << ""
                         << "" << 0 << 0x300 << "";
    QTest::newRow("0x300") << "0x300"
                           << ""
                           << "" << 0 << 0x300 << "";
    QTest::newRow("0X3f0") << "0X3f0"
                           << ""
                           << "" << 0 << 0x3F0 << "";
    QTest::newRow("305 stops: the card would decode 300")
        << "305"
        << ""
        << "" << 4 << -1 << "cannot set the control base 305; the card would decode 300";
    QTest::newRow("1300 stops: the card would decode 300")
        << "1300"
        << ""
        << "" << 4 << -1 << "cannot set the control base 1300; the card would decode 300";
    QTest::newRow("2A8 with --force at the jumpers' 2A0") << "2A8"
                                                          << "--force"
                                                          << "" << 0 << 0x2A0 << "";
    QTest::newRow("FFFF with --force at 3F0") << "FFFF"
                                              << "--force"
                                              << "" << 0 << 0x3F0 << "";
    // Each DODED32_SIM_DRIVER value is paired with status 1 and the phrase the one error line must
    // contain.
    QTest::newRow("service missing")
        << "300"
        << ""
        << "DODED32_SIM_DRIVER=missing" << 1 << -1 << "the port service is not installed";
    QTest::newRow("not in the group")
        << "300"
        << ""
        << "DODED32_SIM_DRIVER=denied" << 1 << -1 << "sudo adduser $USER ql4s";
    QTest::newRow("no port access")
        << "300"
        << ""
        << "DODED32_SIM_DRIVER=noaccess" << 1 << -1 << "offers no I/O port access";
    // Texts that are not hexadecimal, including a bare "0x", are usage errors with status 2.
    QTest::newRow("base not hexadecimal")
        << "3G0"
        << ""
        << "" << 2 << -1 << "\"3G0\" is not a valid hexadecimal value.";
    QTest::newRow("0x alone") << "0x"
                              << ""
                              << "" << 2 << -1 << "\"0x\" is not a valid hexadecimal value.";
}

void TestQl4sConfig::writeThroughTheCard()
{
    QFETCH(QString, base);
    QFETCH(QString, option);
    QFETCH(QString, env);
    QFETCH(int, status);
    QFETCH(int, writtenAt);
    QFETCH(QString, message);
    // Ports and IRQ 4 are fixed, so the expected registers are always the same ten values.
    QStringList args = writeArgs(base, kStandard, "4");
    args << "--yes";
    if (!option.isEmpty())
        args << option;
    // A row's environment column holds at most one entry.
    const Run r = run(args, env.isEmpty() ? QStringList() : QStringList{env});
    QCOMPARE(r.status, status);
    if (writtenAt >= 0) {
        // The writes go to the base the card decodes, not necessarily the one typed, which is why
        // the rows give writtenAt separately.
        QCOMPARE(r.writes, sequence(writtenAt, {0x7F, 0x5F, 0x7D, 0x5D, 0, 0, 0, 0, 4, 0}));
        QVERIFY(r.out.contains("The resources have been written to the card."));
        // After a write the program prints the serial-conf command line matching the ports and IRQ
        // it wrote.
        QVERIFY(r.out.contains("ql4s-config serial-conf --ports 3F8,2F8,3E8,2E8 --irq 4"));
        // --force is the only option the rows use. It appears only on the inexact bases, so the
        // jumper warning must be on standard error exactly in those rows.
        QCOMPARE(r.err.contains("Warning: the card's address jumpers cannot set"),
                 !option.isEmpty());
        return;
    }
    // Every failure leaves the card untouched and never prints the success message, just one error
    // line starting with the program's name.
    QVERIFY(r.writes.isEmpty());
    QVERIFY(!r.out.contains("have been written"));
    QVERIFY2(r.err.startsWith("ql4s-config: ") && r.err.contains(message), qPrintable(r.err));
    QCOMPARE(r.err.count('\n'), 1);
}

// On a terminal the access warning and the confirmation are asked in that
// order; anything but yes writes nothing and ends with 3. Resources in use
// stop the write before any question unless --force, which names them in a
// warning and then asks as usual.
void TestQl4sConfig::questionsOnATerminal_data()
{
    // Columns: the typed answers, the kind of conflict, how many "[y/N]" questions appear, the
    // status, and whether the twenty writes happened.
    QTest::addColumn<QByteArray>("answers");
    QTest::addColumn<QString>("conflict"); // "": none, "stop", "--force"
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("written");
    // "y\nyes\n" answers both questions, so both are asked and the write goes through with status
    // 0.
    QTest::newRow("yes, yes") << QByteArray("y\nyes\n") << "" << 2 << 0 << true;
    // A no to the first question ends before the second is asked: one question and status 3.
    QTest::newRow("no to the access warning") << QByteArray("n\n") << "" << 1 << 3 << false;
    QTest::newRow("no to the confirmation") << QByteArray("y\nn\n") << "" << 2 << 3 << false;
    QTest::newRow("end of input counts as no") << QByteArray("y\n") << "" << 2 << 3 << false;
    // With a conflict and no --force, status 4 comes before any question, so the answers are never
    // read.
    QTest::newRow("in use: stops before asking")
        << QByteArray("y\ny\n") << "stop" << 0 << 4 << false;
    QTest::newRow("in use with --force: yes, yes")
        << QByteArray("y\nY\n") << "--force" << 2 << 0 << true;
}

void TestQl4sConfig::questionsOnATerminal()
{
    QFETCH(QByteArray, answers);
    QFETCH(QString, conflict);
    QFETCH(int, questions);
    QFETCH(int, status);
    QFETCH(bool, written);
    QStringList env;
    QStringList args = writeArgs("300", kStandard, "4");
    // A conflict row points the simulator at the test data's interrupt list, from which this test
    // expects the conflict "IRQ 4: ttyS0".
    if (!conflict.isEmpty())
        env << "DODED32_SIM_INTERRUPTS=" QL4S_TEST_DATA "/interrupts.txt";
    // Only the --force row adds an option. No row passes --yes, so the questions are asked on the
    // terminal.
    if (conflict == "--force")
        args << conflict;
    const Run r = runOnTerminal(args, answers, env);
    QCOMPARE(r.status, status);
    // The number of "[y/N]" prompts counts the questions actually asked.
    QCOMPARE(r.out.count("[y/N]"), questions);
    QCOMPARE(r.out.contains("ql4s-config will now try to access the card at the control base "
                            "address 300."),
             questions > 0);
    // The conflicting IRQ must be named exactly in the conflict rows, whether they stop or go on
    // under --force.
    QCOMPARE(r.out.contains("IRQ 4: ttyS0"), !conflict.isEmpty());
    QCOMPARE(r.out.contains("Are you sure you want to use these resources? [y/N]"), questions == 2);
    // Twenty writes or none: never a partial sequence.
    QCOMPARE(r.writes.size(), written ? 20 : 0);
    QCOMPARE(r.out.contains("The resources have been written to the card."), written);
}

// A script without --yes must not hang on a question nor write unasked.
void TestQl4sConfig::noQuestionsWithoutATerminal()
{
    // Without --yes and with the null device as input, the run must end with status 2 and an error
    // line that mentions --yes, instead of waiting for an answer.
    const Run r = run(writeArgs("300", kStandard, "4"));
    QCOMPARE(r.status, 2);
    QVERIFY(r.writes.isEmpty());
    QVERIFY2(r.err.contains("--yes"), qPrintable(r.err));
    QVERIFY(!r.err.contains("[y/N]"));
}

// --yes answers the questions and nothing else: resources the kernel lists
// for another device, or two ports at one address, stop the write with
// status 4 and one line naming them all; --force writes and still names them
// for the log.
void TestQl4sConfig::inUseStopsUnlessForced_data()
{
    // Columns: the four port bases, whether --force is given, and the texts the one error or
    // warning must contain.
    QTest::addColumn<QStringList>("ports");
    QTest::addColumn<bool>("force");
    QTest::addColumn<QStringList>("named");
    // What the program must report for the taken ports and for IRQ 4. Port A at 3F0 covers 3F0 to
    // 3F7, which includes the floppy's 03f2, and port B's 2F8 to 2FF matches the serial entry.
    const QStringList listed = {"port A (3F0-3F7): floppy", "port B (2F8-2FF): serial",
                                "IRQ 4: ttyS0"};
    const QStringList taken = {"3F0", "2F8", "3E8", "2E8"};
    // Ports A and C are both 3F8, which is a conflict even though the kernel lists nothing.
    const QStringList twice = {"3F8", "2F8", "3F8", "2E8"};
    QTest::newRow("listed by the kernel") << taken << false << listed;
    QTest::newRow("listed by the kernel, --force") << taken << true << listed;
    QTest::newRow("two ports at one address")
        << twice << false << QStringList{"ports A and C: both at 3F8"};
    QTest::newRow("two ports at one address, --force")
        << twice << true << QStringList{"ports A and C: both at 3F8"};
}

void TestQl4sConfig::inUseStopsUnlessForced()
{
    QFETCH(QStringList, ports);
    QFETCH(bool, force);
    QFETCH(QStringList, named);
    // A kernel I/O port list written by the test, with the same indented nesting as /proc/ioports.
    // The top-level PCI bus range spans all four ports, yet it is not among the names expected.
    QFile ioports(m_dir->filePath("ioports.txt"));
    QVERIFY(ioports.open(QIODevice::WriteOnly));
    ioports.write("0000-0cf7 : PCI Bus 0000:00\n  02f8-02ff : serial\n  03f2-03f2 : floppy\n");
    ioports.close();
    QStringList args = writeArgs("300", ports, "4");
    // The short -y, expected here to act as --yes.
    args << "-y";
    if (force)
        args << "--force";
    QStringList env{"DODED32_SIM_IOPORTS=" + ioports.fileName()};
    // The interrupt list is only supplied to the rows that must name IRQ 4. The duplicate-address
    // rows test the ports alone.
    if (named.contains("IRQ 4: ttyS0"))
        env << "DODED32_SIM_INTERRUPTS=" QL4S_TEST_DATA "/interrupts.txt";
    const Run r = run(args, env);
    // --force writes all twenty and exits 0. Otherwise the program stops with status 4 before any
    // write.
    QCOMPARE(r.status, force ? 0 : 4);
    QCOMPARE(r.writes.size(), force ? 20 : 0);
    for (const QString& n : named)
        QVERIFY2(r.err.contains(n), qPrintable(r.err));
    // With --force the warning opens standard error. Without it, the single error line names the
    // conflicts and points to --force, and nothing goes to standard output.
    if (force) {
        QVERIFY2(r.err.startsWith("Warning: these resources are taken already"), qPrintable(r.err));
    } else {
        QVERIFY2(r.err.startsWith("ql4s-config: nothing written") && r.err.contains("--force"),
                 qPrintable(r.err));
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY(r.out.isEmpty());
    }
}

// A signal during the twenty writes must not leave the card half written
// without a word: the writes are finished, the outcome and the signal are
// told, and the program then ends by that signal. The card's trace is a pipe
// with room for exactly one more line, so the program stands still inside
// the sequence, after its first write, until the signal has been sent.
void TestQl4sConfig::signalDuringTheWrites_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("name");
    QTest::newRow("Ctrl-C") << int(SIGINT) << "SIGINT";
    QTest::newRow("termination") << int(SIGTERM) << "SIGTERM";
}

void TestQl4sConfig::signalDuringTheWrites()
{
    QFETCH(int, signal);
    QFETCH(QString, name);
    // The trace becomes a named pipe, so the test controls how much the simulated card can write
    // before it waits.
    const QByteArray fifo = QFile::encodeName(m_dir->filePath("trace.fifo"));
    QVERIFY(mkfifo(fifo.constData(), 0600) == 0);
    // Read and write: opening it blocks neither the test nor the program.
    const int fd = open(fifo.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    QVERIFY(fd >= 0);
    // Closes the pipe on every way out of the test, including a failed check or a skip.
    const auto closeFifo = qScopeGuard([fd] { close(fd); });
    const long page = sysconf(_SC_PAGESIZE);
    // F_SETPIPE_SZ returns the size actually set. The arithmetic below only holds when it is
    // exactly one page.
    if (fcntl(fd, F_SETPIPE_SZ, int(page)) != page)
        QSKIP("the pipe cannot be made one page small");
    // Every write line in the trace has this form and length, 12 bytes.
    const int line = int(qstrlen("out 0301 01\n"));
    // The filler leaves room for exactly one trace line. For example, with a 4096-byte page, 4083
    // '#' characters and a newline make 4084 bytes, and 4096 - 4084 = 12.
    const QByteArray filler = QByteArray(page - line - 1, '#') + '\n';
    // The whole filler must go in at once, because a short write would leave room for more than
    // one line.
    QCOMPARE(write(fd, filler.constData(), size_t(filler.size())), ssize_t(filler.size()));

    QProcess p;
    p.setEnvironment(environment({"DODED32_SIM_TRACE=" + QFile::decodeName(fifo)}));
    p.setStandardInputFile(QProcess::nullDevice());
    // --json, so the outcome and the signal can be read from standard output after the program has
    // ended.
    p.start(QL4S_CONFIG, writeArgs("300", kStandard, "4") << "--yes"
                                                          << "--json");
    QVERIFY(p.waitForStarted());
    // The first write's line fills the pipe; the next one waits for room.
    auto queued = [fd] {
        int n = 0;
        return ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
    };
    // Waits up to 30 seconds until the pipe holds a full page: the filler plus the first write's
    // line. The next write is then waiting for room.
    QTRY_COMPARE_WITH_TIMEOUT(queued(), int(page), 30000);
    // The signal arrives while the program is stopped inside the sequence.
    QVERIFY(kill(pid_t(p.processId()), signal) == 0);

    QByteArray trace;
    // The remaining nineteen lines are 228 bytes, more than the pipe then has room for. The test
    // must therefore drain it while the program runs, or the program would wait forever. The QTRY
    // macro runs the event loop, which lets this notifier fire.
    QSocketNotifier drain(fd, QSocketNotifier::Read);
    auto readAll = [&] {
        char buffer[4096];
        ssize_t n;
        while ((n = read(fd, buffer, sizeof buffer)) > 0)
            trace.append(buffer, n);
    };
    connect(&drain, &QSocketNotifier::activated, this, readAll);
    QTRY_COMPARE_WITH_TIMEOUT(p.state(), QProcess::NotRunning, 30000);
    // Collects whatever is still in the pipe after the program has ended.
    readAll();

    QStringList writes;
    // Keeps the write lines and drops the filler, which starts with '#'.
    for (const QString& l : QString::fromLatin1(trace).split('\n'))
        if (l.startsWith(QLatin1String("out ")))
            writes << l;
    QCOMPARE(writes, sequence(0x300, {0x7F, 0x5F, 0x7D, 0x5D, 0, 0, 0, 0, 4, 0}));
    // CrashExit is how QProcess reports a process ended by a signal rather than by exit.
    QCOMPARE(p.exitStatus(), QProcess::CrashExit); // ended by the signal
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    QVERIFY2(err.contains("ql4s-config: stopped by " + name + " after the write sequence") &&
                 err.contains("20 of its 20 writes reached the card"),
             qPrintable(err));
    // Even though the program ends by the signal, its JSON document must already be complete on
    // standard output.
    const QJsonObject json = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    QCOMPARE(json.value("outcome").toString(), QStringLiteral("written"));
    QCOMPARE(json.value("writes").toInt(), 20);
    QCOMPARE(json.value("signal").toString(), name);
}

// --json: one JSON document on standard output whatever the outcome, with
// the fields a program reads; the status and the card's trace agree with it.
void TestQl4sConfig::json_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("env");
    QTest::addColumn<int>("status");
    // Only the fields a row lists are compared. All the rows share the key set checked in json().
    QTest::addColumn<QVariantMap>("fields");
    // IRQ "2" here, so the written row can show the card's IRQ 2 beside Linux's IRQ 9.
    const QStringList write = writeArgs("300", kStandard, "2") << "--yes"
                                                               << "--json";
    const QVariantList ports = {"3F8", "2F8", "3E8", "2E8"};
    // The address is reported as typed ("2a8"), while actual gives the decoded "2A0" in upper case
    // and exact is false.
    QTest::newRow("jumpers 2A8") << QStringList{"jumpers", "--json", "2a8"} << "" << 0
                                 << QVariantMap{{"command", "jumpers"},
                                                {"address", "2a8"},
                                                {"actual", "2A0"},
                                                {"exact", false},
                                                {"message", "Actual: 2A0"},
                                                {"jumpers", QVariantMap{{"A4", "fitted"},
                                                                        {"A5", "open"},
                                                                        {"A6", "fitted"},
                                                                        {"A7", "open"},
                                                                        {"A8", "fitted"},
                                                                        {"A9", "open"}}}};
    QTest::newRow("jumpers 0x300") << QStringList{"jumpers", "0x300", "--json"} << "" << 0
                                   << QVariantMap{{"actual", "300"}, {"exact", true}};
    // For a text that is not hexadecimal, actual and jumpers are JSON null, with status 2.
    QTest::newRow("jumpers not hexadecimal")
        << QStringList{"jumpers", "3G0", "--json"} << "" << 2
        << QVariantMap{{"actual", QVariant::fromValue(nullptr)},
                       {"jumpers", QVariant::fromValue(nullptr)}};
    QTest::newRow("written") << write << "" << 0
                             << QVariantMap{{"command", "write"},
                                            {"outcome", "written"},
                                            {"base", "300"},
                                            {"ports", ports},
                                            {"irq", 2},
                                            {"linuxIrq", 9},
                                            {"conflicts", QVariantList()},
                                            {"writes", 20},
                                            {"signal", QVariant::fromValue(nullptr)}};
    // With IRQ 2, that is Linux's 9, the test data's interrupt list is expected to give the
    // conflict "IRQ 9: acpi", with status 4 and no writes.
    QTest::newRow("in use") << write << "DODED32_SIM_INTERRUPTS=" QL4S_TEST_DATA "/interrupts.txt"
                            << 4
                            << QVariantMap{{"outcome", "in-use"},
                                           {"conflicts", QVariantList{"IRQ 9: acpi"}},
                                           {"writes", 0}};
    QTest::newRow("not written") << write << "DODED32_SIM_DRIVER=denied" << 1
                                 << QVariantMap{{"outcome", "not-written"}, {"writes", 0}};
    // Base 308 is refused with status 4, and base reports 300, the address the card would decode.
    QTest::newRow("inexact base") << (writeArgs("308", kStandard, "4") << "--yes"
                                                                       << "--json")
                                  << "" << 4
                                  << QVariantMap{{"outcome", "inexact-base"},
                                                 {"base", "300"},
                                                 {"writes", 0}};
    // 2EC is not a multiple of 8. ports becomes null and the message carries the full error text.
    QTest::newRow("invalid port")
        << (writeArgs("300", {"3F8", "2F8", "3E8", "2EC"}, "4") << "--yes"
                                                                << "--json")
        << "" << 2
        << QVariantMap{{"outcome", "invalid"},
                       {"ports", QVariant::fromValue(nullptr)},
                       {"message", "Error: base address for port D is invalid. Give a multiple "
                                   "of 8 from 100 to 3F8 in hexadecimal, such as 2F8."}};
    // Without --yes and without a terminal, the outcome is "invalid" with status 2, as in
    // noQuestionsWithoutATerminal.
    QTest::newRow("no terminal, no --yes")
        << (writeArgs("300", kStandard, "4") << "--json") << "" << 2
        << QVariantMap{{"outcome", "invalid"}, {"writes", 0}};
}

void TestQl4sConfig::json()
{
    QFETCH(QStringList, args);
    QFETCH(QString, env);
    QFETCH(int, status);
    QFETCH(QVariantMap, fields);
    const Run r = run(args, env.isEmpty() ? QStringList() : QStringList{env});
    QCOMPARE(r.status, status);
    QJsonParseError error;
    // Standard output must be exactly one JSON object and nothing else.
    const QJsonDocument document = QJsonDocument::fromJson(r.out.toUtf8(), &error);
    QVERIFY2(error.error == QJsonParseError::NoError && document.isObject(), qPrintable(r.out));
    const QJsonObject json = document.object();
    // The document's status field must repeat the exit code.
    QCOMPARE(json.value("status").toInt(), status);
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        QCOMPARE(json.value(it.key()), QJsonValue::fromVariant(it.value()));
    // The fields stay, null where unknown, so that a program can rely on them.
    const QStringList keys =
        args.first() == "jumpers"
            ? QStringList{"actual", "address", "command", "exact", "jumpers", "message", "status"}
            : QStringList{"base",    "command", "conflicts", "irq",    "linuxIrq", "message",
                          "outcome", "ports",   "signal",    "status", "writes"};
    // QJsonObject keeps its keys sorted, so both lists are alphabetical. Equality means no field
    // is missing or extra, whatever the outcome.
    QCOMPARE(json.keys(), keys);
    // jumpers documents have no "writes" key. toInt() then gives 0, so for them the trace must be
    // empty too.
    QCOMPARE(r.writes.size(), json.value("writes").toInt());
    // Standard error is quiet exactly when the status is 0.
    QCOMPARE(r.err.isEmpty(), status == 0);
}

// Output that does not reach its file (a full disk) is no success: status 1
// and one line that says so, for every command that prints.
void TestQl4sConfig::outputErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("serial-conf") << QStringList{"serial-conf", "--ports", "3F8,2F8,3E8,2E8",
                                                "--irq", "4"};
    QTest::newRow("jumpers") << QStringList{"jumpers", "300"};
    QTest::newRow("help") << QStringList{"help", "write"};
    QTest::newRow("write --json") << (writeArgs("300", kStandard, "4") << "--yes"
                                                                       << "--json");
}

void TestQl4sConfig::outputErrors()
{
    QFETCH(QStringList, args);
    // /dev/full fails every write with "No space left on device". Without it, the test cannot be
    // run.
    if (!QFileInfo::exists("/dev/full"))
        QSKIP("no /dev/full");
    // Only standard output goes to /dev/full. Standard error is still captured for the message.
    const Run r = run(args, {}, "/dev/full");
    // Status 1 and one line, even though the command itself did nothing wrong.
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.startsWith("ql4s-config: the output could not be written to standard output "
                              "(No space left on device)"),
             qPrintable(r.err));
    QCOMPARE(r.err.count('\n'), 1);
}

// Help and version on standard output with status 0, wherever asked.
void TestQl4sConfig::helpAndVersion_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("start");
    const QString general = "Usage: ql4s-config COMMAND";
    const QString write = "Usage: ql4s-config write --base ADDRESS --ports A,B,C,D --irq N";
    QTest::newRow("--help") << QStringList{"--help"} << general;
    QTest::newRow("-h") << QStringList{"-h"} << general;
    QTest::newRow("help") << QStringList{"help"} << general;
    QTest::newRow("help write") << QStringList{"help", "write"} << write;
    QTest::newRow("write --help") << QStringList{"write", "--help"} << write;
    // -h after write's other options still gives write's help, not a usage error.
    QTest::newRow("--help after write's options")
        << QStringList{"write", "--base", "300", "-h"} << write;
    QTest::newRow("help jumpers") << QStringList{"help", "jumpers"}
                                  << "Usage: ql4s-config jumpers ADDRESS";
    QTest::newRow("serial-conf --help")
        << QStringList{"serial-conf", "--help"} << "Usage: ql4s-config serial-conf --ports";
    // Version rows must begin with the program's name, the version and a newline.
    QTest::newRow("--version") << QStringList{"--version"} << "ql4s-config " QL4S_VERSION "\n";
    QTest::newRow("-V") << QStringList{"-V"} << "ql4s-config " QL4S_VERSION "\n";
}

void TestQl4sConfig::helpAndVersion()
{
    QFETCH(QStringList, args);
    QFETCH(QString, start);
    const Run r = run(args);
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.startsWith(start), qPrintable(r.out));
    QVERIFY(r.err.isEmpty());
    // The general help must name every command's usage line, the three options and the exit status
    // section.
    if (start.endsWith("COMMAND"))
        for (const char* part :
             {"jumpers ADDRESS", "write --base ADDRESS --ports A,B,C,D --irq N",
              "serial-conf --ports A,B,C,D --irq N", "--yes", "--force", "--json", "Exit status"})
            QVERIFY2(r.out.contains(part), part);
    // A command's help is about that command.
    if (start.contains("write --base")) {
        QVERIFY(r.out.contains("--force"));
        QVERIFY(!r.out.contains("serial-conf --ports"));
    }
    // jumpers' help has neither serial-conf's --clock nor write's --yes.
    if (start.contains("jumpers ADDRESS"))
        QVERIFY(!r.out.contains("--clock") && !r.out.contains("--yes"));
}

// A wrong command line: status 2, one line on standard error that says what
// to give, nothing on standard output, nothing at the card.
void TestQl4sConfig::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("says");
    const QStringList ports = {"--ports", "3F8,2F8,3E8,2E8"};
    QTest::newRow("no command") << QStringList() << "no command given";
    QTest::newRow("help for no command")
        << QStringList{"help", "erase"} << "unknown command \"erase\"";
    QTest::newRow("--force is not jumpers'")
        << QStringList{"jumpers", "--force", "300"} << "jumpers: unknown option --force";
    QTest::newRow("unknown command") << QStringList{"program"} << "unknown command \"program\"";
    QTest::newRow("unknown option")
        << QStringList{"write", "--bse", "300"} << "unknown option --bse";
    QTest::newRow("--clock is not write's")
        << QStringList{"write", "--clock", "X8"} << "unknown option --clock";
    QTest::newRow("--yes is not serial-conf's")
        << QStringList{"serial-conf", "--yes"} << "unknown option --yes";
    QTest::newRow("value missing") << QStringList{"write", "--base"} << "--base needs a value";
    // "--irq=5" counts as the same option as "--irq 4", so the command line gives it twice.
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
    // The "--name=value" form is accepted, so only the three addresses are wrong here.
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
    // --json and --format cannot be combined. The message tells the user to leave --format out.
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
    // Every row uses run, so no row has a terminal.
    const Run r = run(args);
    QCOMPARE(r.status, 2);
    QVERIFY(r.out.isEmpty());
    // Status 2, nothing on standard output, one error line with the row's phrase, and the card
    // untouched.
    QVERIFY2(r.err.startsWith("ql4s-config: ") && r.err.contains(says), qPrintable(r.err));
    QCOMPARE(r.err.count('\n'), 1);
    QVERIFY(r.writes.isEmpty());
}

// The serial driver's lines as the card library makes them, also for the
// window; the clock option picks the baud base.
void TestQl4sConfig::serialConf_data()
{
    // The columns ports, irq, clock, conf and nrUarts come from CardCases, shared with the window.
    CardCases::SerialSetup();
}

void TestQl4sConfig::serialConf()
{
    QFETCH(QStringList, ports);
    QFETCH(QString, irq);
    QFETCH(QString, clock);
    QFETCH(QStringList, conf);
    QFETCH(int, nrUarts);
    // The CardCases helpers pick the conf lines and the UART count out of the plain output.
    // serial-conf never touches the card.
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
    // --format serial.conf prints only the conf lines, each ending with a newline.
    const Run conf2 = run(args + QStringList{"serial.conf"});
    QCOMPARE(conf2.status, 0);
    QCOMPARE(conf2.out, conf.join('\n') + '\n');
    // --format setserial prefixes each line. For example, conf {"a", "b"} gives "setserial
    // a\nsetserial b\n".
    const Run commands = run(args + QStringList{"setserial"});
    QCOMPARE(commands.status, 0);
    QCOMPARE(commands.out, "setserial " + conf.join("\nsetserial ") + '\n');

    // The same facts as JSON.
    const Run json =
        run({"serial-conf", "--ports", ports.join(','), "--irq", irq, "--clock", clock, "--json"});
    QCOMPARE(json.status, 0);
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(json.out.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(o["serialConf"].toVariant().toStringList(), conf);
    QCOMPARE(o["nrUarts"].toInt(), nrUarts);
    QCOMPARE(o["ports"].toArray().size(), 4);
    // The first port's device and arguments, joined by a space, must rebuild the first conf line.
    QCOMPARE(o["ports"][0]["device"].toString() + ' ' + o["ports"][0]["arguments"].toString(),
             conf[0]);
}

// The IRQ the lines name shared with ACPI: the note says what that means for
// ttyS4 and above (the kernel's list as the simulated card reads it).
void TestQl4sConfig::serialConfIrqShared()
{
    QFile interrupts(m_dir->filePath("interrupts"));
    QVERIFY(interrupts.open(QIODevice::WriteOnly));
    // An interrupt list in /proc/interrupts form, with IRQ 9 used by acpi.
    interrupts.write("           CPU0\n  9:          0   IO-APIC   9-fasteoi   acpi\n");
    interrupts.close();
    // The card's IRQ 2 is Linux's 9, as in portChecks, so the lines name the IRQ this list gives
    // to acpi.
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
    // Run as root, setpriv switches to uid and gid 65534 with no supplementary groups, so the
    // program runs without root either way.
    if (geteuid() == 0) // as nobody
        args = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", QL4S_CONFIG} + args;
    // The existence and modification time of /etc/serial.conf are compared after the run, to show
    // nothing was written.
    const QFileInfo before("/etc/serial.conf");
    QProcess p;
    p.setEnvironment(environment({}));
    p.start(geteuid() == 0 ? QStringLiteral("setpriv") : QStringLiteral(QL4S_CONFIG), args);
    QVERIFY(p.waitForFinished(30000));
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    // Status 1, with nothing on standard output.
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
    // Reads the real kernel, so the verdict depends on the machine. Only the form of the answer
    // and its agreement with --json are checked.
    const QStringList args = {"check", "--ports", "300,308,310,318", "--irq", "5"};
    const Run r = run(args);
    QVERIFY(r.status == 0 || r.status == 1);
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    // At least four lines: the first for port A at 0x300 and the fourth for port D at 0x318.
    QVERIFY2(lines.size() >= 4, qPrintable(r.out));
    QVERIFY(lines[0].startsWith("A 0x300 "));
    QVERIFY(lines[3].startsWith("D 0x318 "));
    const Run json = run(args + QStringList{"--json"});
    QCOMPARE(json.status, r.status);
    const QJsonObject o = QJsonDocument::fromJson(json.out.toUtf8()).object();
    QCOMPARE(o["ports"].toArray().size(), 4);
    // fine must be true exactly when the plain run gave status 0.
    QCOMPARE(o["fine"].toBool(), r.status == 0);
    QCOMPARE(o["ports"][3]["address"].toString(), QStringLiteral("0x318"));
    // check never writes to the card.
    QVERIFY(r.writes.isEmpty());
}

// The bash completion offers what the program's help names: its commands,
// a command's options, an option's choices; nothing where a value is typed.
void TestQl4sConfig::completion_data()
{
    QTest::addColumn<QStringList>("words"); // after the program; the last is being typed
    QTest::addColumn<QStringList>("offered");
    // An empty word after the program offers all the commands and the global options.
    QTest::newRow("commands") << QStringList{""}
                              << QStringList{"jumpers", "write",  "serial-conf", "check",
                                             "help",    "--help", "--version"};
    QTest::newRow("a command by its start") << QStringList{"se"} << QStringList{"serial-conf"};
    QTest::newRow("check's options") << QStringList{"check", "--l"} << QStringList{"--loopback"};
    QTest::newRow("serial-conf's --format")
        << QStringList{"serial-conf", "--format", ""} << QStringList{"serial.conf", "setserial"};
    QTest::newRow("write's options")
        << QStringList{"write", "--"}
        << QStringList{"--base", "--ports", "--irq", "--yes", "--force", "--json", "--help"};
    QTest::newRow("after a value")
        << QStringList{"write", "--base", "300", "--f"} << QStringList{"--force"};
    // After an option that takes a free value, nothing is offered.
    QTest::newRow("a value is typed") << QStringList{"write", "--base", ""} << QStringList();
    QTest::newRow("--clock's choices")
        << QStringList{"serial-conf", "--clock", ""} << QStringList{"X1", "X8"};
    QTest::newRow("help's commands") << QStringList{"help", "j"} << QStringList{"jumpers"};
}

void TestQl4sConfig::completion()
{
    QFETCH(QStringList, words);
    QFETCH(QStringList, offered);
    // COMP_WORDS gets the program path as word 0, then each word in single quotes, so an empty
    // last word stays an element. COMP_CWORD = words.size() is therefore the index of the last
    // word. For example, {"se"} gives COMP_WORDS=('path' 'se') with COMP_CWORD=1.
    QStringList quoted{QStringLiteral("'" QL4S_CONFIG "'")};
    for (const QString& w : words)
        quoted << "'" + w + "'";
    QProcess bash;
    // Sources the completion script, calls _ql4s_config directly and prints each COMPREPLY element
    // on its own line. An empty COMPREPLY makes printf print one empty line, which SkipEmptyParts
    // drops, so the result is the empty list.
    bash.start("bash", {"-c", QStringLiteral("source '" QL4S_COMPLETION "' && COMP_WORDS=(%1) "
                                             "&& COMP_CWORD=%2 && { _ql4s_config; "
                                             "printf '%s\\n' \"${COMPREPLY[@]}\"; }")
                                  .arg(quoted.join(' '))
                                  .arg(words.size())});
    QVERIFY(bash.waitForFinished(30000));
    QCOMPARE(bash.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(bash.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
             offered);
}

// A stack without a screen has no GUI libraries: neither linking nor running
// a write may need them.
void TestQl4sConfig::loadsNoGuiLibrary()
{
    QProcess ldd;
    // ldd lists the libraries the program links, directly and through its dependencies.
    ldd.start("ldd", {QL4S_CONFIG});
    QVERIFY(ldd.waitForFinished(30000));
    const QString linked = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    QVERIFY(linked.contains("libQt6Core"));
    QVERIFY(linked.contains("libDODED32"));

    QStringList args = writeArgs("300", kStandard, "4");
    args << "--yes";
    // LD_DEBUG=libs makes the dynamic loader report on standard error every library it loads,
    // including ones loaded while the write runs.
    const Run r = run(args, {"LD_DEBUG=libs"});
    QCOMPARE(r.status, 0);
    // The loader's report must be present, otherwise the absence checks below would prove nothing.
    QVERIFY(r.err.contains("libQt6Core")); // the loader's report is there
    // None of these GUI library names may appear, either in the link list or in what the write
    // loaded.
    for (const char* gui : {"libQt6Gui", "libQt6Widgets", "libxcb", "libX11", "libGL", "libEGL"}) {
        QVERIFY2(!linked.contains(gui), gui);
        QVERIFY2(!r.err.contains(gui), gui);
    }
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, so the test itself needs no GUI
// either.
QTEST_GUILESS_MAIN(TestQl4sConfig)
#include "tst_ql4sconfig.moc"
