// serial-conf: the serial driver's set-up for the card's ports, printed in
// one of its forms or applied as root.
#include "SerialCommands.h"

#include "Commands.h"
#include "ConfigCommandLine.h"
#include "HexText.h"
#include "PortIo.h"
#include "Terminal.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <unistd.h>

namespace SerialCommands {

bool ReadClock(const ConfigCommandLine& cl, SerialSetup::Clock& clock)
{
    // Set to X1 before any test, so clock holds a defined value even when false is returned.
    clock = SerialSetup::Clock::X1;
    // Absent, "X1" or "x1" all mean X1; the comparison ignores case.
    if (!cl.hasClock || cl.clock.compare(QLatin1String("X1"), Qt::CaseInsensitive) == 0)
        return true;
    if (cl.clock.compare(QLatin1String("X8"), Qt::CaseInsensitive) == 0) {
        clock = SerialSetup::Clock::X8;
        return true;
    }
    Terminal::Error(
        QStringLiteral("--clock is X1 or X8, as the card's X8 jumper is open or fitted"));
    return false;
}

QString IrqOwners(const PortResources& resources)
{
    // PortIo's IrqOwner entry is tested before it is called; when it is absent or returns null the
    // result is empty. It receives the Linux number of the card's IRQ.
    const char* owner =
        PortIo().IrqOwner ? PortIo().IrqOwner(PortRules::LinuxIrq(resources.irq)) : nullptr;
    return owner ? QString::fromLocal8Bit(owner) : QString();
}

} // namespace SerialCommands

namespace {

using SerialSetup::Clock;

const QString kSerialConf = QStringLiteral("/etc/serial.conf");
const QString kService = QStringLiteral("etc-setserial.service");

// What --apply did, for the text and the JSON forms.
struct Applied
{
    QStringList commands; // the setserial commands run
    // Parallel to commands: failures[i] belongs to commands[i].
    QStringList failures; // per command: empty, or why it failed
    QString confError;    // why /etc/serial.conf was not written
    QString service;      // systemctl is-enabled's answer, or "missing"
    int nrUartsNeeded = 0;
    // Stays -1 when neither sysfs nor the kernel command line gives a count; NrUartsShort then
    // gives no warning.
    int nrUartsRunning = -1; // -1: not known
};

QString FindSetserial()
{
    // Debian puts it in /bin; sudo's PATH may lack /sbin.
    return QStandardPaths::findExecutable(QStringLiteral("setserial"),
                                          {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                                           QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
}

// Runs one setserial command; its error text, empty when it worked.
QString RunSetserial(const QString& setserial, const QString& confLine)
{
    QProcess process;
    // Merged channels let a failure message printed on standard error become the returned text.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The line is split at each single space into arguments and started without a shell, so quotes
    // in the line would be passed as they stand.
    process.start(setserial, confLine.split(QLatin1Char(' ')));
    // Waits up to 30 seconds; on timeout the process is killed and then waited for before
    // returning.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return QStringLiteral("setserial did not finish");
    }
    const QString output = QString::fromLocal8Bit(process.readAll()).trimmed();
    // A crash counts as failure even if the exit code reads 0.
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return QString();
    return output.isEmpty() ? QStringLiteral("setserial failed") : output;
}

// The card's block written into /etc/serial.conf; why not, or empty.
QString WriteConf(const QStringList& confLines)
{
    QString old;
    QFile in(kSerialConf);
    if (in.exists()) {
        // An existing file that cannot be read stops the write, so its other lines are never lost
        // by writing over them.
        if (!in.open(QIODevice::ReadOnly))
            return in.errorString();
        old = QString::fromLocal8Bit(in.readAll());
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file as it was.
    QSaveFile out(kSerialConf);
    if (!out.open(QIODevice::WriteOnly))
        return out.errorString();
    out.write(SerialSetup::ReplaceBlock(old, confLines).toLocal8Bit());
    // Only a newly created file gets these permissions (owner read and write, everyone else read).
    if (!in.exists())
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                           QFileDevice::ReadGroup | QFileDevice::ReadOther);
    return out.commit() ? QString() : out.errorString();
}

// Whether setserial's boot service is enabled: systemctl's word for it
// ("enabled", "disabled", "masked"), or "missing".
QString ServiceState()
{
    QProcess process;
    process.start(QStringLiteral("systemctl"), {QStringLiteral("is-enabled"), kService});
    // Also false when systemctl cannot be started at all, which is how a system without it reaches
    // the init-script test.
    if (!process.waitForFinished(30000)) {
        // No systemd: the init script alone says whether it is there.
        return QFile::exists(QStringLiteral("/etc/init.d/etc-setserial"))
                   ? QStringLiteral("enabled")
                   : QStringLiteral("missing");
    }
    const QString word = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    // Any other word, such as "disabled" or "masked", is passed through for PrintApplied to act
    // on.
    if (word.isEmpty() || word == QLatin1String("not-found"))
        return QStringLiteral("missing");
    return word;
}

// The number of ttyS devices the running kernel makes.
int RunningNrUarts()
{
    // The sysfs parameter is tried first; the kernel command line is the fallback.
    QFile parameter(QStringLiteral("/sys/module/8250/parameters/nr_uarts"));
    if (parameter.open(QIODevice::ReadOnly)) {
        bool ok = false;
        const int n = parameter.readAll().trimmed().toInt(&ok);
        if (ok)
            return n;
    }
    QFile cmdline(QStringLiteral("/proc/cmdline"));
    if (cmdline.open(QIODevice::ReadOnly))
        for (const QByteArray& word : cmdline.readAll().trimmed().split(' '))
            if (word.startsWith("8250.nr_uarts="))
                return word.mid(14).toInt();
    return -1;
}

// Every line is run even after a failure, and /etc/serial.conf is written whatever the commands
// did, so the boot service can still apply it later.
Applied Apply(const PortResources& resources, Clock clock, const QString& setserial)
{
    Applied a;
    const QStringList conf = SerialSetup::ConfLines(resources, clock);
    for (const QString& line : conf) {
        a.commands << QStringLiteral("setserial ") + line;
        a.failures << RunSetserial(setserial, line);
    }
    a.confError = WriteConf(conf);
    a.service = ServiceState();
    a.nrUartsNeeded = SerialSetup::NrUartsNeeded(resources);
    a.nrUartsRunning = RunningNrUarts();
    return a;
}

bool ServiceEnabled(const QString& state)
{
    // "static" and "alias" are accepted as well as "enabled"; every other word leads to a warning.
    return state == QLatin1String("enabled") || state == QLatin1String("static") ||
           state == QLatin1String("alias");
}

bool NrUartsShort(const Applied& a)
{
    // Warns only when both counts are known and the kernel makes fewer: needed 8 and running 4
    // warns, while running -1 (unknown) or needed 0 does not.
    return a.nrUartsNeeded > 0 && a.nrUartsRunning >= 0 && a.nrUartsRunning < a.nrUartsNeeded;
}

QString CheckCommand(const PortResources& resources, Clock clock)
{
    return QStringLiteral("ql4s-config check %1 --loopback")
        .arg(SerialSetup::CommandOptions(resources, clock));
}

void PrintApplied(const Applied& a, const PortResources& resources, Clock clock)
{
    for (int i = 0; i < a.commands.size(); ++i)
        Terminal::Print(
            a.failures[i].isEmpty()
                ? QStringLiteral("Applied: ") + a.commands[i]
                : QStringLiteral("Not applied: %1: %2").arg(a.commands[i], a.failures[i]));
    if (a.confError.isEmpty())
        Terminal::Print(QStringLiteral("Wrote the card's lines into %1 (its own block; the other "
                                       "lines are kept).")
                            .arg(kSerialConf));
    else
        Terminal::Error(QStringLiteral("%1 was not written: %2").arg(kSerialConf, a.confError));
    // For "masked", %4 becomes "unmask etc-setserial.service && sudo systemctl enable", so the
    // hint reads "sudo systemctl unmask etc-setserial.service && sudo systemctl enable
    // etc-setserial.service".
    if (ServiceEnabled(a.service))
        Terminal::Print(QStringLiteral("%1 applies %2 at every start.").arg(kService, kSerialConf));
    else if (a.service == QLatin1String("missing"))
        Terminal::Error(QStringLiteral("Warning: setserial's boot service %1 is missing, so %2 is "
                                       "not applied at start: reinstall setserial (sudo apt-get "
                                       "install --reinstall setserial)")
                            .arg(kService, kSerialConf));
    else
        Terminal::Error(
            QStringLiteral("Warning: setserial's boot service %1 is %2, so %3 is not "
                           "applied at start: sudo systemctl %4 %1")
                .arg(kService, a.service, kSerialConf,
                     a.service == QLatin1String("masked")
                         ? QStringLiteral("unmask %1 && sudo systemctl enable").arg(kService)
                         : QStringLiteral("enable")));
    if (NrUartsShort(a))
        Terminal::Error(QStringLiteral("Warning: the running kernel makes %1 serial devices; "
                                       "/dev/ttyS%2 and above need the kernel option "
                                       "8250.nr_uarts=%3: add it to GRUB_CMDLINE_LINUX in "
                                       "/etc/default/grub, run update-grub and restart the stack "
                                       "(%4 applies the lines then)")
                            .arg(a.nrUartsRunning)
                            .arg(SerialSetup::kKernelDevices)
                            .arg(a.nrUartsNeeded)
                            .arg(kSerialConf));
    Terminal::Print(QStringLiteral("Check the ports: ") + CheckCommand(resources, clock));
}

QJsonObject SetupJson(const PortResources& resources, Clock clock, const QString& irqOwners)
{
    const auto numbers = SerialSetup::DeviceNumbers(resources);
    QJsonArray ports;
    // One object per port, with the address shown as "0x" and three hex digits and the device
    // number SerialSetup assigns.
    for (int i = 0; i < PortRules::kPortCount; ++i)
        ports << QJsonObject{
            {QStringLiteral("port"), QString(PortRules::PortLetter(i))},
            {QStringLiteral("address"), QStringLiteral("0x") + UIntToHex(resources.ports[i], 3)},
            {QStringLiteral("device"), QStringLiteral("/dev/ttyS%1").arg(numbers[i])},
            {QStringLiteral("arguments"), SerialSetup::Arguments(resources, i, clock)}};
    QJsonArray notes;
    for (const QString& n : SerialSetup::Notes(resources, irqOwners))
        notes << n.mid(2); // without "# "
    // The IRQ is reported as Linux's number, not the card's, matching what setserial is given.
    return {{QStringLiteral("ports"), ports},
            {QStringLiteral("irq"), PortRules::LinuxIrq(resources.irq)},
            {QStringLiteral("clock"), SerialSetup::ClockName(clock)},
            {QStringLiteral("baudBase"), SerialSetup::BaudBase(clock)},
            {QStringLiteral("nrUarts"), SerialSetup::NrUartsNeeded(resources)},
            {QStringLiteral("irqOwners"), irqOwners},
            {QStringLiteral("serialConf"),
             QJsonArray::fromStringList(SerialSetup::ConfLines(resources, clock))},
            {QStringLiteral("setserial"),
             QJsonArray::fromStringList(SerialSetup::CommandLines(resources, clock))},
            {QStringLiteral("notes"), notes}};
}

QJsonObject AppliedJson(const Applied& a)
{
    QJsonArray commands;
    for (int i = 0; i < a.commands.size(); ++i)
        commands << QJsonObject{{QStringLiteral("command"), a.commands[i]},
                                {QStringLiteral("applied"), a.failures[i].isEmpty()},
                                {QStringLiteral("error"), a.failures[i]}};
    return {{QStringLiteral("commands"), commands},
            {QStringLiteral("serialConfWritten"), a.confError.isEmpty()},
            {QStringLiteral("serialConfError"), a.confError},
            {QStringLiteral("service"), a.service},
            {QStringLiteral("nrUartsRunning"), a.nrUartsRunning},
            {QStringLiteral("nrUartsShort"), NrUartsShort(a)}};
}

} // namespace

namespace Commands {

// Input is checked in a fixed order (addresses, shared addresses, clock, the format value, then
// format combinations), and each failure returns BadInput before anything is printed or changed.
int SerialConf(const ConfigCommandLine& cl)
{
    PortResources resources;
    if (!ReadResources(cl, resources))
        return BadInput;
    const QString shared = PortRules::SharedAddress(resources);
    if (!shared.isEmpty()) {
        Terminal::Error(shared + QStringLiteral("; give each port its own base address"));
        return BadInput;
    }
    Clock clock;
    if (!SerialCommands::ReadClock(cl, clock))
        return BadInput;
    // True only for "serial.conf". When --format is absent, format is empty, so conf is false but
    // hasFormat keeps it from being used.
    const bool conf = cl.format == QLatin1String("serial.conf");
    if (cl.hasFormat && !conf && cl.format != QLatin1String("setserial")) {
        Terminal::Error(QStringLiteral("--format is serial.conf (the lines for /etc/serial.conf) "
                                       "or setserial (the commands)"));
        return BadInput;
    }
    // --format conflicts with both --json and --apply; when both are given, --json is the one
    // named.
    if (cl.hasFormat && (cl.json || cl.apply)) {
        Terminal::Error(QStringLiteral("--format prints one kind of line; leave it out with %1")
                            .arg(cl.json ? QStringLiteral("--json") : QStringLiteral("--apply")));
        return BadInput;
    }

    if (cl.apply) {
        // Root is checked before setserial is looked for, so a non-root user gets this message
        // even without setserial.
        if (geteuid() != 0) {
            Terminal::Error(QStringLiteral("nothing changed: --apply sets the serial driver and "
                                           "writes %1, which only root may do; run it with sudo")
                                .arg(kSerialConf));
            return NotFine;
        }
        const QString setserial = FindSetserial();
        if (setserial.isEmpty()) {
            Terminal::Error(QStringLiteral("nothing changed: setserial is missing; install it "
                                           "(sudo apt-get install setserial) and run this again"));
            return NotFine;
        }
        const Applied a = Apply(resources, clock, setserial);
        if (cl.json)
            Terminal::PrintJson(
                {{QStringLiteral("setup"),
                  SetupJson(resources, clock, SerialCommands::IrqOwners(resources))},
                 {QStringLiteral("applied"), AppliedJson(a)}});
        else
            PrintApplied(a, resources, clock);
        // The status depends only on the setserial runs and the file write; the service and
        // nr_uarts warnings do not change it.
        const bool all = std::all_of(a.failures.begin(), a.failures.end(),
                                     [](const QString& f) { return f.isEmpty(); });
        return all && a.confError.isEmpty() ? Done : NotFine;
    }

    if (cl.hasFormat) {
        // Only the bare lines of the chosen kind, with none of the notes that the default output
        // adds.
        for (const QString& line : conf ? SerialSetup::ConfLines(resources, clock)
                                        : SerialSetup::CommandLines(resources, clock))
            Terminal::Print(line);
        return Done;
    }
    // Read only on the paths that show the owners; the --format path never reaches this.
    const QString owners = SerialCommands::IrqOwners(resources);
    if (cl.json) {
        Terminal::PrintJson(SetupJson(resources, clock, owners));
        return Done;
    }
    for (const QString& line : SerialSetup::Lines(resources, clock, owners))
        Terminal::Print(line);
    return Done;
}

} // namespace Commands
