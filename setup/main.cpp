#include "Application.h"
#include "CommandLine.h"
#include "DisplayGuard.h"
#include "Fonts.h"
#include "SessionPlatform.h"
#include "template.h"

#include <cstdio>

int main(int argc, char** argv)
{
    switch (TCommandLine::Parse(argc, argv).action) {
    case TCommandLine::caHelp:
        std::fputs(TCommandLine::HelpText().c_str(), stdout);
        return 0;
    case TCommandLine::caVersion:
        std::fputs(TCommandLine::VersionText().c_str(), stdout);
        return 0;
    case TCommandLine::caRun:
        break;
    }
    ChoosePlatformForSession(argc, argv);
    TDisplayGuard guard("ql4s-setup");
    TApplication app(argc, argv);
    guard.Release();
    // Qt has taken its own options out of the command line.
    if (argc > 1) {
        std::fputs(TCommandLine::UnknownArgumentText(argv[1]).c_str(), stderr);
        return 2;
    }
    RegisterDesignFonts();
    TMainForm form;
    form.showMaximized();
    return app.exec();
}
