/*
 * Qt Test suite that drives the setup window's port resources panel through its whole flow and
 * checks the port writes and message boxes that result. A Fixture replaces the port-write hook
 * with one that stamps each write with the tick count before handing it to the recorder. Message
 * box answers are scripted through a queue. Most tests configure (answering the access warning),
 * fill the four base edits and the IRQ, then press Use. They compare the recorded begins, writes
 * and ends, and the boxes asked, against lists built by sequence(). The pause tests feed
 * PauseWithMessages a shifted tick source through g_tickOffset so that a wrapping tick count can
 * be tried.
 */
#include "Application.h"
#include "Pause.h"
#include "PortRecorder.h"
#include "ScriptedAnswerer.h"
#include "SetupCtrls.h"
#include "TUpDown.h"
#include "template.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using Writes = QList<QPair<std::uint32_t, std::uint8_t>>;

// Each slot with a matching _data slot runs once per row that the _data slot adds.
class TestPortResources : public QObject
{
    Q_OBJECT
private slots:
    // Runs after every test function and row, so a window or box left visible fails the test that
    // left it.
    void cleanup();
    void layoutOrderCaptionsAndTabChain();
    void writeSequence_data();
    void writeSequence();
    void failedWriteIsNotReportedAsWritten_data();
    void failedWriteIsNotReportedAsWritten();
    void configureResetsEntriesAndUseNamesPortA();
    void configureRefused_data();
    void configureRefused();
    void useChecks_data();
    void useChecks();
    void typing_data();
    void typing();
    void stepping_data();
    void stepping();
    void secondConfigureAfterWriteStartsAfresh();
    void sequenceStaysResponsiveAndPaced();
    void secondPressDuringSequenceStartsNothing();
    void windowDestroyedDuringSequence();
    void pause_data();
    void pause();
};

namespace {

// The first box, shown when Configure is pressed; writeSequence compares it character for
// character.
const QString kAccessWarning = QStringLiteral(
    "The setup program will now try to access the card. Only continue if the base address has "
    "been set correctly(Settings | Base Address) and the card is installed.");
// The second box, asked only once every entry and the IRQ pass the checks; answering Cancel writes
// nothing.
const QString kQuestion = QStringLiteral(
    "The setup program will now write the port resources. If they conflict with another device "
    "in your system, neither may function once the DF jumper is removed. Are you sure you want "
    "to use these resources?");
// The final box, expected only after a whole sequence has reached the card.
const QString kWritten = QStringLiteral(
    "The resources have been written to the card. You will now need to shut down the stack, "
    "remove the DF jumper, and start back up. Your card will then be ready for use!");

// The setup window with the port resources panel shown on it, port writes
// recorded with the tick count of each, message boxes scripted.
struct Fixture
{
    // Collects begins, writes and ends; the beginFails and endFails flags make it refuse a
    // sequence at either end.
    PortRecorder ports;
    // answers is consumed in order by the boxes the window shows, and asked records every request
    // with its text, caption, buttons, icon and owner.
    ScriptedAnswerer boxes;
    // One entry per port write, appended before the recorder sees it, for the pacing checks.
    QList<std::uint32_t> writeTicks;
    std::function<void()> onWrite; // runs after each recorded write
    // A QPointer becomes null once the window is deleted, so the destructor's delete is a no-op
    // after windowDestroyedDuringSequence.
    QPointer<TMainForm> form = new TMainForm;

    Fixture()
    {
        // The previous hook is captured by value so the recorder still receives every write;
        // onWrite runs after recording, so ports.writes.size() already counts the write that
        // triggered it (1 on the first write).
        PortIo().OutPortB = [this, record = PortIo().OutPortB](std::uint32_t p, std::uint8_t v) {
            writeTicks.append(GetTickCount());
            record(p, v);
            if (onWrite)
                onWrite();
        };
        // The window must be exposed before QTest mouse clicks can reach its buttons; a failure to
        // expose only warns.
        form->show();
        form->COMBasePanel->show();
        if (!QTest::qWaitForWindowExposed(form))
            qWarning("setup window not exposed");
    }
    ~Fixture() { delete form; }

    // Index 0 to 3 stands for ports A to D, in the same order as upDown().
    QLineEdit* edit(int i) const
    {
        return QList<QLineEdit*>{form->BaseEditA, form->BaseEditB, form->BaseEditC,
                                 form->BaseEditD}[i];
    }
    TUpDown* upDown(int i) const
    {
        return QList<TUpDown*>{form->BaseUDA, form->BaseUDB, form->BaseUDC, form->BaseUDD}[i];
    }

    // "Configure Port Resources..." answered OK.
    void configure()
    {
        // Queued before the click because the tests check the panel's state right after the click
        // returns.
        boxes.answers.enqueue(MsgBox::Result::Ok);
        QTest::mouseClick(form->ConfigButton, Qt::LeftButton);
    }
    // texts needs four entries; an IRQ text that findText cannot match, such as "", gives index -1
    // and leaves the combo with no selection.
    void enter(const QStringList& texts, const QString& irq)
    {
        for (int i = 0; i < 4; ++i)
            edit(i)->setText(texts[i]);
        form->IRQCombo->setCurrentIndex(form->IRQCombo->findText(irq));
    }
    // Queues no answer; callers that need the confirmation answered enqueue it first.
    void use() { QTest::mouseClick(form->UseButton, Qt::LeftButton); }

    // The two states are exclusive: a panel with both buttons visible, or neither, fails both
    // checks.
    bool inEntry() const { return !form->UseButton->isHidden() && form->ConfigButton->isHidden(); }
    bool inIdle() const { return form->UseButton->isHidden() && !form->ConfigButton->isHidden(); }
};

// Index writes go to base+1 and value writes to base+2. For example base 0x300 with values {0x7F,
// 0x5F} gives (0x301,1), (0x302,0x7F), (0x301,2), (0x302,0x5F); ten registers give 20 writes.
Writes sequence(std::uint32_t base, const QList<int>& values)
{
    Writes w;
    for (int i = 0; i < values.size(); ++i)
        w << qMakePair(base + 1, std::uint8_t(i + 1))
          << qMakePair(base + 2, std::uint8_t(values[i]));
    return w;
}

// Addresses that pass every check, typed into A to D in the success paths.
const QStringList kPorts = {"3F8", "2F8", "3E8", "2E8"};
// Element 8 matches the IRQ "4" entered by most tests; writeSequence replaces it with each row's
// IRQ value.
const QList<int> kRegisters = {0x7F, 0x5F, 0x7D, 0x5D, 0, 0, 0, 0, 4, 0};

// Added to GetTickCount() with unsigned wrap so that pause() can make the tick source start just
// below 2^32.
std::uint32_t g_tickOffset = 0;
std::uint32_t OffsetTicks()
{
    return GetTickCount() + g_tickOffset;
}

} // namespace

void TestPortResources::cleanup()
{
    // QTRY_VERIFY keeps processing events and retrying until its timeout, which gives windows
    // closed later in the event loop time to disappear.
    const QWidgetList windows = QApplication::topLevelWidgets();
    QTRY_VERIFY(
        std::none_of(windows.cbegin(), windows.cend(), [](QWidget* w) { return w->isVisible(); }));
}

// A child created out of order stacks or tabs wrongly; a caption typed wrong
// shows the user a different text; an entry control shown at start lets the
// user type before configuring.
void TestPortResources::layoutOrderCaptionsAndTabChain()
{
    Fixture f;
    QStringList names;
    // Direct children come back in creation order, which is also their stacking order.
    for (QWidget* w : f.form->COMBasePanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        names << w->objectName();
    QCOMPARE(names, QStringList({"Label3", "Label4", "Label5", "Label6", "Label16", "Label19",
                                 "DittoLabel", "BaseEditA", "BaseUDA", "BaseEditB", "BaseUDB",
                                 "BaseEditC", "BaseUDC", "BaseEditD", "BaseUDD", "IRQCombo",
                                 "ConfigButton", "UseButton"}));
    const QList<QPair<QLabel*, QString>> labels = {
        {f.form->Label3, "A"},          {f.form->Label4, "B"},
        {f.form->Label5, "C"},          {f.form->Label6, "D"},
        {f.form->Label16, "I/O Addr."}, {f.form->Label19, "IRQ (All)"},
        {f.form->DittoLabel, ".\n.\n."}};
    for (const auto& [label, caption] : labels)
        QCOMPARE(label->text(), caption);
    // The ditto marks under the first row are expected in bold.
    QVERIFY(f.form->DittoLabel->font().bold());
    QCOMPARE(f.form->ConfigButton->text(), QStringLiteral("Configure Port Resources..."));
    QCOMPARE(f.form->UseButton->text(), QStringLiteral("Use These Resources"));
    QStringList irqs;
    for (int i = 0; i < f.form->IRQCombo->count(); ++i)
        irqs << f.form->IRQCombo->itemText(i);
    QCOMPARE(irqs, QStringList({"2", "3", "4", "5", "6", "7", "A", "B", "C", "F"}));
    // No IRQ is selected before the first configure.
    QCOMPARE(f.form->IRQCombo->currentIndex(), -1);
    // Before configuring, only ConfigButton is visible.
    for (QWidget* w : f.form->COMBasePanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        QCOMPARE(w->isHidden(), w != f.form->ConfigButton);

    QStringList chain;
    QWidget* w = f.form->BaseEditA;
    // Walks the focus chain once round from BaseEditA and keeps only the panel's own children that
    // accept Tab focus; hidden widgets still sit in the chain.
    do {
        if (w->parentWidget() == f.form->COMBasePanel && (w->focusPolicy() & Qt::TabFocus))
            chain << w->objectName();
        w = w->nextInFocusChain();
    } while (w != f.form->BaseEditA);
    QCOMPARE(chain,
             QStringList({"BaseEditA", "BaseUDA", "BaseEditB", "BaseUDB", "BaseEditC", "BaseUDC",
                          "BaseEditD", "BaseUDD", "ConfigButton", "IRQCombo", "UseButton"}));
}

// The card's registers take exactly these index/data pairs in this order, at
// the control base confirmed when configuring: a wrong value, order, port or
// 16-bit wrap programs the card wrongly.
void TestPortResources::writeSequence_data()
{
    QTest::addColumn<QString>("baseAtConfigure");
    QTest::addColumn<QString>("baseAtUse");
    QTest::addColumn<QString>("irq");
    QTest::addColumn<quint32>("base");
    QTest::addColumn<int>("irqValue");
    // Each row's expected base agrees with the typed hex masked by 0x3F0, for example 0x2A8 gives
    // 0x2A0, 0x1300 gives 0x300 and 0xFFFF gives 0x3F0.
    QTest::newRow("IRQ 4 at 300") << "300"
                                  << "300"
                                  << "4" << 0x300u << 4;
    // The IRQ label is written as its hex value, so "F" gives 15 and "A" gives 10.
    QTest::newRow("IRQ F writes 15") << "300"
                                     << "300"
                                     << "F" << 0x300u << 15;
    // The card decodes the address its jumpers set, which the window shows
    // as "Actual": its registers are there, not at the address as typed.
    QTest::newRow("2A8 writes at the jumpers' 2A0") << "2A8"
                                                    << "2A8"
                                                    << "4" << 0x2A0u << 4;
    // The base is taken at configure; typing 2A8 into BaseEdit while in Entry must not move the
    // writes off 0x300.
    QTest::newRow("BaseEdit changed in Entry does not move the writes") << "300"
                                                                        << "2A8"
                                                                        << "4" << 0x300u << 4;
    QTest::newRow("1300 decodes as 300") << "1300"
                                         << "1300"
                                         << "A" << 0x300u << 10;
    QTest::newRow("FFFF decodes as 3F0") << "FFFF"
                                         << "FFFF"
                                         << "2" << 0x3F0u << 2;
    QTest::newRow("8 decodes as 0") << "8"
                                    << "8"
                                    << "4" << 0x000u << 4;
}

void TestPortResources::writeSequence()
{
    QFETCH(QString, baseAtConfigure);
    QFETCH(QString, baseAtUse);
    QFETCH(QString, irq);
    QFETCH(quint32, base);
    QFETCH(int, irqValue);
    Fixture f;
    // The window's base address setting, read when Configure is pressed.
    f.form->BaseEdit->setText(baseAtConfigure);
    f.configure();
    QVERIFY(f.inEntry());
    f.form->BaseEdit->setText(baseAtUse);
    f.enter(kPorts, irq);
    // Answers the confirmation; the final box offers only OK.
    f.boxes.answers.enqueue(MsgBox::Result::Ok);
    f.use();

    QList<int> registers = kRegisters;
    registers[8] = irqValue;
    // Exactly one sequence is begun at the decoded base and ended once.
    QCOMPARE(f.ports.begins, QList<std::uint32_t>{base});
    QCOMPARE(f.ports.writes, sequence(base, registers));
    QCOMPARE(f.ports.ends, 1);
    QCOMPARE(f.boxes.asked.size(), 3);
    const struct
    {
        QString text, caption;
        MsgBox::Buttons buttons;
        MsgBox::Icon icon;
    } expected[] = {
        {kAccessWarning, "Access Warning", MsgBox::Buttons::OkCancel, MsgBox::Icon::Question},
        {kQuestion, "Confirmation", MsgBox::Buttons::OkCancel, MsgBox::Icon::Question},
        {kWritten, "Confirmation", MsgBox::Buttons::Ok, MsgBox::Icon::Information},
    };
    for (int i = 0; i < 3; ++i) {
        const MsgBox::Request& r = f.boxes.asked[i];
        QCOMPARE(r.text, expected[i].text);
        QCOMPARE(r.caption, expected[i].caption);
        QCOMPARE(r.buttons, expected[i].buttons);
        QCOMPARE(r.icon, expected[i].icon);
        // Every box must be owned by the window that holds the panel.
        QCOMPARE(r.owner, f.form->COMBasePanel->window());
    }
    QVERIFY(f.inIdle());
    QVERIFY(f.form->UseButton->isEnabled());
    for (int i = 0; i < 4; ++i)
        QCOMPARE(f.edit(i)->text(), kPorts[i]); // entries stay after the write
}

// A sequence the port service refused, or one whose writes did not all reach
// the card, must never end in the "written" box: an error box says why and
// what to do, and the entries stay for another try.
void TestPortResources::failedWriteIsNotReportedAsWritten_data()
{
    // When beginFails is set, the sequence is refused before any write (0 writes); otherwise all
    // 20 writes are recorded and only the end fails.
    QTest::addColumn<bool>("beginFails");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reason");
    QTest::addColumn<QString>("remedy");
    QTest::addColumn<int>("writes");
    // The error box must contain both the reason and this remedy text.
    QTest::newRow("service missing")
        << true << int(PORT_SERVICE_MISSING) << QByteArray("the port service /x is not installed")
        << "ql4s-setup package" << 0;
    QTest::newRow("not in the group")
        << true << int(PORT_NOT_PERMITTED) << QByteArray("your user is not in the group ql4s")
        << "sudo adduser $USER ql4s" << 0;
    QTest::newRow("base owned by another device")
        << true << int(PORT_REFUSED) << QByteArray("ports 0x3F1 and 0x3F2 belong to floppy")
        << "free control base address" << 0;
    QTest::newRow("service ended during the writes")
        << false << int(PORT_FAILED) << QByteArray("the port service ended unexpectedly")
        << "write the resources again" << 20;
}

void TestPortResources::failedWriteIsNotReportedAsWritten()
{
    QFETCH(bool, beginFails);
    QFETCH(int, status);
    QFETCH(QByteArray, reason);
    QFETCH(QString, remedy);
    QFETCH(int, writes);
    Fixture f;
    f.ports.beginFails = beginFails;
    // Exactly one of begin and end fails in each row.
    f.ports.endFails = !beginFails;
    f.ports.failStatus = status;
    f.ports.failReason = reason;
    f.configure();
    f.enter(kPorts, "4");
    f.boxes.answers.enqueue(MsgBox::Result::Ok);
    f.use();

    QCOMPARE(f.ports.writes.size(), writes);
    QCOMPARE(f.boxes.asked.size(), 3);
    const MsgBox::Request& r = f.boxes.asked.last();
    QCOMPARE(r.caption, QStringLiteral("Resources Not Written"));
    QCOMPARE(r.icon, MsgBox::Icon::Error);
    QCOMPARE(r.buttons, MsgBox::Buttons::Ok);
    QVERIFY2(r.text.contains(QString::fromUtf8(reason)) && r.text.contains(remedy),
             qPrintable(r.text));
    // Even a partial success wording must not appear in the error box.
    QVERIFY(!r.text.contains(QStringLiteral("have been written")));
    // On failure the panel stays in Entry, whereas success returns it to Idle.
    QVERIFY(f.inEntry());
    QVERIFY(f.form->UseButton->isEnabled());
    for (int i = 0; i < 4; ++i)
        QCOMPARE(f.edit(i)->text(), kPorts[i]);
}

// Configuring must overwrite whatever the entries held; the "***" it leaves
// must never pass the checks.
void TestPortResources::configureResetsEntriesAndUseNamesPortA()
{
    Fixture f;
    // Set before configuring to show that configure overwrites it.
    f.edit(1)->setText("2F8");
    f.configure();
    QVERIFY(f.inEntry());
    // After configuring, visibility is the exact inverse of the starting layout.
    for (QWidget* w : f.form->COMBasePanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        QCOMPARE(w->isHidden(), w == f.form->ConfigButton);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(f.edit(i)->text(), QStringLiteral("***"));
        // 1016 is 0x3F8, the top of the up-down's range.
        QCOMPARE(int(f.upDown(i)->Position()), 1016);
    }
    QCOMPARE(f.form->IRQCombo->currentIndex(), -1);
    QCOMPARE(f.form->IRQCombo->currentText(), QString());
    // With BaseEdit untouched, configure stores 0x300.
    QCOMPARE(f.form->ControlBase, std::uint16_t(0x300));

    // "***" in A is refused before the confirmation, so only the warning and this error box are
    // asked.
    f.use();
    QCOMPARE(f.boxes.asked.size(), 2);
    const MsgBox::Request& r = f.boxes.asked[1];
    QCOMPARE(r.text, QStringLiteral("Error: base address for port A is invalid."));
    QCOMPARE(r.caption, QStringLiteral("Invalid Setting"));
    QCOMPARE(r.icon, MsgBox::Icon::Exclamation);
    QCOMPARE(r.buttons, MsgBox::Buttons::Ok);
    QCOMPARE(r.owner, f.form->COMBasePanel->window());
    QVERIFY(f.ports.writes.isEmpty());
    QVERIFY(f.inEntry());
}

// A refused warning or a control base that is not hexadecimal must change
// nothing: no toggle, no "***", ControlBase as before; the bad text reaches
// the default error display with its message.
void TestPortResources::configureRefused_data()
{
    // An empty error means the test expects only the warning box.
    QTest::addColumn<QString>("baseText");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("error");
    const int ok = int(MsgBox::Result::Ok);
    const int cancel = int(MsgBox::Result::Cancel);
    QTest::newRow("Cancel on the warning") << "300" << cancel << QString();
    // Cancel is taken before the text is parsed, so even bad text shows no error.
    QTest::newRow("Cancel with bad text: no error either") << "3G0" << cancel << QString();
    QTest::newRow("letter beyond F")
        << "3G0" << ok << QStringLiteral("\"3G0\" is not a valid hexadecimal value.");
    QTest::newRow("empty") << "" << ok << QStringLiteral("\"\" is not a valid hexadecimal value.");
    QTest::newRow("$ prefix") << "$300" << ok
                              << QStringLiteral("\"$300\" is not a valid hexadecimal value.");
    // Nine hex digits exceed 32 bits and are refused like other bad text.
    QTest::newRow("above FFFFFFFF")
        << "1FFFFFFFF" << ok << QStringLiteral("\"1FFFFFFFF\" is not a valid hexadecimal value.");
}

void TestPortResources::configureRefused()
{
    QFETCH(QString, baseText);
    QFETCH(int, answer);
    QFETCH(QString, error);
    Fixture f;
    // Values that a refused configure must leave as they are.
    f.form->ControlBase = 0x2E0;
    f.edit(0)->setText("2F8");
    f.form->BaseEdit->setText(baseText);
    f.boxes.answers.enqueue(MsgBox::Result(answer));
    QTest::mouseClick(f.form->ConfigButton, Qt::LeftButton);

    // One box on Cancel, two when an OK meets text that is not hexadecimal.
    QCOMPARE(f.boxes.asked.size(), error.isEmpty() ? 1 : 2);
    QCOMPARE(f.boxes.asked[0].caption, QStringLiteral("Access Warning"));
    if (!error.isEmpty()) {
        QCOMPARE(f.boxes.asked[1].text, error);
        // The default error display captions with the application name.
        QCOMPARE(f.boxes.asked[1].caption, QCoreApplication::applicationName());
        QCOMPARE(f.boxes.asked[1].icon, MsgBox::Icon::Error);
    }
    QVERIFY(f.inIdle());
    QCOMPARE(f.form->ControlBase, std::uint16_t(0x2E0));
    QCOMPARE(f.edit(0)->text(), QStringLiteral("2F8"));
    // 760 is 0x2F8: the up-down followed the text set on edit A and was not reset to 1016.
    QCOMPARE(int(f.upDown(0)->Position()), 760);
    QVERIFY(f.ports.writes.isEmpty());
}

// Each refusal on "Use These Resources" must name the first bad entry in the
// order A to D, then the IRQ, show nothing more, write nothing and stay in
// Entry; an invalid text must not have moved its up-down.
void TestPortResources::useChecks_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("irq");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("badPort");
    const QString invalid = QStringLiteral("Invalid Setting");
    auto port = [](char p) {
        return QStringLiteral("Error: base address for port %1 is invalid.").arg(p);
    };
    // The rows together cover the rules: an address below 0x100, one not a multiple of 8, and one
    // above 0x3F8 are each refused.
    QTest::newRow("A: F8 below 100")
        << QStringList{"F8", "2F8", "3E8", "2E8"} << "4" << port('A') << invalid << 0;
    QTest::newRow("B: 3FC not a multiple of 8")
        << QStringList{"3F8", "3FC", "3E8", "2E8"} << "4" << port('B') << invalid << 1;
    QTest::newRow("C: 400 above 3F8")
        << QStringList{"3F8", "2F8", "400", "2E8"} << "4" << port('C') << invalid << 2;
    QTest::newRow("D: still ***") << QStringList{"3F8", "2F8", "3E8", "***"} << "4" << port('D')
                                  << invalid << 3;
    QTest::newRow("B: empty") << QStringList{"3F8", "", "3E8", "2E8"} << "4" << port('B') << invalid
                              << 1;
    // With B and C both bad, only B, the first in A to D order, is named.
    QTest::newRow("B and C bad: B named")
        << QStringList{"3F8", "F8", "400", "2E8"} << "4" << port('B') << invalid << 1;
    // -1 marks rows with no up-down to check.
    QTest::newRow("no IRQ") << kPorts << ""
                            << QStringLiteral("Error: IRQ for all ports is invalid.") << invalid
                            << -1;
    // All entries are valid here, so the queued Cancel answers the confirmation.
    QTest::newRow("Cancel on the confirmation")
        << kPorts << "4" << kQuestion << QStringLiteral("Confirmation") << -1;
}

void TestPortResources::useChecks()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, irq);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QFETCH(int, badPort);
    Fixture f;
    f.configure();
    f.enter(texts, irq);
    // Only the confirmation row's second box offers Cancel; in the other rows the second box is
    // the check's error.
    f.boxes.answers.enqueue(MsgBox::Result::Cancel);
    f.use();
    QCOMPARE(f.boxes.asked.size(), 2);
    QCOMPARE(f.boxes.asked[1].text, text);
    QCOMPARE(f.boxes.asked[1].caption, caption);
    QVERIFY(f.ports.writes.isEmpty());
    QVERIFY(f.inEntry());
    // The bad entry's up-down must still stand at configure's 1016.
    if (badPort >= 0)
        QCOMPARE(int(f.upDown(badPort)->Position()), 1016);
}

// Typing must bring a valid address into three upper-case digits without
// moving the caret, and move the up-down only for a valid port address.
void TestPortResources::typing_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("selFrom");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("position");
    // 0x2F8 is 760; lower-case input is shown upper-case.
    QTest::newRow("2f8 into a cleared edit") << "" << 0 << 0 << "2f8"
                                             << "2F8" << 3 << 760;
    // The leading zero is dropped to leave three digits; 0x300 is 768 and the caret ends at 3.
    QTest::newRow("0300 into a cleared edit") << "" << 0 << 0 << "0300"
                                              << "300" << 3 << 768;
    // The selected "F" is replaced by "e", giving "3E8" (1000) with the caret after the typed
    // letter.
    QTest::newRow("lower case in the middle keeps the caret") << "3F8" << 1 << 1 << "e"
                                                              << "3E8" << 2 << 1000;
    // Typing "0" before "300" gives "0300", which is brought back to "300" with the caret left at
    // 1.
    QTest::newRow("leading zero where the up-down already stands") << "300" << 0 << 0 << "0"
                                                                   << "300" << 1 << 768;
    // Invalid port addresses keep their text as typed but leave the up-down at 1016.
    QTest::newRow("F8: up-down stays") << "" << 0 << 0 << "F8"
                                       << "F8" << 2 << 1016;
    QTest::newRow("3FC: up-down stays") << "" << 0 << 0 << "3FC"
                                        << "3FC" << 3 << 1016;
    QTest::newRow("400: up-down stays") << "" << 0 << 0 << "400"
                                        << "400" << 3 << 1016;
}

void TestPortResources::typing()
{
    QFETCH(QString, start);
    QFETCH(int, selFrom);
    QFETCH(int, selLength);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(int, position);
    Fixture f;
    f.configure();
    QLineEdit* edit = f.form->BaseEditB;
    // Focus is needed so that keyClicks reach this edit.
    edit->setFocus();
    edit->setText(start);
    if (selLength > 0)
        edit->setSelection(selFrom, selLength);
    else
        edit->setCursorPosition(selFrom);
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), text);
    QCOMPARE(edit->cursorPosition(), caret);
    QCOMPARE(int(f.form->BaseUDB->Position()), position);
    QCOMPARE(f.form->BaseEditA->text(), QStringLiteral("***")); // only B's pair moved
}

// Keys in the edit and clicks on the arrows step the up-down within
// 256..1016 and the edit follows in three upper-case digits; other keys still
// reach the edit.
void TestPortResources::stepping_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::newRow("3F8 Up stays") << "3F8"
                                  << "Up"
                                  << "3F8" << 1016;
    QTest::newRow("3F8 Page Up stays") << "3F8"
                                       << "PageUp"
                                       << "3F8" << 1016;
    // Up and Down step by 8: 0x3F8 - 8 = 0x3F0, which is 1008.
    QTest::newRow("3F8 Down") << "3F8"
                              << "Down"
                              << "3F0" << 1008;
    // Page keys step by 64: 1008 - 64 = 944, which is 0x3B0.
    QTest::newRow("3F0 Page Down") << "3F0"
                                   << "PageDown"
                                   << "3B0" << 944;
    QTest::newRow("100 Down stays") << "100"
                                    << "Down"
                                    << "100" << 256;
    QTest::newRow("100 Page Down stays") << "100"
                                         << "PageDown"
                                         << "100" << 256;
    // 0x200 + 64 = 0x240, which is 576, the same step as without Shift.
    QTest::newRow("200 Shift+Page Up: shift ignored") << "200"
                                                      << "Shift+PageUp"
                                                      << "240" << 576;
    // "***" leaves the up-down at 1016, so Down steps from 0x3F8.
    QTest::newRow("*** Down from 1016") << "***"
                                        << "Down"
                                        << "3F0" << 1008;
    // A digit is not a step key: "20" plus "8" gives "208", which is 520.
    QTest::newRow("digit goes into the edit") << "20"
                                              << "8"
                                              << "208" << 520;
    QTest::newRow("upper arrow from 3F0") << "3F0"
                                          << "upper arrow"
                                          << "3F8" << 1016;
    QTest::newRow("upper arrow at 3F8 stays") << "3F8"
                                              << "upper arrow"
                                              << "3F8" << 1016;
    QTest::newRow("lower arrow from 108") << "108"
                                          << "lower arrow"
                                          << "100" << 256;
    QTest::newRow("lower arrow at 100 stays") << "100"
                                              << "lower arrow"
                                              << "100" << 256;
    // The lower-case start is replaced by the stepped value in upper-case, 0x2A8 = 680.
    QTest::newRow("upper arrow from 2a0") << "2a0"
                                          << "upper arrow"
                                          << "2A8" << 680;
}

void TestPortResources::stepping()
{
    QFETCH(QString, start);
    QFETCH(QString, input);
    QFETCH(QString, text);
    QFETCH(int, position);
    Fixture f;
    f.configure();
    QLineEdit* edit = f.form->BaseEditC;
    TUpDown* ud = f.form->BaseUDC;
    edit->setText(start);
    edit->setFocus();
    // Puts the caret at the end so a typed digit is appended.
    edit->end(false);
    // These points hit the upper and the lower arrow of the up-down.
    if (input == "upper arrow")
        QTest::mouseClick(ud, Qt::LeftButton, {}, QPoint(7, 5));
    else if (input == "lower arrow")
        QTest::mouseClick(ud, Qt::LeftButton, {}, QPoint(7, 19));
    else if (input == "8")
        QTest::keyClick(edit, Qt::Key_8);
    else {
        const QMap<QString, Qt::Key> keys = {{"Up", Qt::Key_Up},
                                             {"Down", Qt::Key_Down},
                                             {"PageUp", Qt::Key_PageUp},
                                             {"PageDown", Qt::Key_PageDown}};
        const bool shift = input.startsWith("Shift+");
        // "Shift+" is six characters, stripped before the key is looked up.
        QTest::keyClick(edit, keys.value(input.mid(shift ? 6 : 0)),
                        shift ? Qt::ShiftModifier : Qt::NoModifier);
    }
    QCOMPARE(edit->text(), text);
    QCOMPARE(int(ud->Position()), position);
}

// The entries stay after a write, but the next configure must start again
// from "***", 1016 and no IRQ in every row.
void TestPortResources::secondConfigureAfterWriteStartsAfresh()
{
    Fixture f;
    f.configure();
    f.enter(kPorts, "4");
    // The 20 writes checked at the end show this sequence ran.
    f.use();
    QVERIFY(f.inIdle());
    // The IRQ selection survives the write and is cleared only by the next configure.
    QCOMPARE(f.form->IRQCombo->currentText(), QStringLiteral("4"));
    f.configure();
    QVERIFY(f.inEntry());
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(f.edit(i)->text(), QStringLiteral("***"));
        QCOMPARE(int(f.upDown(i)->Position()), 1016);
    }
    QCOMPARE(f.form->IRQCombo->currentIndex(), -1);
    // Still only the first sequence's 20 writes; configuring writes nothing.
    QCOMPARE(f.ports.writes.size(), 20);
}

// Without event handling inside the pauses the windows would freeze for the
// whole sequence; a pause that ends early lets the card miss a write.
void TestPortResources::sequenceStaysResponsiveAndPaced()
{
    Fixture f;
    f.configure();
    f.enter(kPorts, "4");
    int writesWhenFired = -1;
    // A zero-time timer started at the first write fires before the second write only if the pause
    // handles events.
    f.onWrite = [&] {
        if (f.ports.writes.size() == 1)
            QTimer::singleShot(0, [&] { writesWhenFired = f.ports.writes.size(); });
    };
    f.use();
    const std::uint32_t end = GetTickCount();
    QCOMPARE(writesWhenFired, 1);
    QCOMPARE(f.writeTicks.size(), 20);
    // Each gap must exceed 10 ticks; unsigned subtraction keeps gaps right across a tick wrap.
    for (int i = 1; i < f.writeTicks.size(); ++i)
        QVERIFY2(f.writeTicks[i] - f.writeTicks[i - 1] > 10, qPrintable(QString::number(i)));
    // A pause also follows the last write before Use returns.
    QVERIFY(end - f.writeTicks.last() > 10);
}

// A second press while the first sequence pauses must not start another
// sequence whose writes would interleave with the first.
void TestPortResources::secondPressDuringSequenceStartsNothing()
{
    Fixture f;
    f.configure();
    f.enter(kPorts, "4");
    bool enabledDuring = true;
    // At the third write, both a real click and a direct slot call try to start a second sequence.
    f.onWrite = [&] {
        if (f.ports.writes.size() != 3)
            return;
        enabledDuring = f.form->UseButton->isEnabled();
        QTest::mouseClick(f.form->UseButton, Qt::LeftButton);
        f.form->UseButtonClick(f.form->UseButton);
    };
    f.use();
    // Exactly one sequence of 20 writes reached the ports.
    QCOMPARE(f.ports.writes, sequence(0x300, kRegisters));
    QVERIFY(!enabledDuring);
    QCOMPARE(f.boxes.asked.size(), 3); // warning, one question, one final box
    QCOMPARE(f.boxes.asked[2].text, kWritten);
    QVERIFY(f.inIdle());
    QVERIFY(f.form->UseButton->isEnabled());
}

// The window going away during a pause must not be touched afterwards: the
// register in progress is finished, nothing further is written or shown.
void TestPortResources::windowDestroyedDuringSequence()
{
    Fixture f;
    f.configure();
    f.enter(kPorts, "4");
    // The window is deleted by a zero-time timer that fires in the pause after the first write.
    f.onWrite = [&] {
        if (f.ports.writes.size() == 1)
            QTimer::singleShot(0, [&] { delete f.form; });
    };
    // Two boxes are expected: the warning from configure and the confirmation.
    f.form->UseButtonClick(f.form->UseButton);
    QVERIFY(f.form.isNull());
    // Both writes of register 1 were made even though the window was gone after the first.
    QCOMPARE(f.ports.writes, sequence(0x300, {0x7F}));
    QCOMPARE(f.boxes.asked.size(), 2);
}

// The pause must last more than 10 ticks and handle pending events, also
// where start + 10 wraps past 2^32 and while the application is quitting
// (when nested loops refuse to run).
void TestPortResources::pause_data()
{
    QTest::addColumn<quint32>("startTick");
    QTest::addColumn<bool>("quitting");
    QTest::newRow("steady") << 0x1000u << false;
    // Here start + 10 wraps past 2^32 to 2.
    QTest::newRow("tick count about to wrap") << 0xFFFFFFF8u << false;
    QTest::newRow("application quitting") << 0x1000u << true;
}

void TestPortResources::pause()
{
    QFETCH(quint32, startTick);
    QFETCH(bool, quitting);
    // Unsigned wrap makes OffsetTicks() start at about startTick whatever GetTickCount() returns.
    g_tickOffset = startTick - GetTickCount();
    bool handled = false;
    std::uint32_t elapsed = 0;
    auto run = [&] {
        // Set only if the pause processes pending events.
        QTimer::singleShot(0, [&] { handled = true; });
        const std::uint32_t start = OffsetTicks();
        PauseWithMessages(10, &OffsetTicks);
        // Unsigned subtraction gives the true length across a wrap, for example start 0xFFFFFFF8
        // and end 0x00000003 give 11.
        elapsed = OffsetTicks() - start;
    };
    // exit() is requested first and the pause then runs inside the quitting loop; exec() returns
    // afterwards.
    if (quitting) {
        QTimer::singleShot(0, [&] {
            QCoreApplication::exit(0);
            run();
        });
        QCoreApplication::exec();
    } else {
        run();
    }
    QVERIFY(handled);
    QVERIFY2(elapsed > 10, qPrintable(QString::number(elapsed)));
}

int main(int argc, char** argv)
{
    // The application object must exist before any Fixture creates widgets.
    TApplication app(argc, argv);
    TestPortResources t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_portresources.moc"
