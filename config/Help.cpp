/*
 * Builds the help texts from two tables: the option lines and the per-command usage, description
 * and option names. General joins every command's usage and description, the whole Values section,
 * the option lines of all commands, the common options and the exit statuses. ForCommand builds
 * the same parts for one command, filtering Values by the tokens its usage contains and the option
 * lines by its own list. Option lines always come out in the order of kOptions, each at most once.
 */
#include "Help.h"

#include "HexText.h"
#include "PortRules.h"

#include <QStringList>
#include <algorithm>

namespace Help {

namespace {

// The options beside --help and --version, in the order of the general help.
struct OptionHelp
{
    const char* name;
    const char* text; // its lines, indented by two
};

// OptionLines matches these names against CommandHelp::options with qstrcmp; an option listed by a
// command but absent here prints no line.
const OptionHelp kOptions[] = {
    {"--yes", R"(  -y, --yes        answer the questions with yes (needed when standard input
                   is not a terminal); nothing else
)"},
    {"--force", R"(      --force      write despite resources in use, ports at one address or a
                   control base the jumpers cannot set (a warning names them)
)"},
    {"--json", R"(      --json       the result as one JSON document (see ql4s-config(1))
)"},
    {"--format", R"(      --format     serial-conf: serial.conf or setserial, the lines of one kind
)"},
    {"--apply", R"(      --apply      serial-conf: apply the set-up now and keep it in
                   /etc/serial.conf (as root)
)"},
    {"--loopback",
     R"(      --loopback   check: send bytes through each UART in its internal loopback
)"},
};

// One command's part of the help: the usage after "ql4s-config ", what it
// does (indented by six), and the names of its options.
struct CommandHelp
{
    const char* name;
    const char* usage;
    const char* description;
    // Each name must equal an OptionHelp name to produce a line.
    QList<const char*> options;
};

const QList<CommandHelp>& Commands()
{
    static const QList<CommandHelp> commands = {
        {"jumpers",
         "jumpers ADDRESS [--json]",
         R"(      The address jumpers A4 to A9, fitted or open, for the control base
      ADDRESS, and the "Actual:" address the card decodes when that differs.
)",
         {"--json"}},
        {"write",
         "write --base ADDRESS --ports A,B,C,D --irq N [--yes] [--force] [--json]",
         R"(      Writes the base addresses of the ports A to D and their shared IRQ into
      the card's configuration registers at the control base ADDRESS (the
      card installed, the DF jumper fitted). Asks first, as the window does.
      Resources the kernel lists for another device, two ports at one
      address, or a control base the jumpers cannot set stop it (status 4)
      unless --force is given. Ctrl-C and termination signals wait until
      the twenty writes are done, then end the program with a message.
)",
         {"--yes", "--force", "--json"}},
        {"serial-conf",
         // One line: the completion reads a command's options from it.
         "serial-conf --ports A,B,C,D --irq N [--clock X1|X8] [--format serial.conf|setserial | "
         "--apply] [--json]",
         R"(      The lines for /etc/serial.conf and the equivalent setserial commands
      that tell Linux's serial driver where the ports are; --format prints
      one kind only, --apply (as root) applies them and keeps them in
      /etc/serial.conf.
)",
         {"--format", "--apply", "--json"}},
        {"check",
         "check --ports A,B,C,D --irq N [--clock X1|X8] [--loopback] [--json]",
         R"(      Whether the four ports work: the device, IRQ, UART and baud base the
      kernel has for each; --loopback sends bytes through each UART (needs
      the group dialout).
)",
         {"--loopback", "--json"}},
    };
    return commands;
}

// kOptions drives the loop, so output follows its order and duplicates in names do not repeat. In
// General, --json is collected four times but its line appears once.
QString OptionLines(const QList<const char*>& names)
{
    QString lines;
    for (const OptionHelp& o : kOptions)
        if (std::any_of(names.cbegin(), names.cend(),
                        [&](const char* name) { return qstrcmp(o.name, name) == 0; }))
            lines += QLatin1String(o.text);
    return lines;
}

// The values of the usages; for one command only those its usage names.
QString Values(const QString& usage = {})
{
    // Built on each call because the first two texts are filled in from PortRules values.
    const struct
    {
        // Matched as substrings of the usage: "jumpers ADDRESS [--json]" contains "ADDRESS", so
        // jumpers gets only the first entry; "--irq N" appears in write, serial-conf and check.
        const char* tokens; // any of them in a usage, "|" between
        QString text;
    } values[] = {
        {"ADDRESS|A,B,C,D",
         QStringLiteral(
             "  ADDRESS, A to D  hexadecimal digits, with or without 0x, such as 300, 2f8\n"
             "                   or 0x2F8 (port base addresses: multiples of %1 from %2\n"
             "                   to %3)\n")
             .arg(PortRules::kPortSize)
             .arg(UIntToHex(PortRules::kPortMin, 3), UIntToHex(PortRules::kPortMax, 3))},
        {"--irq N",
         QStringLiteral(
             "  N                %1 (A, B, C, F as the\n"
             "                   window lists them; 9, Linux's number, for the card's 2)\n")
             .arg(PortRules::IrqNumbersText())},
        {"--clock",
         QStringLiteral(
             "  --clock          the baud clock jumper X8: X1 (open, the default) or X8\n")},
    };
    QString text = QStringLiteral("Values:\n");
    for (const auto& v : values) {
        const QStringList tokens = QString::fromLatin1(v.tokens).split(QLatin1Char('|'));
        // The empty usage that General passes selects every entry.
        if (usage.isEmpty() || std::any_of(tokens.cbegin(), tokens.cend(),
                                           [&](const QString& t) { return usage.contains(t); }))
            text += v.text;
    }
    return text;
}

const char kCommonOptions[] =
    R"(  -h, --help       show this help (ql4s-config help COMMAND: one command's)
  -V, --version    show the version
)";

const char kExitStatus[] = R"(Exit status:
  0  done
  1  write: the card was not reached, or not every write reached it;
     check: a port is not fine; serial-conf --apply: not all applied;
     any command: its output could not be written
  2  a wrong command line or value; nothing was done
  3  write: a question was answered no; nothing was written
  4  write: resources in use, two ports at one address, or a control base
     the jumpers cannot set; nothing was written (--force writes anyway)
A write ended by a signal (Ctrl-C) finishes its writes first, says so and
then ends by that signal (status 128 + its number in the shell).
)";

QString Usage(const CommandHelp& c)
{
    // The usage line gets a two-space indent; the description already carries its own six.
    return QStringLiteral("  ") + QLatin1String(c.usage) + QLatin1Char('\n') +
           QLatin1String(c.description);
}

} // namespace

QString General()
{
    QString text = QStringLiteral("Usage: ql4s-config COMMAND [OPTIONS]\n"
                                  "\n"
                                  "Sets up the KELDO QL-4S four-port serial card without a "
                                  "screen, by the same\n"
                                  "rules as the setup window ql4s-setup.\n"
                                  "\n"
                                  "Commands:\n");
    // Gathers every command's option names, duplicates included; OptionLines drops the repeats.
    QList<const char*> options;
    for (const CommandHelp& c : Commands()) {
        text += Usage(c);
        options += c.options;
    }
    text += QStringLiteral("  help [COMMAND]\n"
                           "      This help, or one command's.\n\n");
    text += Values() + QStringLiteral("\nOptions:\n");
    text += OptionLines(options) + QLatin1String(kCommonOptions) + QLatin1Char('\n') +
            QLatin1String(kExitStatus);
    return text;
}

QString ForCommand(const QString& name)
{
    for (const CommandHelp& c : Commands()) {
        if (name != QLatin1String(c.name))
            continue;
        // Removing the six spaces after each newline and trimming leaves the description flush
        // left with no final newline, which the following "\n\n" supplies.
        const QString description = QString::fromLatin1(c.description)
                                        .replace(QStringLiteral("\n      "), QStringLiteral("\n"))
                                        .trimmed();
        return QStringLiteral("Usage: ql4s-config ") + QLatin1String(c.usage) +
               QStringLiteral("\n\n") + description + QStringLiteral("\n\n") +
               Values(QLatin1String(c.usage)) + QStringLiteral("\nOptions:\n") +
               OptionLines(c.options) + QLatin1String(kCommonOptions) + QLatin1Char('\n') +
               QLatin1String(kExitStatus);
    }
    // Reached only for a name that matches no entry.
    return {};
}

} // namespace Help
