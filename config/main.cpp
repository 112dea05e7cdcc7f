// ql4s-config: the card's settings on the command line, for stacks without a
// screen. No display and no GUI library: only the card library and the port
// library, the same that the setup window writes through.
#include "Commands.h"
#include "ConfigCommandLine.h"
#include "Terminal.h"

namespace {

int Run(const ConfigCommandLine& cl)
{
    switch (cl.command) {
    case ConfigCommandLine::Command::Help:
        return Commands::Help(cl);
    case ConfigCommandLine::Command::Version:
        return Commands::Version();
    case ConfigCommandLine::Command::Jumpers:
        return Commands::Jumpers(cl);
    case ConfigCommandLine::Command::Write:
        return Commands::Write(cl);
    case ConfigCommandLine::Command::SerialConf:
        return Commands::SerialConf(cl);
    case ConfigCommandLine::Command::Check:
        return Commands::Check(cl);
    }
    return Commands::BadInput;
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const ConfigCommandLine cl = ConfigCommandLine::Parse(arguments);
    if (!cl.error.isEmpty()) {
        Terminal::Error(cl.error);
        return Commands::BadInput;
    }
    int status = Run(cl);
    // Output that did not all arrive is no job done.
    if (!Terminal::CloseOutput() && status == Commands::Done)
        status = Commands::NotWritten;
    return status;
}
