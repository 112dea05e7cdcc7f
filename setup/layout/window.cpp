// Layout of the setup window itself: its properties, the board image with the
// card photograph, the main menu and the setup supporter.
#include "template.h"

#include "ErrorDisplay.h"
#include "JpegDecoder.h"
#include "SetupCtrls.h"

#include <QFile>
#include <QMenuBar>

// Uses m_client, which the constructor creates before calling this.
void TMainForm::createWindowLayout()
{
    setWindowTitle(QStringLiteral("Setup"));
    QFont font(QStringLiteral("MS Sans Serif"));
    // A pixel size, rather than a point size, keeps the text the same number of pixels on any
    // screen resolution.
    font.setPixelSize(11);
    setFont(font);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    // The client is a child widget, so it paints the inherited white window colour only with its
    // own auto-fill switched on.
    m_client->setAutoFillBackground(true);
    // Single fixed border: the user cannot resize the window by its frame.
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
    // This is the normal-state size; main shows the form maximized.
    resize(804, 589);

    BoardImage1 = new TBoardImage(m_client);
    BoardImage1->setObjectName(QStringLiteral("BoardImage1"));
    // The 400 by 400 frame with a matching maximum size, auto-size off and stretch on scales the
    // photograph into the frame instead of resizing the frame to the photograph.
    BoardImage1->setGeometry(195, 133, 400, 400);
    BoardImage1->setMaximumSize(400, 400);
    BoardImage1->SetAutoSize(false);
    // The photograph is embedded; should it ever fail to decode, say why and
    // go on with an empty board image.
    QFile photo(QStringLiteral(":/card.jpg"));
    // If the resource cannot be opened, no decoding runs and this text is the message shown;
    // otherwise the decoder is handed its address.
    QString error = QStringLiteral("The card photograph is missing.");
    const QImage image =
        photo.open(QIODevice::ReadOnly) ? DecodeJpeg(photo.readAll(), &error) : QImage();
    // A null image covers both an open failure and a decode failure.
    if (image.isNull())
        ShowErrorMessage(error);
    else
        BoardImage1->SetPictureImage(image);
    BoardImage1->SetStretch(true);
}

void TMainForm::createMenuAndSupporter()
{
    // menuBar() creates the window's bar on its first call.
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

    File1 = MainMenu1->addMenu(QStringLiteral("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    SerialPorts1 = File1->addAction(QStringLiteral("&Serial Ports for Linux..."));
    SerialPorts1->setObjectName(QStringLiteral("SerialPorts1"));
    connect(SerialPorts1, &QAction::triggered, this, [this] { SerialPorts1Click(SerialPorts1); });
    File1->addSeparator();
    Exit2 = File1->addAction(QStringLiteral("&Exit"));
    Exit2->setObjectName(QStringLiteral("Exit2"));
    connect(Exit2, &QAction::triggered, this, [this] { Exit2Click(Exit2); });

    Help1 = MainMenu1->addMenu(QStringLiteral("&Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    Howtousethisprogram1 = Help1->addAction(QStringLiteral("H&ow to use this program"));
    Howtousethisprogram1->setObjectName(QStringLiteral("Howtousethisprogram1"));
    connect(Howtousethisprogram1, &QAction::triggered, this,
            [this] { Howtousethisprogram1Click(Howtousethisprogram1); });
    TechnicalSupport1 = Help1->addAction(QStringLiteral("&Technical Support"));
    TechnicalSupport1->setObjectName(QStringLiteral("TechnicalSupport1"));
    connect(TechnicalSupport1, &QAction::triggered, this,
            [this] { TechnicalSupport1Click(TechnicalSupport1); });

    // Parented to the form, the supporter is deleted with it; FormCreate later guards its idle
    // hook with a QPointer for that reason.
    SetSup = new TSetupSupporter(this);
    SetSup->setObjectName(QStringLiteral("SetSup"));
    SetSup->SetCompanyName(QStringLiteral("KELDO"));
    SetSup->SetCardNameA(QStringLiteral("QL-4S"));
    SetSup->SetCardNameB(QStringLiteral("QL-8S/M"));
    SetSup->SetCallHow(
        QStringLiteral("Monday to Friday, 8 a.m. to 5 p.m. Pacific Time, at (555) 555-0147"));
    SetSup->SetMultiPort(true);
}
