#include "ConfigCommandLine.h"

#include <algorithm>

namespace {

const QString kSeeHelp = QStringLiteral("; see ql4s-config --help");

struct Option
{
    const char* name;
    QString ConfigCommandLine::*value;
    bool ConfigCommandLine::*given;
};

// The flags of serial-conf and check, which take no value.
bool SerialFlag(ConfigCommandLine& cl, const QString& a)
{
    const bool serialConf = cl.command == ConfigCommandLine::Command::SerialConf;
    const bool check = cl.command == ConfigCommandLine::Command::Check;
    if ((serialConf || check) && a == QLatin1String("--json"))
        cl.json = true;
    else if (serialConf && a == QLatin1String("--apply"))
        cl.apply = true;
    else if (check && a == QLatin1String("--loopback"))
        cl.loopback = true;
    else
        return false;
    return true;
}

} // namespace

ConfigCommandLine ConfigCommandLine::Parse(const QStringList& arguments)
{
    ConfigCommandLine cl;
    // --help and --version win wherever they stand, so that a command line
    // being written can always ask.
    for (const QString& a : arguments) {
        if (a == QLatin1String("--"))
            break;
        if (a == QLatin1String("--help") || a == QLatin1String("-h"))
            return cl;
        if (a == QLatin1String("--version")) {
            cl.command = Command::Version;
            return cl;
        }
    }
    if (arguments.isEmpty()) {
        cl.error =
            QStringLiteral("no command given (jumpers, write, serial-conf or check)") + kSeeHelp;
        return cl;
    }

    const QString name = arguments.first();
    QList<Option> options;
    if (name == QLatin1String("help")) {
        return cl;
    } else if (name == QLatin1String("jumpers")) {
        cl.command = Command::Jumpers;
    } else if (name == QLatin1String("write")) {
        cl.command = Command::Write;
        options = {{"--base", &ConfigCommandLine::base, &ConfigCommandLine::hasBase},
                   {"--ports", &ConfigCommandLine::ports, &ConfigCommandLine::hasPorts},
                   {"--irq", &ConfigCommandLine::irq, &ConfigCommandLine::hasIrq}};
    } else if (name == QLatin1String("serial-conf")) {
        cl.command = Command::SerialConf;
        options = {{"--ports", &ConfigCommandLine::ports, &ConfigCommandLine::hasPorts},
                   {"--irq", &ConfigCommandLine::irq, &ConfigCommandLine::hasIrq},
                   {"--clock", &ConfigCommandLine::clock, &ConfigCommandLine::hasClock},
                   {"--format", &ConfigCommandLine::format, &ConfigCommandLine::hasFormat}};
    } else if (name == QLatin1String("check")) {
        cl.command = Command::Check;
        options = {{"--ports", &ConfigCommandLine::ports, &ConfigCommandLine::hasPorts},
                   {"--irq", &ConfigCommandLine::irq, &ConfigCommandLine::hasIrq},
                   {"--clock", &ConfigCommandLine::clock, &ConfigCommandLine::hasClock}};
    } else {
        cl.error = QStringLiteral("unknown command \"%1\"").arg(name) + kSeeHelp;
        return cl;
    }

    QStringList positional;
    bool optionsEnd = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString a = arguments[i];
        if (optionsEnd || !a.startsWith(QLatin1Char('-')) || a == QLatin1String("-")) {
            positional << a;
            continue;
        }
        if (a == QLatin1String("--")) {
            optionsEnd = true;
            continue;
        }
        if (cl.command == Command::Write &&
            (a == QLatin1String("--yes") || a == QLatin1String("-y"))) {
            cl.yes = true;
            continue;
        }
        if (SerialFlag(cl, a))
            continue;
        const qsizetype eq = a.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? a : a.left(eq);
        const auto option = std::find_if(options.cbegin(), options.cend(), [&](const Option& o) {
            return key == QLatin1String(o.name);
        });
        if (option == options.cend()) {
            cl.error = QStringLiteral("%1: unknown option %2").arg(name, key) + kSeeHelp;
            return cl;
        }
        if (cl.*(option->given)) {
            cl.error = QStringLiteral("%1: %2 is given twice").arg(name, key);
            return cl;
        }
        if (eq >= 0) {
            cl.*(option->value) = a.mid(eq + 1);
        } else if (i + 1 < arguments.size()) {
            cl.*(option->value) = arguments[++i];
        } else {
            cl.error = QStringLiteral("%1: %2 needs a value").arg(name, key) + kSeeHelp;
            return cl;
        }
        cl.*(option->given) = true;
    }

    if (cl.command == Command::Jumpers) {
        if (positional.size() != 1) {
            cl.error =
                QStringLiteral("jumpers takes one address, such as: ql4s-config jumpers 300");
            return cl;
        }
        cl.address = positional.first();
    } else if (!positional.isEmpty()) {
        cl.error = QStringLiteral("%1: unexpected argument \"%2\"").arg(name, positional.first()) +
                   kSeeHelp;
    }
    return cl;
}
