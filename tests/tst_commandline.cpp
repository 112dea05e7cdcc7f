#include "CommandLine.h"
#include "DisplayGuard.h"
#include "SessionPlatform.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void platformForSession_data();
    void platformForSession();
    void platformArgument_data();
    void platformArgument();
    void printsAndEndsWithoutADisplay_data();
    void printsAndEndsWithoutADisplay();
    void noDisplayIsOneLineAndStatus1_data();
    void noDisplayIsOneLineAndStatus1();
    void unknownArgumentIsStatus2_data();
    void unknownArgumentIsStatus2();
};

namespace {

struct Args
{
    QList<QByteArray> storage;
    QList<char*> argv;
    explicit Args(const QStringList& args)
    {
        storage.append("ql4s-setup");
        for (const QString& a : args)
            storage.append(a.toLocal8Bit());
        for (QByteArray& a : storage)
            argv.append(a.data());
        argv.append(nullptr);
    }
    int argc() const { return int(storage.size()); }
};

// The program with the simulated card, its port accesses traced, and no
// display at all unless one is given.
struct Run
{
    QTemporaryDir dir;
    QProcess process;
    QByteArray out, err;

    bool start(const QStringList& args, const QStringList& env = {})
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            e.remove(QLatin1String(name));
        e.insert(QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral(QL4S_SIMLIB));
        e.insert(QStringLiteral("DODED32_SIM_TRACE"), trace());
        for (const QString& kv : env)
            e.insert(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));
        process.setProcessEnvironment(e);
        process.start(QStringLiteral(QL4S_BIN), args);
        if (!process.waitForFinished(30000))
            return false;
        out = process.readAllStandardOutput();
        err = process.readAllStandardError();
        return true;
    }
    QString trace() const { return dir.filePath(QStringLiteral("trace.txt")); }
    bool portTouched() const { return QFileInfo(trace()).size() > 0; }
};

} // namespace

// --help and --version are found wherever they stand among Qt's options;
// after "--" nothing is an option. Qt's options, with their values, are
// left to Qt; anything else is refused before Qt starts, so that the answer
// does not depend on a display being there.
void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("unknown");
    QTest::newRow("none") << QStringList() << int(TCommandLine::caRun) << QString();
    QTest::newRow("--help") << QStringList{"--help"} << int(TCommandLine::caHelp) << QString();
    QTest::newRow("-h") << QStringList{"-h"} << int(TCommandLine::caHelp) << QString();
    QTest::newRow("--version") << QStringList{"--version"} << int(TCommandLine::caVersion)
                               << QString();
    QTest::newRow("after a Qt option") << QStringList{"-platform", "xcb", "--version"}
                                       << int(TCommandLine::caVersion) << QString();
    QTest::newRow("the first one counts")
        << QStringList{"--version", "--help"} << int(TCommandLine::caVersion) << QString();
    QTest::newRow("after --") << QStringList{"--", "--help"} << int(TCommandLine::caUnknown)
                              << QString("--");
    QTest::newRow("Qt options only")
        << QStringList{"-platform", "xcb", "--display", ":1", "-reverse", "-style=Fusion"}
        << int(TCommandLine::caRun) << QString();
    QTest::newRow("unknown option")
        << QStringList{"--bogus"} << int(TCommandLine::caUnknown) << QString("--bogus");
    QTest::newRow("a word") << QStringList{"-platform", "xcb", "file.txt"}
                            << int(TCommandLine::caUnknown) << QString("file.txt");
    QTest::newRow("Qt option without its value")
        << QStringList{"-display"} << int(TCommandLine::caUnknown) << QString("-display");
    QTest::newRow("the value of a Qt option")
        << QStringList{"-platform", "--bogus"} << int(TCommandLine::caRun) << QString();
    QTest::newRow("help after a wrong argument")
        << QStringList{"--bogus", "--help"} << int(TCommandLine::caHelp) << QString();
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, args);
    QFETCH(int, action);
    QFETCH(QString, unknown);
    Args a(args);
    const TCommandLine cl = TCommandLine::Parse(a.argc(), a.argv.data());
    QCOMPARE(int(cl.action), action);
    QCOMPARE(QString::fromStdString(cl.unknown), unknown);
}

// In a Wayland session the windows could neither be placed nor find the
// pointer on the screen: the program goes through XWayland, unless the user
// chose a platform or there is no X display to go through.
void TestCommandLine::platformForSession_data()
{
    QTest::addColumn<QByteArray>("qpa");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<bool>("argument");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("X11 session") << QByteArray() << QByteArray() << QByteArray("x11")
                                 << QByteArray(":0") << false << QByteArray();
    QTest::newRow("Wayland session with XWayland")
        << QByteArray() << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray(":0")
        << false << QByteArray("xcb");
    QTest::newRow("WAYLAND_DISPLAY alone")
        << QByteArray() << QByteArray("wayland-1") << QByteArray() << QByteArray(":1") << false
        << QByteArray("xcb");
    QTest::newRow("session type alone") << QByteArray() << QByteArray() << QByteArray("wayland")
                                        << QByteArray(":0") << false << QByteArray("xcb");
    QTest::newRow("Wayland without an X display")
        << QByteArray() << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray() << false
        << QByteArray();
    QTest::newRow("QT_QPA_PLATFORM chosen")
        << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray("wayland")
        << QByteArray(":0") << false << QByteArray();
    QTest::newRow("-platform chosen")
        << QByteArray() << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray(":0")
        << true << QByteArray();
}

void TestCommandLine::platformForSession()
{
    QFETCH(QByteArray, qpa);
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, display);
    QFETCH(bool, argument);
    QFETCH(QByteArray, expected);
    QCOMPARE(PlatformForSession({qpa, wayland, type, display}, argument), expected);
}

void TestCommandLine::platformArgument_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("expected");
    QTest::newRow("-platform NAME") << QStringList{"-platform", "wayland"} << true;
    QTest::newRow("--platform NAME") << QStringList{"--platform", "wayland"} << true;
    QTest::newRow("-platform without a name") << QStringList{"-platform"} << false;
    QTest::newRow("other options") << QStringList{"-display", ":1", "--version"} << false;
}

void TestCommandLine::platformArgument()
{
    QFETCH(QStringList, args);
    QFETCH(bool, expected);
    Args a(args);
    QCOMPARE(HasPlatformArgument(a.argc(), a.argv.data()), expected);
}

// --help and --version answer on standard output with status 0 where no
// window could even be opened, and never touch a port (the driver probe
// would read port 0x61).
void TestCommandLine::printsAndEndsWithoutADisplay_data()
{
    QTest::addColumn<QString>("arg");
    QTest::addColumn<QByteArray>("startsWith");
    QTest::newRow("--version") << "--version" << QByteArray("ql4s-setup " QL4S_VERSION "\n");
    QTest::newRow("--help") << "--help" << QByteArray("Usage: ql4s-setup ");
}

void TestCommandLine::printsAndEndsWithoutADisplay()
{
    QFETCH(QString, arg);
    QFETCH(QByteArray, startsWith);
    Run run;
    QVERIFY(run.start({arg}));
    QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process.exitCode(), 0);
    QVERIFY2(run.out.startsWith(startsWith), run.out.constData());
    QCOMPARE(run.err, QByteArray());
    QVERIFY(!run.portTouched());
}

// Without a display Qt would abort with a core dump and advice to reinstall;
// the program says so in one line on standard error and ends with status 1,
// before it touches a port.
void TestCommandLine::noDisplayIsOneLineAndStatus1_data()
{
    QTest::addColumn<QStringList>("env");
    QTest::addColumn<QByteArray>("startsWith");
    QTest::newRow("no display set") << QStringList() << QByteArray("ql4s-setup: no display");
    QTest::newRow("a display that is not there")
        << QStringList{"DISPLAY=:4711"} << QByteArray("ql4s-setup: cannot open a display");
}

void TestCommandLine::noDisplayIsOneLineAndStatus1()
{
    QFETCH(QStringList, env);
    QFETCH(QByteArray, startsWith);
    Run run;
    QVERIFY(run.start({}, env));
    QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process.exitCode(), 1);
    QVERIFY2(run.err.startsWith(startsWith), run.err.constData());
    QCOMPARE(run.err.count('\n'), 1);
    QVERIFY(run.err.endsWith('\n'));
    QCOMPARE(run.out, QByteArray());
    QVERIFY(!run.portTouched());
}

// A wrong argument is a wrong command line, status 2, whether a window
// could be opened or not (without a display it used to end with the "no
// display" status 1), and no port is touched.
void TestCommandLine::unknownArgumentIsStatus2_data()
{
    QTest::addColumn<QStringList>("env");
    QTest::newRow("without a display") << QStringList();
    QTest::newRow("with a display") << QStringList{"QT_QPA_PLATFORM=offscreen"};
}

void TestCommandLine::unknownArgumentIsStatus2()
{
    QFETCH(QStringList, env);
    Run run;
    QVERIFY(run.start({"--bogus"}, env));
    QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process.exitCode(), 2);
    QCOMPARE(run.err,
             QByteArray("ql4s-setup: unknown argument '--bogus'; see ql4s-setup --help\n"));
    QCOMPARE(run.out, QByteArray());
    QVERIFY(!run.portTouched());
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
