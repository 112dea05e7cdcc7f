/*
 * Turns the argument list, whose first entry is the command, into a ConfigCommandLine. A table
 * maps each command name to its enum value, the value options and flags it accepts, and whether it
 * takes one positional address. Pointers to members let one loop fill whichever field an option
 * names. Parse first looks for help or version anywhere, then finds the command, then walks the
 * remaining arguments, and finally checks the positional count. Any problem sets error and returns
 * at once, so callers must test error before trusting the other fields.
 */
#include "ConfigCommandLine.h"

#include <algorithm>

namespace {

using CL = ConfigCommandLine;

const QString kSeeHelp = QStringLiteral("; see ql4s-config --help");

// An option with a value, and where it goes.
struct ValueOption
{
    const char* name;
    // Member that receives the option's text; left empty until the option appears.
    QString CL::*value;
    // Member set once the option has been seen; Parse uses it to reject a second occurrence.
    bool CL::*given;
};

// An option without a value.
struct Flag
{
    const char* name;
    const char* shortName; // or nullptr
    // Member set to true by the flag; repeating a flag is accepted and just leaves it true.
    bool CL::*set;
};

// A command: its name, what it takes, and whether it takes an address.
struct CommandSyntax
{
    const char* name;
    CL::Command command;
    QList<ValueOption> values;
    QList<Flag> flags;
    // True only for jumpers; then exactly one positional argument is required and stored in
    // address.
    bool takesAddress;
};

const ValueOption kBase{"--base", &CL::base, &CL::hasBase};
const ValueOption kPorts{"--ports", &CL::ports, &CL::hasPorts};
const ValueOption kIrq{"--irq", &CL::irq, &CL::hasIrq};
const ValueOption kClock{"--clock", &CL::clock, &CL::hasClock};
const ValueOption kFormat{"--format", &CL::format, &CL::hasFormat};
const Flag kYes{"--yes", "-y", &CL::yes};
const Flag kForce{"--force", nullptr, &CL::force};
const Flag kJson{"--json", nullptr, &CL::json};
const Flag kApply{"--apply", nullptr, &CL::apply};
const Flag kLoopback{"--loopback", nullptr, &CL::loopback};

// Built once on first call; the order of the entries is the order CommandNames returns and the "no
// command given" message lists.
const QList<CommandSyntax>& Syntax()
{
    static const QList<CommandSyntax> commands = {
        {"jumpers", CL::Command::Jumpers, {}, {kJson}, true},
        {"write", CL::Command::Write, {kBase, kPorts, kIrq}, {kYes, kForce, kJson}, false},
        {"serial-conf",
         CL::Command::SerialConf,
         {kPorts, kIrq, kClock, kFormat},
         {kApply, kJson},
         false},
        {"check", CL::Command::Check, {kPorts, kIrq, kClock}, {kLoopback, kJson}, false},
    };
    return commands;
}

const CommandSyntax* Find(const QString& name)
{
    const auto& commands = Syntax();
    const auto it = std::find_if(commands.cbegin(), commands.cend(), [&](const CommandSyntax& c) {
        return name == QLatin1String(c.name);
    });
    // Exact, case-sensitive match on the name; nullptr for an unknown name.
    return it == commands.cend() ? nullptr : &*it;
}

QString UnknownCommand(const QString& name)
{
    return QStringLiteral("unknown command \"%1\"").arg(name) + kSeeHelp;
}

} // namespace

QStringList ConfigCommandLine::CommandNames()
{
    QStringList names;
    for (const CommandSyntax& c : Syntax())
        names << QLatin1String(c.name);
    return names;
}

QString ConfigCommandLine::HexDigits(const QString& argument)
{
    // "0x300" and "0X2F8" become "300" and "2F8"; "300" is returned as it is. Only the prefix is
    // stripped; the digits are not checked here.
    if (argument.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        return argument.mid(2);
    return argument;
}

ConfigCommandLine ConfigCommandLine::Parse(const QStringList& arguments)
{
    ConfigCommandLine cl;
    // --help and --version win wherever they stand, so that a command line
    // being written can always ask; the help is the named command's.
    for (const QString& a : arguments) {
        if (a == QLatin1String("--"))
            break;
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            // "write --help" sets topic to "write"; "--help" alone or "bogus --help" leaves topic
            // empty, so the general help is shown. command keeps its default, Help.
            if (!arguments.isEmpty() && Find(arguments.first()))
                cl.topic = arguments.first();
            return cl;
        }
        if (a == QLatin1String("--version") || a == QLatin1String("-V")) {
            cl.command = Command::Version;
            return cl;
        }
    }
    // Reached only when neither help nor version was asked for.
    if (arguments.isEmpty()) {
        cl.error =
            QStringLiteral("no command given (%1)").arg(CommandNames().join(QStringLiteral(", "))) +
            kSeeHelp;
        return cl;
    }

    const QString name = arguments.first();
    if (name == QLatin1String("help")) {
        // "help" alone gives an empty topic (all commands); "help write" gives "write"; more words
        // are an error.
        if (arguments.size() > 2)
            cl.error = QStringLiteral("help takes one command, such as: ql4s-config help write");
        else if (arguments.size() == 2 && !Find(arguments[1]))
            cl.error = UnknownCommand(arguments[1]);
        else
            cl.topic = arguments.value(1);
        return cl;
    }
    const CommandSyntax* syntax = Find(name);
    if (!syntax) {
        cl.error = UnknownCommand(name);
        return cl;
    }
    cl.command = syntax->command;

    QStringList positional;
    bool optionsEnd = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString a = arguments[i];
        // A lone "-" and every argument after "--" count as positional rather than as options.
        if (optionsEnd || !a.startsWith(QLatin1Char('-')) || a == QLatin1String("-")) {
            positional << a;
            continue;
        }
        if (a == QLatin1String("--")) {
            optionsEnd = true;
            continue;
        }
        // Flags are matched before value options and only by their whole text, so "--json=1" is
        // not a flag and is later reported as an unknown option.
        const auto flag =
            std::find_if(syntax->flags.cbegin(), syntax->flags.cend(), [&](const Flag& f) {
                return a == QLatin1String(f.name) ||
                       (f.shortName && a == QLatin1String(f.shortName));
            });
        if (flag != syntax->flags.cend()) {
            cl.*(flag->set) = true;
            continue;
        }
        // Split at the first '=': "--irq=5" gives key "--irq" and value "5". "--base=" gives an
        // empty value that still counts as given.
        const qsizetype eq = a.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? a : a.left(eq);
        const auto option =
            std::find_if(syntax->values.cbegin(), syntax->values.cend(),
                         [&](const ValueOption& o) { return key == QLatin1String(o.name); });
        if (option == syntax->values.cend()) {
            cl.error = QStringLiteral("%1: unknown option %2").arg(name, key) +
                       QStringLiteral("; see ql4s-config help %1").arg(name);
            return cl;
        }
        if (cl.*(option->given)) {
            cl.error = QStringLiteral("%1: %2 is given twice").arg(name, key);
            return cl;
        }
        if (eq >= 0) {
            cl.*(option->value) = a.mid(eq + 1);
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken whatever it looks like: "--irq --json" sets irq to
            // "--json".
            cl.*(option->value) = arguments[++i];
        } else {
            cl.error = QStringLiteral("%1: %2 needs a value").arg(name, key) +
                       QStringLiteral("; see ql4s-config help %1").arg(name);
            return cl;
        }
        cl.*(option->given) = true;
    }

    // Positional checks run only after every option was read, so an option error is reported
    // before a wrong positional count.
    if (syntax->takesAddress) {
        if (positional.size() != 1) {
            cl.error =
                QStringLiteral("%1 takes one address, such as: ql4s-config %1 300").arg(name);
            return cl;
        }
        cl.address = positional.first();
    } else if (!positional.isEmpty()) {
        // Only the first extra argument is named. The error is set and the function falls through
        // to its final return.
        cl.error = QStringLiteral("%1: unexpected argument \"%2\"").arg(name, positional.first()) +
                   QStringLiteral("; see ql4s-config help %1").arg(name);
    }
    return cl;
}
