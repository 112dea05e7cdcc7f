/*
 * Checks each of the card's four ports against the kernel's facts and, when asked, with a loopback
 * through the UART. Run builds one Context: the apply command, the Linux IRQ, the expected baud
 * base, the nr_uarts count and, with loopback, which processes hold the device paths. It passes
 * that Context with each port's expected ttyS number to CheckPort, which fills a PortResult and
 * stops at the port's first problem. Only when no other user is seen and the open and flock
 * succeed does CheckPort hand the descriptor to LoopBack, which restores termios and modem lines
 * before it returns. ResultLine and AllFine read the results afterwards.
 */
#include "PortCheck.h"

#include "HexText.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

// The modem control bit of the UART's internal loopback; the kernel's
// <asm/termios.h> has it, glibc's headers do not (and the two clash).
#ifndef TIOCM_LOOP
#define TIOCM_LOOP 0x8000
#endif

namespace PortCheck {

namespace {

constexpr int kLoopbackBytes = 64; // four times a 16550A's FIFO

// A missing or unreadable file gives an empty string, the same as an empty file; trimmed drops the
// trailing newline that sysfs and /proc values end with.
QString ReadFact(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.readAll()).trimmed();
}

int NumberFact(const QString& path)
{
    bool ok = false;
    // Base 0 takes the 0x prefix as hexadecimal and plain digits as decimal; the -1 for an
    // unreadable fact never equals a port address.
    const int value = ReadFact(path).toInt(&ok, 0); // "0x300" or "5"
    return ok ? value : -1;
}

QString Hex(std::uint16_t address)
{
    return QStringLiteral("0x") + UIntToHex(address, 3);
}

std::int64_t NowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Seconds times 1000 plus the whole milliseconds of the nanoseconds; CLOCK_MONOTONIC keeps the
    // loopback's deadline from moving when the wall clock is set.
    return std::int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// The processes this user may inspect that have one of the devices open:
// device path to "process 1234 (minicom)".
QHash<QString, QString> OpenBy(const QString& proc, const QStringList& paths)
{
    QHash<QString, QString> users;
    // This program's own pid is skipped, so a descriptor it holds is not reported as another user.
    const QString self = QString::number(getpid());
    const QStringList pids = QDir(proc).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        // Entries of /proc that are not numbers give 0 from toInt and are skipped.
        if (pid == self || pid.toInt() <= 0)
            continue;
        const QString fdDir = proc + QLatin1Char('/') + pid + QStringLiteral("/fd");
        // QDir::System is needed because the fd links lead to device files; an fd directory this
        // user may not read lists nothing, so other users' processes drop out here.
        const QStringList fds = QDir(fdDir).entryList(QDir::Files | QDir::System);
        for (const QString& fd : fds) {
            const QString target = QFile::symLinkTarget(fdDir + QLatin1Char('/') + fd);
            // The link target is matched exactly against the built /dev paths, and only the first
            // process found for a device is kept.
            if (paths.contains(target) && !users.contains(target))
                users.insert(target, QStringLiteral("process %1 (%2)")
                                         .arg(pid, ReadFact(proc + QLatin1Char('/') + pid +
                                                            QStringLiteral("/comm"))));
        }
    }
    return users;
}

// A UUCP lock file (/run/lock/LCK..ttyS4) of a running process, as
// minicom and other terminal programs leave it.
QString LockFileUser(const QString& lockDir, const QString& device)
{
    const QString path = lockDir + QStringLiteral("/LCK..") + device;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // At most 64 bytes are read; exactly 4 bytes are taken as a binary pid in this machine's byte
    // order, anything else as decimal text.
    const QByteArray text = file.read(64);
    // Binary (a 4-byte pid) or text, as the programs write it.
    std::int32_t pid = 0;
    if (text.size() == 4)
        std::memcpy(&pid, text.constData(), sizeof pid);
    else
        pid = text.trimmed().toInt();
    // Signal 0 sends nothing and only tests the pid: success or EPERM (the process exists but
    // belongs to another user) means running. A pid of 0 or below, including text that does not
    // parse, counts as stale.
    if (pid <= 0 || (kill(pid, 0) != 0 && errno != EPERM))
        return QString(); // stale
    return QStringLiteral("process %1 (lock file %2)").arg(pid).arg(path);
}

// The loopback on an open port: its settings and modem lines are put back as
// they were, whatever happens.
QString LoopBack(int fd, const QString& device, Loopback& result, int timeoutMs)
{
    termios saved{};
    int lines = 0;
    // A device that is no terminal fails here; nothing has been changed yet, so the function
    // returns without restoring anything.
    if (tcgetattr(fd, &saved) != 0 || ioctl(fd, TIOCMGET, &lines) != 0)
        return QStringLiteral("/dev/%1 is not a serial port (%2)")
            .arg(device, QString::fromLocal8Bit(std::strerror(errno)));
    termios raw = saved;
    // Raw bytes without translation, CLOCAL so the modem lines do not gate the port, and VMIN and
    // VTIME 0 so that read returns at once with whatever has arrived.
    cfmakeraw(&raw);
    raw.c_cflag |= CLOCAL | CREAD;
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    cfsetispeed(&raw, B115200);
    cfsetospeed(&raw, B115200);

    serial_icounter_struct before{}, after{};
    // The current modem lines with the loop bit added, so the other lines keep their state.
    const int looped = lines | TIOCM_LOOP;
    QString failure;
    // If any step fails, failure is set but the restore at the end still runs, since earlier steps
    // may already have changed the port. The flush drops stale input before the counters are read,
    // so only looped bytes count.
    if (tcsetattr(fd, TCSANOW, &raw) != 0 || ioctl(fd, TIOCMSET, &looped) != 0 ||
        tcflush(fd, TCIOFLUSH) != 0 || ioctl(fd, TIOCGICOUNT, &before) != 0)
        failure = QStringLiteral("/dev/%1 cannot be looped back (%2)")
                      .arg(device, QString::fromLocal8Bit(std::strerror(errno)));

    if (failure.isEmpty()) {
        unsigned char out[kLoopbackBytes], in[kLoopbackBytes];
        for (int i = 0; i < kLoopbackBytes; ++i)
            out[i] = static_cast<unsigned char>(i * 37 + 11);
        // run is set before the write, so a write that takes nothing still shows that a loopback
        // was tried.
        result.run = true;
        // The port was opened non-blocking, so write may take fewer than 64 bytes, and only those
        // count as sent; -1 counts as 0, and then the wait below does not run.
        const ssize_t written = write(fd, out, sizeof out);
        result.sent = written > 0 ? int(written) : 0;
        const std::int64_t deadline = NowMs() + timeoutMs;
        while (result.received < result.sent) {
            const std::int64_t left = deadline - NowMs();
            if (left <= 0)
                break;
            pollfd p{fd, POLLIN, 0};
            // poll waits at most the time left; a timeout or an error just rechecks the deadline.
            if (poll(&p, 1, int(left)) <= 0)
                continue;
            // Each read goes after what has already arrived, so `in` holds the bytes in order;
            // EAGAIN and EINTR retry, any other error ends the wait.
            const ssize_t n = read(fd, in + result.received, sizeof in - result.received);
            if (n > 0)
                result.received += int(n);
            else if (n < 0 && errno != EAGAIN && errno != EINTR)
                break;
        }
        // Only the received bytes are compared, and only after the counts agree.
        result.same = result.received == result.sent &&
                      std::memcmp(in, out, std::size_t(result.received)) == 0;
        // Differences of the driver's interrupt counters show whether the IRQ fired at all. If
        // this second read fails, tx, rx and overruns stay 0. Both UART and tty buffer overruns
        // are summed.
        if (ioctl(fd, TIOCGICOUNT, &after) == 0) {
            result.tx = after.tx - before.tx;
            result.rx = after.rx - before.rx;
            result.overruns =
                after.overrun - before.overrun + after.buf_overrun - before.buf_overrun;
        }
    }

    // Bytes that never left are dropped, so that closing does not wait for
    // them; then the port is as it was.
    tcflush(fd, TCIOFLUSH);
    // Modem lines, then settings, are restored even after a failure; errors here are not checked,
    // so the returned text reports only the set-up steps.
    ioctl(fd, TIOCMSET, &lines);
    tcsetattr(fd, TCSANOW, &saved);
    return failure;
}

// Facts shared by every port's check, computed once in Run. It holds the request by reference, so
// it must not outlive the request.
struct Context
{
    const Request& request;
    QString apply;   // the command that applies the set-up
    QString irqText; // "IRQ 5"
    // The IRQ number sysfs should show for the card's line: 9 for the card's IRQ 2.
    int linuxIrq = 0;
    // The baud base the chosen clock gives, compared with each device's uartclk / 16.
    int baudBase = 0;
    int nrUarts = 0; // 8250.nr_uarts the ports need (0: four serve)
    // Device path to a description of the process that has it open; filled only for a loopback.
    QHash<QString, QString> openBy;
};

// The ttyS device whose port is the address: the expected one first.
QString DeviceAt(const Request& request, std::uint16_t address, int expected)
{
    // The expected device is tried first, so the usual case reads one file. Otherwise every ttyS
    // entry is scanned in listing order, and the first whose port equals the address wins.
    const QString first = QStringLiteral("ttyS%1").arg(expected);
    if (NumberFact(request.sysClass + QLatin1Char('/') + first + QStringLiteral("/port")) ==
        address)
        return first;
    const QStringList names =
        QDir(request.sysClass)
            .entryList({QStringLiteral("ttyS*")}, QDir::AllEntries | QDir::System);
    for (const QString& name : names)
        if (NumberFact(request.sysClass + QLatin1Char('/') + name + QStringLiteral("/port")) ==
            address)
            return name;
    return QString();
}

void CheckPort(const Context& c, int expected, PortResult& r)
{
    const Request& request = c.request;
    const QString at = Hex(r.address);
    const QString noUart =
        QStringLiteral("no UART answers at %1: remove the DF jumper, restart the "
                       "stack, and write the resources again if that does not "
                       "help")
            .arg(at);
    // With no device at the address, the advice depends on whether the expected ttySN exists. If
    // it is missing, the kernel made too few devices, and nr_uarts is raised to at least
    // kKernelDevices; if it exists, the set-up was not applied.
    r.device = DeviceAt(request, r.address, expected);
    if (r.device.isEmpty()) {
        const QString wanted = QStringLiteral("ttyS%1").arg(expected);
        if (!QFile::exists(request.sysClass + QLatin1Char('/') + wanted))
            r.problem = QStringLiteral("%1 does not exist: add 8250.nr_uarts=%2 to "
                                       "GRUB_CMDLINE_LINUX in /etc/default/grub, run update-grub, "
                                       "restart, then: %3")
                            .arg(wanted)
                            .arg(qMax(c.nrUarts, SerialSetup::kKernelDevices))
                            .arg(c.apply);
        else
            r.problem = QStringLiteral("no serial device is set to %1: apply the set-up: %2")
                            .arg(at, c.apply);
        return;
    }
    const QString sys = request.sysClass + QLatin1Char('/') + r.device + QLatin1Char('/');
    r.irq = NumberFact(sys + QStringLiteral("irq"));
    r.type = NumberFact(sys + QStringLiteral("type"));
    const int clock = NumberFact(sys + QStringLiteral("uartclk"));
    // uartclk / 16 is the baud base: a 1843200 Hz clock gives 115200. A clock that is missing or 0
    // gives -1, which can never match.
    r.baudBase = clock > 0 ? clock / 16 : -1;
    // Type 0 is the one UartName calls unknown: the kernel found no UART at this port.
    if (r.type == 0) {
        r.problem = noUart;
        return;
    }
    // The checks run in the order device, UART, IRQ, baud base. The first mismatch becomes the
    // port's only problem; an unreadable irq of -1 also lands here.
    if (r.irq != c.linuxIrq) {
        r.problem = QStringLiteral("%1 is set to IRQ %2, the card's is %3: apply the set-up "
                                   "again: %4")
                        .arg(r.device)
                        .arg(r.irq)
                        .arg(c.linuxIrq)
                        .arg(c.apply);
        return;
    }
    if (r.baudBase != c.baudBase) {
        r.problem = QStringLiteral("%1 has the baud base %2, the clock %3 gives %4: give the "
                                   "clock the X8 jumper sets (--clock) and apply the set-up "
                                   "again: %5")
                        .arg(r.device)
                        .arg(r.baudBase)
                        .arg(SerialSetup::ClockName(request.clock))
                        .arg(c.baudBase)
                        .arg(c.apply);
        return;
    }
    // Without a loopback, matching sysfs facts are enough for fine.
    if (!request.loopback) {
        r.fine = true;
        return;
    }

    const QString path = request.dev + QLatin1Char('/') + r.device;
    // A user seen in /proc comes first, then a lock file. Either one gives a note rather than a
    // problem, and the port is left untouched, so fine stays false and AllFine fails.
    QString user = c.openBy.value(path);
    if (user.isEmpty())
        user = LockFileUser(request.lockDir, r.device);
    const QString inUse = QStringLiteral("%1 not looped back: in use by %2; close it and check "
                                         "again");
    if (!user.isEmpty()) {
        r.note = inUse.arg(r.device, user);
        return;
    }
    // O_NONBLOCK keeps open from waiting for carrier and makes the loopback's reads and writes
    // non-blocking; O_NOCTTY keeps the port from becoming this process's controlling terminal.
    const int fd =
        open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // errno is saved before strerror and the calls below can change it.
        const int error = errno;
        // Each errno gets its own advice. ENOENT asks for enough devices: expected 4 needs
        // nr_uarts of at least 5, since ttyS numbering starts at 0. EBUSY means an IRQ clash only
        // when another driver is listed on the IRQ; otherwise another program holds the port
        // exclusively.
        if (error == EACCES)
            r.problem = QStringLiteral("no read and write access to %1: join the group dialout "
                                       "(sudo adduser $USER dialout, then log in again)")
                            .arg(path);
        else if (error == ENOENT)
            r.problem = QStringLiteral("%1 does not exist: add 8250.nr_uarts=%2 to the kernel's "
                                       "command line and restart")
                            .arg(path)
                            .arg(qMax(c.nrUarts, expected + 1));
        else if (error == ENODEV || error == EIO || error == ENXIO)
            r.problem = noUart;
        else if (error == EBUSY && !SerialSetup::OtherIrqUsers(request.irqOwners).isEmpty())
            r.problem =
                QStringLiteral("%1 cannot take %2, which %3 holds (\"genirq: Flags "
                               "mismatch\" in the kernel log): give the card another IRQ "
                               "(write the resources again and apply the set-up)")
                    .arg(r.device, c.irqText,
                         SerialSetup::OtherIrqUsers(request.irqOwners).join(QStringLiteral(", ")));
        else if (error == EBUSY)
            r.note = inUse.arg(r.device, QStringLiteral("another program, which holds it "
                                                        "exclusively"));
        else
            r.problem = QStringLiteral("%1 cannot be opened: %2")
                            .arg(path, QString::fromLocal8Bit(std::strerror(error)));
        return;
    }
    // LOCK_NB makes flock fail at once instead of waiting for another holder; the descriptor is
    // closed before returning.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        r.note = inUse.arg(r.device, QStringLiteral("another program, which holds a lock on it"));
        close(fd);
        return;
    }
    ioctl(fd, TIOCEXCL); // nobody else opens it while it is looped back
    const QString failure = LoopBack(fd, r.device, r.loopback, request.timeoutMs);
    // LoopBack has already put the port back, so only exclusivity and the descriptor are left to
    // release.
    ioctl(fd, TIOCNXCL);
    close(fd);

    const Loopback& l = r.loopback;
    // The outcomes are tried in order. First comes a failed set-up, then matching bytes. Nothing
    // received with no byte sent by the interrupt means the IRQ never ran. A short count, such as
    // 48 of 64 ("lost 16 of 64 bytes"), points at the FIFOs. Anything else means the bytes came
    // back wrong.
    if (!failure.isEmpty())
        r.problem = failure;
    else if (l.same)
        r.fine = true;
    else if (l.received == 0 && l.tx == 0)
        r.problem = QStringLiteral("%1 never fired for %2 (nothing sent in %3 ms): the UART at %4 "
                                   "does not interrupt on it. Write the resources again with "
                                   "--irq %5, restart the stack, and make sure no other card "
                                   "uses %1")
                        .arg(c.irqText, r.device)
                        .arg(request.timeoutMs)
                        .arg(at)
                        .arg(request.resources.irq);
    else if (l.received < l.sent)
        r.problem = QStringLiteral("%1 lost %2 of %3 bytes (%4 overruns): the UART's FIFOs are "
                                   "off; apply the set-up again (its lines end with "
                                   "autoconfig): %5")
                        .arg(r.device)
                        .arg(l.sent - l.received)
                        .arg(l.sent)
                        .arg(l.overruns)
                        .arg(c.apply);
    else
        r.problem = QStringLiteral("%1 returned other bytes than it sent: the device at %2 may "
                                   "not be the card's UART; check the card's port addresses")
                        .arg(r.device, at);
}

} // namespace

QList<PortResult> Run(const Request& request)
{
    // The expected ttyS number for each port, indexed A to D like resources.ports.
    const auto numbers = SerialSetup::DeviceNumbers(request.resources);
    Context c{request,
              ApplyCommand(request.resources, request.clock),
              QString(),
              PortRules::LinuxIrq(request.resources.irq),
              SerialSetup::BaudBase(request.clock),
              SerialSetup::NrUartsNeeded(request.resources),
              {}};
    // Filled after the Context is built, since it needs linuxIrq.
    c.irqText = QStringLiteral("IRQ %1").arg(c.linuxIrq);
    // The /proc scan is needed only for a loopback, because only the loopback opens the devices.
    if (request.loopback) {
        QStringList paths;
        for (int n : numbers)
            paths << request.dev + QStringLiteral("/ttyS%1").arg(n);
        c.openBy = OpenBy(request.proc, paths);
    }
    QList<PortResult> results;
    // Every port is checked even after one fails, so the list always has kPortCount entries in
    // port order.
    for (int i = 0; i < PortRules::kPortCount; ++i) {
        PortResult r;
        r.port = i;
        r.address = request.resources.ports[i];
        CheckPort(c, numbers[i], r);
        results << r;
    }
    return results;
}

bool AllFine(const QList<PortResult>& results)
{
    // An empty list counts as all fine; a port with only a note is not fine.
    return std::all_of(results.begin(), results.end(), [](const PortResult& r) { return r.fine; });
}

QString UartName(int type)
{
    static const char* const names[] = {"unknown", "8250",  "16450",   "16550", "16550A",
                                        "Cirrus",  "16650", "16650V2", "16750", "Startech",
                                        "16C950",  "16654", "16850"};
    // Types within the table get its name; any other value reads, for example, "type 20".
    if (type >= 0 && type < int(sizeof names / sizeof *names))
        return QString::fromLatin1(names[type]);
    return QStringLiteral("type %1").arg(type);
}

QString ResultLine(const PortResult& r)
{
    QString line = QStringLiteral("%1 0x%2 %3: ")
                       .arg(PortRules::PortLetter(r.port), UIntToHex(r.address, 3),
                            r.device.isEmpty() ? QStringLiteral("-") : r.device);
    // A problem wins over a note. Otherwise the port passed, and its facts follow, for example "A
    // 0x3F8 ttyS4: fine (IRQ 5, 16550A, baud base 115200)".
    if (!r.problem.isEmpty())
        return line + r.problem;
    if (!r.note.isEmpty())
        return line + r.note;
    line += QStringLiteral("fine (IRQ %1, %2, baud base %3")
                .arg(r.irq)
                .arg(UartName(r.type))
                .arg(r.baudBase);
    // The loopback part appears only when a loopback ran, so a check without one shows just the
    // sysfs facts.
    if (r.loopback.run)
        line += QStringLiteral("; loopback %1 of %2 bytes, %3 sent and %4 received by interrupt")
                    .arg(r.loopback.received)
                    .arg(r.loopback.sent)
                    .arg(r.loopback.tx)
                    .arg(r.loopback.rx);
    return line + QLatin1Char(')');
}

QString ApplyCommand(const PortResources& resources, SerialSetup::Clock clock)
{
    // The options come from SerialSetup::CommandOptions, so the command repeats the same resources
    // and clock that were checked.
    return QStringLiteral("sudo ql4s-config serial-conf %1 --apply")
        .arg(SerialSetup::CommandOptions(resources, clock));
}

} // namespace PortCheck
