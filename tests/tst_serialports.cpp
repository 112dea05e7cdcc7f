// The window's additions for Linux: "Serial Ports for Linux" from the File
// menu and after a completed write, and the warning that names the devices
// the system lists for the chosen resources before the question.
#include "Application.h"
#include "CardCases.h"
#include "PortRecorder.h"
#include "ScriptedAnswerer.h"
#include "SetupCtrls.h"
#include "TSerialForm.h"
#include "template.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <tuple>

class TestSerialPorts : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void serialPortsWindow_data();
    void serialPortsWindow();
    void copyButton();
    void keysAndPlace_data();
    void keysAndPlace();
    void entriesNotReady_data();
    void entriesNotReady();
    void checkPorts();
    void shownAfterCompletedWriteOnly_data();
    void shownAfterCompletedWriteOnly();
    void conflictWarning_data();
    void conflictWarning();
    void windowGoneDuringWarning();
};

namespace {

// The setup window with the port resources panel shown, port writes recorded
// and message boxes scripted (OK unless queued otherwise).
struct Fixture
{
    PortRecorder ports;
    ScriptedAnswerer boxes;
    QPointer<TMainForm> form = new TMainForm;

    Fixture()
    {
        form->show();
        form->COMBasePanel->show();
        if (!QTest::qWaitForWindowExposed(form))
            qWarning("setup window not exposed");
    }
    ~Fixture() { delete form; }

    void configure()
    {
        boxes.answers.enqueue(MsgBox::Result::Ok);
        QTest::mouseClick(form->ConfigButton, Qt::LeftButton);
    }
    void enter(const QStringList& texts, const QString& irq)
    {
        const QList<QLineEdit*> edits = {form->BaseEditA, form->BaseEditB, form->BaseEditC,
                                         form->BaseEditD};
        for (int i = 0; i < 4; ++i)
            edits[i]->setText(texts[i]);
        form->IRQCombo->setCurrentIndex(form->IRQCombo->findText(irq));
    }
    QStringList serialLines() const
    {
        return form->SerialForm ? form->SerialForm->Text().split('\n') : QStringList();
    }
    bool serialShown() const { return form->SerialForm && form->SerialForm->isVisible(); }
};

const QStringList kPorts = {"3F8", "2F8", "3E8", "2E8"};

} // namespace

void TestSerialPorts::cleanup()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    QTRY_VERIFY(
        std::none_of(windows.cbegin(), windows.cend(), [](QWidget* w) { return w->isVisible(); }));
}

// From the File menu at any time, the lines for the panel's entries and the
// baud clock chosen: a port or the IRQ read from the wrong control, or the
// clock ignored, sends Linux to the wrong port.
void TestSerialPorts::serialPortsWindow_data()
{
    CardCases::SerialSetup();
}

void TestSerialPorts::serialPortsWindow()
{
    QFETCH(QStringList, ports);
    QFETCH(QString, irq);
    QFETCH(QString, clock);
    QFETCH(QStringList, conf);
    QFETCH(int, nrUarts);
    Fixture f;
    f.configure();
    f.enter(ports, irq);
    f.form->ClockCombo->setCurrentIndex(clock == "X8" ? 1 : 0);
    f.form->SerialPorts1->trigger();

    QVERIFY(f.serialShown());
    QCOMPARE(f.form->SerialForm->windowTitle(), QStringLiteral("Serial Ports for Linux"));
    QCOMPARE(f.form->SerialForm->parentWidget(), f.form.data()); // goes with the window
    const QStringList lines = f.serialLines();
    QCOMPARE(CardCases::ConfLines(lines), conf);
    QCOMPARE(CardCases::NrUarts(lines), nrUarts);
    QVERIFY(f.form->SerialForm->SerialText->isReadOnly());
    QVERIFY(f.form->SerialForm->SerialText->textInteractionFlags() & Qt::TextSelectableByMouse);
    QVERIFY(f.boxes.asked.size() == 1); // the access warning only
    QVERIFY(f.ports.writes.isEmpty());
}

// Copy puts every line on the clipboard; a second opening shows the current
// entries in the same window.
void TestSerialPorts::copyButton()
{
    Fixture f;
    f.configure();
    f.enter(kPorts, "5");
    f.form->SerialPorts1->trigger();
    TSerialForm* first = f.form->SerialForm;
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(first->CopyButton, Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), first->Text());
    QVERIFY(first->Text().contains("setserial /dev/ttyS0 port 0x3F8 irq 5"));

    QTest::mouseClick(first->CloseButton, Qt::LeftButton);
    QVERIFY(!first->isVisible());
    f.form->BaseEditA->setText("300");
    f.form->SerialPorts1->trigger();
    QCOMPARE(f.form->SerialForm, first);
    QVERIFY(first->isVisible());
    QVERIFY(first->Text().contains("setserial /dev/ttyS4 port 0x300 irq 5"));
}

// Escape closes the window as its close box does, Enter presses the focused
// Close; it opens over the setup window below its menu bar, not at the
// screen's corner over the menu.
void TestSerialPorts::keysAndPlace_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::newRow("Escape in the text") << "SerialText" << int(Qt::Key_Escape);
    QTest::newRow("Escape on Copy") << "CopyButton" << int(Qt::Key_Escape);
    QTest::newRow("Enter on Close") << "CloseButton" << int(Qt::Key_Return);
}

void TestSerialPorts::keysAndPlace()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    Fixture f;
    f.form->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.data()));
    f.form->SerialPorts1->trigger();
    TSerialForm* w = f.form->SerialForm;
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QRect below(f.form->centralWidget()->mapToGlobal(QPoint(0, 0)),
                      f.form->centralWidget()->size());
    QVERIFY2(w->frameGeometry().top() >= below.top(), "over the menu bar");
    QVERIFY(below.contains(w->geometry().center()));

    QWidget* target = w->findChild<QWidget*>(focus);
    QVERIFY(target);
    QTest::keyClick(target, Qt::Key(key));
    QVERIFY(!w->isVisible());
}

// Entries that "Use These Resources" would refuse give no lines, only what
// is wrong and where to enter it.
void TestSerialPorts::entriesNotReady_data()
{
    QTest::addColumn<bool>("configure");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("irq");
    QTest::addColumn<QString>("says");
    QTest::newRow("at start") << false << QStringList{"", "", "", ""} << ""
                              << "# Error: base address for port A is invalid.";
    QTest::newRow("after configuring") << true << QStringList{"***", "***", "***", "***"} << ""
                                       << "# Error: base address for port A is invalid.";
    QTest::newRow("no IRQ") << true << kPorts << ""
                            << "# Error: IRQ for all ports is invalid.";
    QTest::newRow("two ports at one address")
        << true << QStringList{"3F8", "2F8", "3F8", "2E8"} << "4"
        << "# Error: ports A and C: both at 3F8; give each port its own base address.";
}

void TestSerialPorts::entriesNotReady()
{
    QFETCH(bool, configure);
    QFETCH(QStringList, texts);
    QFETCH(QString, irq);
    QFETCH(QString, says);
    Fixture f;
    if (configure) {
        f.configure();
        f.enter(texts, irq);
    }
    f.form->SerialPorts1->trigger();
    QVERIFY(f.serialShown());
    const QStringList lines = f.serialLines();
    QCOMPARE(lines.value(0), says);
    QVERIFY(lines.value(1).contains("Settings | Port Resources"));
    QVERIFY(CardCases::ConfLines(lines).isEmpty());
    QVERIFY(!f.form->SerialForm->CheckButton->isEnabled()); // nothing to check
}

// "Check Ports" checks the entries' ports off the GUI thread: the click
// returns at once with the button off, and the result, a line per port with
// what to do, comes when the check is done. The kernel's facts come from a
// made-up sysfs here.
void TestSerialPorts::checkPorts()
{
    QTemporaryDir sys;
    QVERIFY(sys.isValid());
    auto fact = [&](const QString& device, const QString& name, const QString& value) {
        QDir().mkpath(sys.filePath(device));
        QFile file(sys.filePath(device + '/' + name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(value.toLatin1() + '\n');
    };
    for (const auto& [device, port, irq] : {std::tuple{"ttyS4", "0x300", "5"},
                                            {"ttyS5", "0x0", "0"},
                                            {"ttyS0", "0x3F8", "5"},
                                            {"ttyS1", "0x2F8", "7"}}) {
        fact(device, "port", port);
        fact(device, "irq", irq);
        fact(device, "type", "4");
        fact(device, "uartclk", "1843200");
    }
    Fixture f;
    f.configure();
    f.enter({"300", "308", "3F8", "2F8"}, "5");
    f.form->SerialPorts1->trigger();
    TSerialForm* serial = f.form->SerialForm;
    QVERIFY(serial->CheckButton->isEnabled());
    QVERIFY(serial->CheckRequest.loopback);
    QCOMPARE(serial->CheckRequest.resources.ports[1], 0x308);
    serial->CheckRequest.sysClass = sys.path();
    serial->CheckRequest.loopback = false;

    QTest::mouseClick(serial->CheckButton, Qt::LeftButton);
    QVERIFY(serial->Checking());
    QVERIFY(!serial->CheckButton->isEnabled());
    QTRY_VERIFY(!serial->Checking());
    QVERIFY(serial->CheckButton->isEnabled());
    const QStringList lines = serial->CheckText->toPlainText().split('\n');
    QCOMPARE(lines.size(), 6);
    QVERIFY2(lines[0].startsWith("A 0x300 ttyS4: fine (IRQ 5, 16550A"), qPrintable(lines[0]));
    QVERIFY2(lines[1].startsWith("B 0x308 -: no serial device is set to 0x308: apply the set-up"),
             qPrintable(lines[1]));
    QVERIFY2(lines[3].startsWith("D 0x2F8 ttyS1: ttyS1 is set to IRQ 7, the card's is 5"),
             qPrintable(lines[3]));
    QCOMPARE(lines[5], QStringLiteral("Not every port works: what to do stands beside each port."));
    QVERIFY(f.ports.writes.isEmpty());
}

// After the closing message of a completed write the window tells how Linux
// finds the new ports; a write that failed must not suggest it worked.
void TestSerialPorts::shownAfterCompletedWriteOnly_data()
{
    QTest::addColumn<bool>("fails");
    QTest::newRow("written") << false;
    QTest::newRow("not written") << true;
}

void TestSerialPorts::shownAfterCompletedWriteOnly()
{
    QFETCH(bool, fails);
    Fixture f;
    f.ports.endFails = fails;
    f.ports.failStatus = PORT_FAILED;
    f.configure();
    f.enter({"300", "308", "310", "318"}, "5");
    bool shownDuringBoxes = false;
    f.boxes.choose = [&](const MsgBox::Request&) {
        shownDuringBoxes = shownDuringBoxes || f.serialShown();
        return MsgBox::Result::Ok;
    };
    QTest::mouseClick(f.form->UseButton, Qt::LeftButton);
    QCOMPARE(f.ports.writes.size(), 20);
    QVERIFY(!shownDuringBoxes);
    QCOMPARE(f.serialShown(), !fails);
    if (!fails)
        QCOMPARE(CardCases::ConfLines(f.serialLines()).value(0),
                 QStringLiteral("/dev/ttyS4 port 0x300 irq 5 uart 16550A baud_base 115200 "
                                "autoconfig"));
}

// Resources the system lists for another device are named before the
// question: OK goes on to it, Cancel stops with nothing written and the
// entries kept.
void TestSerialPorts::conflictWarning_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("irq");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("named");
    const int ok = int(MsgBox::Result::Ok), cancel = int(MsgBox::Result::Cancel);
    QTest::newRow("port range, OK") << QStringList{"3F8", "2F8", "300", "308"} << "5" << ok
                                    << QStringList{"port B (2F8-2FF): serial"};
    QTest::newRow("port and IRQ, Cancel")
        << QStringList{"3F0", "300", "308", "310"} << "4" << cancel
        << QStringList{"port A (3F0-3F7): floppy", "IRQ 4: ttyS0"};
    QTest::newRow("two of the card's ports at one address, Cancel")
        << QStringList{"300", "308", "300", "310"} << "5" << cancel
        << QStringList{"ports A and C: both at 300"};
}

void TestSerialPorts::conflictWarning()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, irq);
    QFETCH(int, answer);
    QFETCH(QStringList, named);
    Fixture f;
    f.ports.portOwners = {{{0x2F8, 0x2FF}, "serial"}, {{0x3F2, 0x3F2}, "floppy"}};
    f.ports.irqOwners = {{4, "ttyS0"}};
    f.configure();
    f.enter(texts, irq);
    f.boxes.answers.enqueue(MsgBox::Result(answer));
    QTest::mouseClick(f.form->UseButton, Qt::LeftButton);

    QVERIFY(f.boxes.asked.size() >= 2);
    const MsgBox::Request& warning = f.boxes.asked[1];
    QCOMPARE(warning.caption, QStringLiteral("Resources in Use"));
    QCOMPARE(warning.buttons, MsgBox::Buttons::OkCancel);
    QCOMPARE(warning.icon, MsgBox::Icon::Exclamation);
    QCOMPARE(warning.owner, f.form->COMBasePanel->window());
    for (const QString& n : named)
        QVERIFY2(warning.text.contains("    " + n + '\n'), qPrintable(warning.text));
    QCOMPARE(warning.text.count("\n    "), named.size());

    if (MsgBox::Result(answer) == MsgBox::Result::Ok) {
        QCOMPARE(f.boxes.asked.size(), 4);
        QCOMPARE(f.boxes.asked[2].caption, QStringLiteral("Confirmation"));
        QCOMPARE(f.boxes.asked[2].buttons, MsgBox::Buttons::OkCancel);
        QCOMPARE(f.ports.writes.size(), 20);
    } else {
        QCOMPARE(f.boxes.asked.size(), 2);
        QVERIFY(f.ports.writes.isEmpty());
        QVERIFY(f.ports.begins.isEmpty());
        QVERIFY(!f.form->UseButton->isHidden()); // still entering
        QCOMPARE(f.form->BaseEditA->text(), texts[0]);
    }
}

// The window closed and destroyed while the warning is open: nothing of it
// may be touched afterwards, no question asked, nothing written.
void TestSerialPorts::windowGoneDuringWarning()
{
    Fixture f;
    f.ports.irqOwners = {{5, "parport1"}};
    f.configure();
    f.enter(kPorts, "5");
    f.boxes.choose = [&](const MsgBox::Request& r) {
        if (r.caption == QLatin1String("Resources in Use"))
            delete f.form;
        return MsgBox::Result::Ok;
    };
    f.form->UseButtonClick(f.form->UseButton);
    QVERIFY(f.form.isNull());
    QCOMPARE(f.boxes.asked.size(), 2);
    QVERIFY(f.ports.begins.isEmpty());
}

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    TestSerialPorts t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_serialports.moc"
