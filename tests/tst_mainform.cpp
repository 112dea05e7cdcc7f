/*
 * Tests the setup main window: the driver probe it runs while being built, the warning that probe
 * may raise before the window shows, the window's caption, menus and board image, and that Exit
 * closes it without a question. Each test creates a PortRecorder, and where boxes matter a
 * ScriptedAnswerer, before TMainForm, so the probe in the constructor and any warning it raises
 * are captured. cleanup then waits until no top-level window is visible, so one test's window
 * cannot leak into the next.
 */
#include "Application.h"
#include "DODED32.h"
#include "PortRecorder.h"
#include "ScriptedAnswerer.h"
#include "SetupCtrls.h"
#include "template.h"

#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

class TestMainForm : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void driverProbe_data();
    void driverProbe();
    void windowAndMenu();
    void exitClosesWithoutQuestion();
};

namespace {
// True as soon as one top-level widget is visible; the answerer below uses it to learn whether the
// main window was already on screen when the warning came.
bool anyWindowVisible()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [](QWidget* w) { return w->isVisible(); });
}
} // namespace

void TestMainForm::cleanup()
{
    // QTRY_VERIFY keeps processing events while it polls, so a window whose hiding is still queued
    // is waited for.
    QTRY_VERIFY(!anyWindowVisible());
}

// The probe must test exactly the low 16 bits against 0xAA55, warn once before
// the window shows, and let start-up go on whatever the answer. The warning
// must say what is missing on this system and the command that fixes it.
void TestMainForm::driverProbe_data()
{
    QTest::addColumn<quint32>("value");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("warned");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("remedy");
    // Only rows with warned true use status and remedy: status is the failure the recorder
    // reports, and remedy is a piece of text the warning must contain.
    const int missing = PORT_SERVICE_MISSING;
    const QString install = QStringLiteral("ql4s-setup package");
    QTest::newRow("AA55, OK") << 0xAA55u << int(MsgBox::Result::Ok) << true << missing << install;
    QTest::newRow("AA55, Cancel") << 0xAA55u << int(MsgBox::Result::Cancel) << true << missing
                                  << install;
    QTest::newRow("AA55, not in the group")
        << 0xAA55u << int(MsgBox::Result::Ok) << true << int(PORT_NOT_PERMITTED)
        << QStringLiteral("\"sudo adduser $USER ql4s\") and log in again");
    QTest::newRow("AA55, no port access") << 0xAA55u << int(MsgBox::Result::Ok) << true
                                          << int(PORT_NO_ACCESS) << QStringLiteral("capability");
    // 0x1AA55 & 0xFFFF is 0xAA55, so this row must warn exactly like the plain AA55 rows.
    QTest::newRow("1AA55, upper bits ignored")
        << 0x1AA55u << int(MsgBox::Result::Ok) << true << missing << install;
    // None of these values has 0xAA55 in its low 16 bits: 0xAA54 and 0xAA56 are one away, and
    // 0x2A55 differs only in the top bit. Each must pass without a box.
    QTest::newRow("0000") << 0x0000u << int(MsgBox::Result::Ok) << false << 0 << QString();
    QTest::newRow("00FF") << 0x00FFu << int(MsgBox::Result::Ok) << false << 0 << QString();
    QTest::newRow("AA54") << 0xAA54u << int(MsgBox::Result::Ok) << false << 0 << QString();
    QTest::newRow("AA56") << 0xAA56u << int(MsgBox::Result::Ok) << false << 0 << QString();
    QTest::newRow("2A55") << 0x2A55u << int(MsgBox::Result::Ok) << false << 0 << QString();
}

void TestMainForm::driverProbe()
{
    QFETCH(quint32, value);
    QFETCH(int, answer);
    QFETCH(bool, warned);
    QFETCH(int, status);
    QFETCH(QString, remedy);
    // The recorder must exist before the form, whose constructor performs the probe read.
    PortRecorder ports(value);
    ports.failStatus = status;
    ports.failReason = "the reason the library gave";
    ScriptedAnswerer boxes;
    bool windowVisibleAtBox = true;
    // Records each box and whether any window was visible at that moment, then gives the row's
    // answer; the Cancel row thereby checks that start-up goes on either way.
    MsgBox::SetAnswerer([&](const MsgBox::Request& r) {
        boxes.asked.append(r);
        windowVisibleAtBox = anyWindowVisible();
        return MsgBox::Result(answer);
    });
    TMainForm form;
    // Building the form reads exactly one port, 0x61, once.
    QCOMPARE(ports.reads, QList<std::uint32_t>{0x61});
    QCOMPARE(boxes.asked.size(), warned ? 1 : 0);
    if (warned) {
        const MsgBox::Request& r = boxes.asked[0];
        QVERIFY2(r.text.contains(QStringLiteral("the reason the library gave")) &&
                     r.text.contains(remedy) &&
                     r.text.endsWith(QStringLiteral("re-run this setup program.")),
                 qPrintable(r.text));
        QCOMPARE(r.caption, QStringLiteral("Warning"));
        QCOMPARE(r.buttons, MsgBox::Buttons::OkCancel);
        QCOMPARE(r.icon, MsgBox::Icon::None);
        // The warning must come while nothing is shown yet.
        QVERIFY(!windowVisibleAtBox);
    }
    form.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.isMaximized());
    // Showing the window must not raise a second box.
    QCOMPARE(boxes.asked.size(), warned ? 1 : 0);
}

// Captions and names are what later parts and users rely on.
void TestMainForm::windowAndMenu()
{
    // Value 0 does not match 0xAA55, so no warning interrupts construction.
    PortRecorder ports(0);
    TMainForm form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Setup"));
    const QList<QAction*> top = form.MainMenu1->actions();
    QCOMPARE(top.size(), 2);
    QCOMPARE(top[0]->text(), QStringLiteral("&File"));
    QCOMPARE(top[0]->menu()->objectName(), QStringLiteral("File1"));
    QCOMPARE(top[1]->text(), QStringLiteral("&Help"));
    QCOMPARE(top[1]->menu()->objectName(), QStringLiteral("Help1"));
    const QList<QAction*> file = top[0]->menu()->actions();
    QCOMPARE(file.size(), 3);
    QCOMPARE(file[0]->text(), QStringLiteral("&Serial Ports for Linux..."));
    QCOMPARE(file[0]->objectName(), QStringLiteral("SerialPorts1"));
    QVERIFY(file[1]->isSeparator());
    QCOMPARE(file[2]->text(), QStringLiteral("&Exit"));
    QCOMPARE(file[2]->objectName(), QStringLiteral("Exit2"));
    const QList<QAction*> help = top[1]->menu()->actions();
    QCOMPARE(help.size(), 2);
    QCOMPARE(help[0]->text(), QStringLiteral("H&ow to use this program"));
    QCOMPARE(help[0]->objectName(), QStringLiteral("Howtousethisprogram1"));
    QCOMPARE(help[1]->text(), QStringLiteral("&Technical Support"));
    QCOMPARE(help[1]->objectName(), QStringLiteral("TechnicalSupport1"));
    // The image is 400 x 400 while its picture is 600 x 618, so Stretch must be on for the picture
    // to fit.
    QCOMPARE(form.BoardImage1->geometry().size(), QSize(400, 400));
    QVERIFY(form.BoardImage1->Stretch());
    QCOMPARE(form.BoardImage1->Picture().Width(), 600);
    QCOMPARE(form.BoardImage1->Picture().Height(), 618);
}

void TestMainForm::exitClosesWithoutQuestion()
{
    PortRecorder ports(0);
    ScriptedAnswerer boxes;
    TMainForm form;
    form.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.Exit2->trigger();
    QVERIFY(!form.isVisible());
    // An empty list proves Exit hid the window without asking anything.
    QVERIFY(boxes.asked.isEmpty());
}

int main(int argc, char** argv)
{
    // The application object must exist before qExec runs every private slot of the test object in
    // declaration order.
    TApplication app(argc, argv);
    TestMainForm t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_mainform.moc"
