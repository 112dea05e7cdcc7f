#pragma once

#include <string>

// What the command line asks of the program. It is read before the
// application object exists, so that --help, --version and a wrong argument
// need no display, open no window and touch no port. Qt's own options
// (-platform, -display, ...) are Qt's: the program takes no arguments of its
// own besides these.
struct TCommandLine
{
    enum TAction
    {
        caRun,
        caHelp,
        caVersion,
        caUnknown
    };
    TAction action = caRun;
    // For caUnknown: the first argument that neither the program nor Qt takes.
    std::string unknown;

    static TCommandLine Parse(int argc, char** argv);
    static std::string HelpText();
    static std::string VersionText();
    // The one line for an argument that neither the program nor Qt took.
    static std::string UnknownArgumentText(const char* argument);
};
