#include "CommandLine.h"

#include <cstring>

#ifndef QL4S_VERSION
#define QL4S_VERSION "unknown"
#endif

TCommandLine TCommandLine::Parse(int argc, char** argv)
{
    TCommandLine result;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--") == 0)
            break;
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            result.action = caHelp;
            break;
        }
        if (std::strcmp(arg, "--version") == 0) {
            result.action = caVersion;
            break;
        }
    }
    return result;
}

std::string TCommandLine::HelpText()
{
    return "Usage: ql4s-setup [--help | --version] [Qt options]\n"
           "\n"
           "Settings utility for the KELDO QL-4S serial card: the card's photograph with\n"
           "rings over its jumpers, connector and configuration chip. Point at a ring for\n"
           "what to set there: the jumpers for a control base address, the baud clock and\n"
           "the port-disable jumper; with the card installed, program the I/O base\n"
           "addresses and the IRQ of its four ports.\n"
           "\n"
           "  -h, --help     print this help and exit\n"
           "  --version      print the version and exit\n"
           "\n"
           "Qt's own options, such as -platform NAME, are passed to Qt. In a Wayland\n"
           "session the program runs through XWayland unless QT_QPA_PLATFORM or -platform\n"
           "names a platform.\n";
}

std::string TCommandLine::VersionText()
{
    return std::string("ql4s-setup ") + QL4S_VERSION + "\n";
}

std::string TCommandLine::UnknownArgumentText(const char* argument)
{
    return std::string("ql4s-setup: unknown argument '") + argument + "'; see ql4s-setup --help\n";
}
