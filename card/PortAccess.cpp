/*
 * Builds the user-facing texts for reaching and writing the card's ports. Failure messages join a
 * reason, trimmed and ended with a full stop by Sentence, to a remedy that Remedy picks by port
 * status code. The window and command-line variants differ only in layout and in how the
 * PORT_REFUSED remedy names the base address. The remaining functions return fixed captions and
 * questions.
 */
#include "PortAccess.h"

#include "DODED32.h"
#include "HexText.h"

namespace PortAccess {

namespace {

// The command or step that removes the problem; the command line names its
// option where the window names its settings.
QString Remedy(int status, bool commandLine = false)
{
    // Remedy texts carry no final full stop because each caller's template adds the end of the
    // sentence, such as ", then re-run this setup program."
    switch (status) {
    case PORT_SERVICE_MISSING:
        return QStringLiteral("Install the card's port service with the ql4s-setup package "
                              "(or \"sudo scripts/build.sh install\" in the source folder)");
    case PORT_NOT_PERMITTED:
        return QStringLiteral("Ask an administrator to add you to the group ql4s "
                              "(\"sudo adduser $USER ql4s\") and log in again");
    case PORT_NO_ACCESS:
        return QStringLiteral("Reinstall the port service so that it gets its capability "
                              "(\"sudo scripts/build.sh install\" or the ql4s-setup package); "
                              "port access needs an x86 machine whose kernel offers it");
    case PORT_REFUSED:
        if (commandLine)
            return QStringLiteral("Set the card's address jumpers to a free control base "
                                  "address and give it with --base");
        return QStringLiteral("Set the card's address jumpers to a free control base address, "
                              "enter it under Settings | Base Address and configure again");
    case PORT_BUSY:
        return QStringLiteral("Wait until the other program has finished and write again");
    // Any status not listed, including unknown codes, gets the check of the card's installation.
    default:
        return QStringLiteral("Check that the card is installed with the DF jumper fitted and "
                              "write the resources again");
    }
}

// The reason as the end of a sentence.
QString Sentence(const QString& reason)
{
    QString s = reason.trimmed();
    // Example: " Device busy " becomes "Device busy."; an empty reason stays empty, leaving
    // nothing after the colon.
    if (!s.isEmpty() && !s.endsWith(QLatin1Char('.')))
        s += QLatin1Char('.');
    return s;
}

} // namespace

QString DriverWarningText(int status, const QString& reason)
{
    return QStringLiteral("The card's ports cannot be reached: %1\n\n%2, then re-run this "
                          "setup program.")
        .arg(Sentence(reason), Remedy(status));
}

QString WriteFailureText(int status, const QString& reason)
{
    // Unlike the driver warning, this text ends the remedy with a plain full stop after a blank
    // line.
    return QStringLiteral("The resources have not been written to the card: %1\n\n%2.")
        .arg(Sentence(reason), Remedy(status));
}

QString WriteFailureLine(int status, const QString& reason)
{
    // The command-line form keeps reason and remedy on one line and asks Remedy for the --base
    // wording.
    return QStringLiteral("The resources have not been written to the card: %1 %2.")
        .arg(Sentence(reason), Remedy(status, true));
}

QString WriteFailureCaption()
{
    return QStringLiteral("Resources Not Written");
}

QString AccessWarningText()
{
    return QStringLiteral("The setup program will now try to access the card. Only continue if "
                          "the base address has been set correctly(Settings | Base Address) and "
                          "the card is installed.");
}

QString AccessWarningCaption()
{
    return QStringLiteral("Access Warning");
}

QString AccessQuestionLine(std::uint16_t base)
{
    // Both %1 markers take the same base, written as hex without padding, so 0x280 reads "280".
    return QStringLiteral("ql4s-config will now try to access the card at the control base "
                          "address %1. Only continue if the card's address jumpers are set to it "
                          "(ql4s-config jumpers %1 shows them) and the card is installed.")
        .arg(UIntToHex(base));
}

QString ConfirmationCaption()
{
    return QStringLiteral("Confirmation");
}

QString WriteQuestionText()
{
    return QStringLiteral("The setup program will now write the port resources. If they conflict "
                          "with another device in your system, neither may function once the DF "
                          "jumper is removed. Are you sure you want to use these resources?");
}

QString WrittenText()
{
    return QStringLiteral("The resources have been written to the card. You will now need to "
                          "shut down the stack, remove the DF jumper, and start back up. Your "
                          "card will then be ready for use!");
}

} // namespace PortAccess
