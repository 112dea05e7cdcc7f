#include "Application.h"
#include "CommandLine.h"
#include "DisplayGuard.h"
#include "Fonts.h"
#include "SessionPlatform.h"
#include "template.h"

#include <cstdio>

int main(int argc, char** argv)
{
    const TCommandLine commandLine = TCommandLine::Parse(argc, argv);
    switch (commandLine.action) {
    case TCommandLine::caHelp:
        std::fputs(TCommandLine::HelpText().c_str(), stdout);
        return 0;
    case TCommandLine::caVersion:
        std::fputs(TCommandLine::VersionText().c_str(), stdout);
        return 0;
    case TCommandLine::caUnknown:
        std::fputs(TCommandLine::UnknownArgumentText(commandLine.unknown.c_str()).c_str(), stderr);
        return 2;
    case TCommandLine::caRun:
        break;
    }
    ChoosePlatformForSession(argc, argv);
    TDisplayGuard guard("ql4s-setup");
    TApplication app(argc, argv);
    guard.Release();
    // Qt has taken its own options out of the command line; what is left is
    // an option Qt did not take after all (a platform plugin's own, say).
    if (argc > 1) {
        std::fputs(TCommandLine::UnknownArgumentText(argv[1]).c_str(), stderr);
        return 2;
    }
    RegisterDesignFonts();
    TMainForm form;
    form.showMaximized();
    return app.exec();
}
