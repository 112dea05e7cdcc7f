#include "CommandLine.h"

#include <cstring>

#ifndef QL4S_VERSION
#define QL4S_VERSION "unknown"
#endif

namespace {

// The options Qt 6 takes on Linux (QGuiApplication, QApplication and the
// xcb platform), with one dash or two, and whether a value follows. Anything
// else is refused before Qt starts, so that a wrong argument gets the same
// answer with a display and without one.
struct TQtOption
{
    const char* name;
    bool takesValue;
};
const TQtOption kQtOptions[] = {
    {"-platform", true},
    {"-platformpluginpath", true},
    {"-platformtheme", true},
    {"-plugin", true},
    {"-qwindowgeometry", true},
    {"-qwindowicon", true},
    {"-qwindowtitle", true},
    {"-session", true},
    {"-display", true},
    {"-geometry", true},
    {"-title", true},
    {"-icon", true},
    {"-name", true},
    {"-style", true},
    {"-stylesheet", true},
    {"-reverse", false},
    {"-widgetcount", false},
    {"-sync", false},
    {"-nograb", false},
    {"-dograb", false},
    {"-testability", false},
};
// Options Qt also takes as -name=value.
const char* const kQtJoinedOptions[] = {"-style=", "-stylesheet=", "-qmljsdebugger="};

// The number of arguments a Qt option at argv[i] takes up (with its value),
// or 0 when it is none of Qt's.
int QtOptionLength(int i, int argc, char** argv)
{
    const char* arg = argv[i];
    if (std::strncmp(arg, "--", 2) == 0)
        ++arg; // Qt takes its options with one dash or two
    for (const TQtOption& o : kQtOptions) {
        if (std::strcmp(arg, o.name) == 0) {
            if (!o.takesValue)
                return 1;
            return i + 1 < argc ? 2 : 0;
        }
    }
    for (const char* prefix : kQtJoinedOptions) {
        if (std::strncmp(arg, prefix, std::strlen(prefix)) == 0)
            return 1;
    }
    return 0;
}

} // namespace

TCommandLine TCommandLine::Parse(int argc, char** argv)
{
    // --help and --version are answered wherever they stand, even after a
    // wrong argument, so that a command line being written can always ask.
    TCommandLine result;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--") == 0)
            break;
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            result.action = caHelp;
            return result;
        }
        if (std::strcmp(arg, "--version") == 0) {
            result.action = caVersion;
            return result;
        }
    }
    for (int i = 1; i < argc;) {
        const int length = QtOptionLength(i, argc, argv);
        if (length == 0) {
            result.action = caUnknown;
            result.unknown = argv[i];
            break;
        }
        i += length;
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
