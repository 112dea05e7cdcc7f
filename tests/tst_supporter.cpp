/*
 * Qt Test cases for the setup window's supporter, which builds a help window and a
 * technical-support window over the main form, and for the pure helpers that size and place those
 * windows. Most cases construct a TMainForm under a PortRecorder and a ScriptedAnswerer, then
 * either force the build through buildNow or let the idle build run inside loopUntil, and inspect
 * widgets, documents and events counted by EventCounter. The help document is compared against the
 * RTF pieces kHead to kCards, joined per variant. FitToBounds, ScaleHelpClient and PlaceOverOwner
 * are driven by data tables whose numbers are worked out beside each row. main creates a
 * TApplication and registers the design fonts before qExec runs any test.
 */
#include "Application.h"
#include "Fonts.h"
#include "LLRURERU.h"
#include "PortRecorder.h"
#include "ScriptedAnswerer.h"
#include "SetupCtrls.h"
#include "WindowPlacement.h"
#include "template.h"

#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextFragment>
#include <QTimer>

// Each private slot is one test function; a slot ending in _data supplies rows to the test of the
// same name, and cleanup runs after every test function.
class TestSupporter : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void startUp();
    void buildWaitsForTheWindow();
    void helpShownOnceByTheTimer();
    void helpDocument_data();
    void helpDocument();
    void helpRendering();
    void supportText();
    void fitToBounds_data();
    void fitToBounds();
    void helpScale_data();
    void helpScale();
    void placeOverOwner_data();
    void placeOverOwner();
    void windowGeometry();
    void helpWindowResizes();
    void keys_data();
    void keys();
    void helpMenuShowsTheOneWindow();
    void startButton();
    void startButtonFindsFirstBoardImage();
};

namespace {

// True as soon as one top-level widget is visible; cleanup polls it to wait until a test's windows
// are gone.
bool anyWindowVisible()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [](QWidget* w) { return w->isVisible(); });
}

// dynamic_cast also matches subclasses of T, so the count covers derived windows too; tests use it
// to prove that a second build or a repeated menu action creates no second window.
template <class T> int countTopLevel()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (dynamic_cast<T*>(w))
            ++n;
    return n;
}

// Runs a real event loop until cond holds (or 5 s pass). Unlike QTRY_*, whose
// waiting never blocks, this loop goes idle between events, as the
// application's does, so the idle handler runs.
bool loopUntil(const std::function<bool()>& cond)
{
    // A local loop is used, so quitting it returns here without touching the application's own
    // loop.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (cond())
            loop.quit();
    });
    // Polling every 10 ms leaves the loop idle between ticks, which is what lets the application's
    // idle handler run.
    poll.start(10);
    // The 5 s cap quits the loop even if cond never holds; the cond() after exec then reports
    // false to the caller.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    // Checking first skips exec when cond already holds, because otherwise nothing would quit the
    // loop before the 5 s timeout.
    if (!cond())
        loop.exec();
    return cond();
}

// Builds the supporter's windows at once instead of at the first idle moment.
void buildNow(TMainForm& form)
{
    // Clearing the idle handler keeps the normal idle build from also running, so the windows are
    // built once, by the call below.
    TApplication::Instance()->SetOnIdle(nullptr);
    form.show();
    // The form is shown and exposed before IdleStart, the order the real idle path keeps
    // (buildWaitsForTheWindow checks that the build waits for the shown window).
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // done is handed to IdleStart by reference; its value afterwards is not checked here.
    bool done = true;
    form.SetSup->IdleStart(TApplication::Instance(), done);
    // A failing QVERIFY records the failure and returns from buildNow only, not from the calling
    // test.
    QVERIFY(form.SetSup->HelpForm);
}

// Counts the events of one type that reach an object.
class EventCounter : public QObject
{
public:
    // The filter is installed at construction, so only events delivered after that point are
    // counted.
    EventCounter(QObject* target, QEvent::Type type) : m_type(type)
    {
        target->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == m_type)
            ++count;
        // Returning false passes every event on to the target, so counting never changes how the
        // target behaves.
        return false;
    }
    // Public so the tests read the total directly after the action under test.
    int count = 0;

private:
    QEvent::Type m_type;
};

// The help document of the setup window, piece by piece.
const char* const kHead =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 "
    "Verdana;}}{\\colortbl\\red64\\green64\\blue64;\\red255\\green255\\blue64;\\red64\\green64"
    "\\blue255;\\red255\\green64\\blue64;}\\viewkind4\\uc1\\pard\\f0\\fs32\\cf0\r\n{\\b ";
// Default title: company, card name A and the series word. The rows of helpDocument_data put their
// own title between kHead and kBody instead.
const char* const kTitle = "KELDO QL-4S Series";
// Starts by closing the bold title group opened at the end of kHead; the cf1 to cf3 groups pick
// colour-table entries whose rendered colours helpRendering checks.
const char* const kBody =
    " Settings Program}\\par\\par\\fs24\r\n"
    "This program will help you configure the option jumpers and settings associated with this "
    "product. You should have the product in-hand when first using this program.\\par\\par\r\n"
    "{\\cf1\\fs24\\b Yellow circles} provide information on configuring jumpers and "
    "switches.\\par\\par\r\n"
    "{\\cf2\\fs24\\b Blue circles} are informational only. They provide information on standard "
    "and optional features of the product family.\\par\\par\r\n"
    "{\\cf3\\fs24\\b Red circles} handle calibration and types of configuration that require "
    "actually controlling the hardware device. Run this settings program again once the card is "
    "installed. Repeat the {\\cf1 setup circles} (using the same settings) to configure this "
    "program, then perform the {\\cf3 calibration circles}.\\par\\par\r\n"
    "Mouse over the highlight circles to see configuration or information popups for {\\cf1 "
    "setup}, {\\cf2 features}, and {\\cf3 calibration}. Click a highlight circle to make its popup "
    "remain on-screen. You can have all or as many of these popups onscreen at the same time as "
    "you desire.\\par\\par\r\n";
// Present only when MultiPort is set; each \par ends a paragraph, and \emdash renders as U+2014.
const char* const kNote =
    "{\\fs32\\b Note:} Make sure to set the jumpers for each option group \\emdash  the "
    "configuration options for each port are handled identically; this program only shows the "
    "setup once, but you need to perform this setup for each group of options on your "
    "device.\\par\\par\r\n";
// Present only when OnGetCardString is assigned; with UseCardNameB the card name inside it is
// replaced by card name B.
const char* const kCards = "To see a list of QL-4S cards installed, click \"Display QL-4S Cards "
                           "Installed\" under the File menu.\\par\\par\r\n";

// One stretch of rendered text that shares a single point size, bold flag and foreground colour.
struct Run
{
    QString text;
    double points;
    bool bold;
    QColor color;
};

// The rendered document as runs of equal format, empty blocks left out.
QList<Run> runsOf(const QTextDocument& doc)
{
    QList<Run> runs;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            // Format is read per fragment; a block can hold several fragments when its text
            // changes format mid-line.
            const QTextCharFormat f = it.fragment().charFormat();
            const Run r{it.fragment().text(), f.fontPointSize(), f.fontWeight() == QFont::Bold,
                        f.foreground().color()};
            // Adjacent fragments with equal size, weight and colour merge even across block
            // boundaries, with no separator. For example, "Yellow circles" stays its own run only
            // because the 12 pt, non-bold, grey body text differs from it on both sides.
            if (!runs.isEmpty() && runs.last().points == r.points && runs.last().bold == r.bold &&
                runs.last().color == r.color)
                runs.last().text += r.text;
            else
                runs.append(r);
        }
    return runs;
}

} // namespace

// QTRY_VERIFY waits until every top-level window is hidden, so windows of one test, whose forms
// live on its stack, are not still shown when the next test starts.
void TestSupporter::cleanup()
{
    QTRY_VERIFY(!anyWindowVisible());
}

// Start-up of the setup window: a supporter that builds nothing, builds
// twice, never shows the help window, keeps its timer running, adds the
// installed-cards features without a card-string handler or touches the card
// driver library would fail here.
void TestSupporter::startUp()
{
    // With 0 the card is found (CardFound below), so no driver warning is raised and boxes.asked
    // stays empty.
    PortRecorder ports(0);
    ScriptedAnswerer boxes;
    TMainForm form;
    TSetupSupporter* sup = form.SetSup;
    // Constructing the form builds nothing; the label and help window exist only after the form is
    // shown and the loop goes idle.
    QVERIFY(!sup->HelpForm && !sup->HeaderLabel);
    form.show();
    // The build runs from the application's idle handler; loopUntil lets the loop go idle, and the
    // timer then shows the help window.
    QVERIFY(loopUntil([sup] { return sup->HelpForm && sup->HelpForm->isVisible(); }));
    // After the build the idle handler is cleared, the help is no longer pending and the timer is
    // stopped, so further idling cannot build or show again.
    QVERIFY(!TApplication::Instance()->OnIdle());
    QVERIFY(!sup->HelpPending());
    QVERIFY(!sup->TimerWindow()->isActive());

    QCOMPARE(sup->HeaderLabel->text(), QStringLiteral("QL-4S Series Settings Program"));
    QCOMPARE(sup->HeaderLabel->objectName(), QStringLiteral("HeaderLabel"));
    QCOMPARE(sup->HeaderLabel->parentWidget(), form.Client());
    QCOMPARE(sup->HeaderLabel->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(sup->HeaderLabel->font().pointSize(), 18);
    QVERIFY(sup->HeaderLabel->font().bold());
    QVERIFY(sup->HeaderLabel->alignment() & Qt::AlignHCenter);
    // The label spans the client's full width and is exactly one line of its font tall.
    QCOMPARE(sup->HeaderLabel->geometry(),
             QRect(0, 0, form.Client()->width(), QFontMetrics(sup->HeaderLabel->font()).height()));
    // Growing the form must widen the label with the client; QTRY_COMPARE waits for the resize to
    // be processed.
    form.resize(form.width() + 150, form.height() + 40);
    QTRY_COMPARE(sup->HeaderLabel->width(), form.Client()->width());

    // Both windows are parented to the form, yet each is still found among the top-level widgets
    // below.
    QCOMPARE(sup->HelpForm->parentWidget(), &form);
    QCOMPARE(sup->TechForm->parentWidget(), &form);
    QVERIFY(!sup->TechForm->isVisible());
    QCOMPARE(countTopLevel<THelpForm>(), 1);
    QCOMPARE(countTopLevel<TTechForm>(), 1);
    // This form assigns no card-string handler, so no installed-cards window or DisplayPCI action
    // exists and File keeps only its own three entries.
    QCOMPARE(countTopLevel<TPCIForm>(), 0);
    QVERIFY(!sup->PCIForm);
    QVERIFY(sup->CardFound());
    QVERIFY(!form.findChild<QAction*>(QStringLiteral("DisplayPCI")));
    QCOMPARE(form.File1->actions().size(), 3); // the window's own: serial ports, separator, exit
    // Building the help must not load the card driver: the loaded flag stays false and every
    // pointer in CardDriverEntries stays null.
    QVERIFY(!CardDriverLoaded);
    QVERIFY(std::all_of(std::begin(CardDriverEntries), std::end(CardDriverEntries),
                        [](void* e) { return e == nullptr; }));
    QVERIFY(boxes.asked.isEmpty());
}

// The driver warning's modal loop goes idle before the window is shown; a
// supporter that built its windows there would show the help window over
// nothing and centre it on a window that is not yet placed.
void TestSupporter::buildWaitsForTheWindow()
{
    // 0xAA55 is what the port probe returns when no driver is installed (see the simulated-card
    // tests), so constructing the form raises exactly one message box.
    PortRecorder ports(0xAA55);
    ScriptedAnswerer boxes;
    bool idleRanDuringBox = false;
    // This answerer stands in for a modal box: it runs the event loop until the idle handler has
    // been consumed, which happens before the form is shown.
    MsgBox::SetAnswerer([&](const MsgBox::Request& r) {
        boxes.asked.append(r);
        // As the box's own loop would: events are handled and the loop goes idle.
        idleRanDuringBox = loopUntil([] { return !TApplication::Instance()->OnIdle(); });
        return MsgBox::Result::Ok;
    });
    TMainForm form;
    QCOMPARE(boxes.asked.size(), 1);
    QVERIFY(idleRanDuringBox); // else this test would show nothing
    // Idle was reached inside the box, yet nothing is built: the build waits until the form itself
    // has been shown.
    QVERIFY(!form.SetSup->HelpForm);
    QVERIFY(!form.SetSup->HeaderLabel);
    form.show();
    QVERIFY(
        loopUntil([&form] { return form.SetSup->HelpForm && form.SetSup->HelpForm->isVisible(); }));
    QCOMPARE(form.SetSup->HeaderLabel->text(), QStringLiteral("QL-4S Series Settings Program"));
}

// The help window is shown by the first tick, once, after which the timer
// stops; a timer left running or a help window shown at build time fails.
void TestSupporter::helpShownOnceByTheTimer()
{
    PortRecorder ports(0);
    TMainForm form;
    buildNow(form);
    TSetupSupporter* sup = form.SetSup;
    // buildNow builds but leaves showing to the timer, so at this point the help is pending, the
    // 100 ms timer is active and the window is still hidden.
    QVERIFY(sup->HelpPending());
    QVERIFY(sup->TimerWindow()->isActive());
    QCOMPARE(sup->TimerWindow()->interval(), 100);
    QVERIFY(!sup->HelpForm->isVisible());
    // Installed before the first tick, so a count of exactly 1 proves the window was shown once
    // and not again by a later tick.
    EventCounter shows(sup->HelpForm, QEvent::Show);
    QTRY_VERIFY(sup->HelpForm->isVisible());
    QCOMPARE(shows.count, 1);
    QVERIFY(!sup->HelpPending());
    QVERIFY(!sup->TimerWindow()->isActive());
    bool done = true;
    sup->IdleStart(TApplication::Instance(), done); // a second start builds nothing
    QCOMPARE(countTopLevel<THelpForm>(), 1);
    QVERIFY(!sup->TimerWindow()->isActive());
}

// The help document is compared whole: a lost blank, CR LF or piece, or a
// wrong name in any of the variants fails.
void TestSupporter::helpDocument_data()
{
    // The pieces are Latin-1 bytes, and fromLatin1 turns them into the QString form HelpDocument
    // returns.
    const QString head = QString::fromLatin1(kHead);
    const QString body = QString::fromLatin1(kBody);
    const QString note = QString::fromLatin1(kNote);
    const QString cards = QString::fromLatin1(kCards);
    const QString end = QStringLiteral("}");
    QTest::addColumn<bool>("series");
    QTest::addColumn<bool>("multiPort");
    QTest::addColumn<bool>("useB");
    QTest::addColumn<bool>("cardString");
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("expected");
    // Default row: series word on, MultiPort on (kNote present), no card-string handler (no
    // kCards).
    QTest::newRow("setup window") << true << true << false << false << QStringLiteral("KELDO")
                                  << head + QString::fromLatin1(kTitle) + body + note + end;
    // With bSeries false the title lacks the trailing " Series".
    QTest::newRow("bSeries false") << false << true << false << false << QStringLiteral("KELDO")
                                   << head + QStringLiteral("KELDO QL-4S") + body + note + end;
    // With MultiPort false only kNote is dropped; the rest is unchanged.
    QTest::newRow("MultiPort false") << true << false << false << false << QStringLiteral("KELDO")
                                     << head + QString::fromLatin1(kTitle) + body + end;
    // UseCardNameB puts card name B, with the series word, into the title.
    QTest::newRow("UseCardNameB") << true << true << true << false << QStringLiteral("KELDO")
                                  << head + QStringLiteral("KELDO QL-8S/M Series") + body + note +
                                         end;
    // The handler here returns an empty string, yet kCards appears unchanged: assigning a handler
    // is what adds the paragraph.
    QTest::newRow("OnGetCardString assigned")
        << true << true << false << true << QStringLiteral("KELDO")
        << head + QString::fromLatin1(kTitle) + body + note + cards + end;
    // Card name B replaces card name A both in the title and inside kCards; MultiPort is off, so
    // kNote is absent.
    QTest::newRow("UseCardNameB with card list")
        << true << false << true << true << QStringLiteral("KELDO")
        << head + QStringLiteral("KELDO QL-8S/M Series") + body +
               QString(cards).replace(QStringLiteral("QL-4S"), QStringLiteral("QL-8S/M")) + end;
    QTest::newRow("RTF characters in a name are escaped")
        << true << false << false << false << QStringLiteral("K{E}\\L\u00C9")
        << head + QStringLiteral("K\\{E\\}\\\\L\\u201? QL-4S Series") + body + end;
}

void TestSupporter::helpDocument()
{
    QFETCH(bool, series);
    QFETCH(bool, multiPort);
    QFETCH(bool, useB);
    QFETCH(bool, cardString);
    QFETCH(QString, company);
    QFETCH(QString, expected);
    // A supporter with no owner window is enough here, because only HelpDocument is read, and it
    // is built from the setters below.
    TSetupSupporter sup(nullptr);
    sup.SetCompanyName(company);
    sup.SetCardNameA(QStringLiteral("QL-4S"));
    sup.SetCardNameB(QStringLiteral("QL-8S/M"));
    sup.SetbSeries(series);
    sup.SetMultiPort(multiPort);
    sup.SetUseCardNameB(useB);
    if (cardString)
        sup.OnGetCardString = [](QObject*, std::int32_t) { return QString(); };
    QCOMPARE(sup.HelpDocument(), expected);
}

// The help window shows the document as rich text: texts, sizes, bold runs
// and colours. Loading it as plain text, or losing a size or colour, fails.
void TestSupporter::helpRendering()
{
    PortRecorder ports(0);
    TMainForm form;
    buildNow(form);
    QTextEdit* rich = form.SetSup->HelpForm->HelpRich;
    // The built form's document equals the "setup window" row of helpDocument_data.
    QCOMPARE(form.SetSup->HelpDocument(), QString::fromLatin1(kHead) + QString::fromLatin1(kTitle) +
                                              QString::fromLatin1(kBody) +
                                              QString::fromLatin1(kNote) + QStringLiteral("}"));

    // Every \par ends a block, so text paragraphs alternate with empty blocks; only the first 14
    // blocks are compared.
    QStringList blocks;
    for (QTextBlock b = rich->document()->begin(); b.isValid(); b = b.next())
        blocks.append(b.text());
    const QString title = QStringLiteral("KELDO QL-4S Series Settings Program");
    QCOMPARE(blocks.mid(0, 14),
             (QStringList{title, QString(),
                          QStringLiteral("This program will help you configure the option jumpers "
                                         "and settings associated with this product. You should "
                                         "have the product in-hand when first using this program."),
                          QString(),
                          QStringLiteral("Yellow circles provide information on configuring "
                                         "jumpers and switches."),
                          QString(),
                          QStringLiteral("Blue circles are informational only. They provide "
                                         "information on standard and optional features of the "
                                         "product family."),
                          QString(),
                          QStringLiteral("Red circles handle calibration and types of "
                                         "configuration that require actually controlling the "
                                         "hardware device. Run this settings program again once "
                                         "the card is installed. Repeat the setup circles (using "
                                         "the same settings) to configure this program, then "
                                         "perform the calibration circles."),
                          QString(),
                          QStringLiteral("Mouse over the highlight circles to see configuration "
                                         "or information popups for setup, features, and "
                                         "calibration. Click a highlight circle to make its popup "
                                         "remain on-screen. You can have all or as many of these "
                                         "popups onscreen at the same time as you desire."),
                          QString(),
                          QStringLiteral("Note: Make sure to set the jumpers for each option group "
                                         "\u2014 the configuration options for each port are "
                                         "handled identically; this program only shows the setup "
                                         "once, but you need to perform this setup for each group "
                                         "of options on your device."),
                          QString()}));

    // The four colours are the colour-table entries in kHead order: grey is cf0, yellow cf1, blue
    // cf2, red cf3.
    const QColor grey(64, 64, 64), yellow(255, 255, 64), blue(64, 64, 255), red(255, 64, 64);
    const QList<Run> runs = runsOf(*rich->document());
    // Returns the first run with exactly this text, or a placeholder whose "<missing …>" text
    // fails the next check and names what was not found.
    auto find = [&runs](const QString& text) {
        for (const Run& r : runs)
            if (r.text == text)
                return r;
        return Run{QStringLiteral("<missing ") + text + QLatin1Char('>'), 0, false, QColor()};
    };
    struct Expect
    {
        QString text;
        double points;
        bool bold;
        QColor color;
    };
    // RTF sizes are in half-points: \fs32 gives 16 pt and \fs24 gives 12 pt.
    const QList<Expect> expected = {
        {title, 16, true, grey},
        {QStringLiteral("Yellow circles"), 12, true, yellow},
        {QStringLiteral("Blue circles"), 12, true, blue},
        {QStringLiteral("Red circles"), 12, true, red},
        {QStringLiteral("setup circles"), 12, false, yellow},
        {QStringLiteral("calibration circles"), 12, false, red},
        {QStringLiteral("setup"), 12, false, yellow},
        {QStringLiteral("features"), 12, false, blue},
        {QStringLiteral("calibration"), 12, false, red},
        {QStringLiteral("Note:"), 16, true, grey},
    };
    for (const Expect& e : expected) {
        const Run r = find(e.text);
        QVERIFY2(r.text == e.text, qPrintable(r.text));
        QCOMPARE(r.points, e.points);
        QCOMPARE(r.bold, e.bold);
        QCOMPARE(r.color, e.color);
    }
    // Everything else is the body: 12 pt, not bold, dark grey, Verdana.
    for (const Run& r : runs) {
        // Runs already checked against the table are skipped; every other run must carry the body
        // format.
        if (std::any_of(expected.cbegin(), expected.cend(),
                        [&r](const Expect& e) { return e.text == r.text; }))
            continue;
        QVERIFY2(r.points == 12 && !r.bold && r.color == grey, qPrintable(r.text));
    }
    QTextCursor c(rich->document());
    // Position 5 lies inside the title, whose font comes from \f0 in kHead's font table.
    c.setPosition(5);
    QCOMPARE(c.charFormat().fontFamilies().toStringList(), QStringList{QStringLiteral("Verdana")});
    QCOMPARE(rich->palette().color(QPalette::Base), QColor(0xDD, 0xDD, 0xDD));
    QVERIFY(rich->isReadOnly());
}

// The support text with the setup window's values, and the memo showing it
// with one empty line between the paragraphs.
void TestSupporter::supportText()
{
    PortRecorder ports(0);
    TMainForm form;
    buildNow(form);
    // Paragraphs are separated by CR LF CR LF in the text the supporter returns.
    const QString text = QStringLiteral(
        "There are several ways to get technical support. First and fastest is to skim the "
        "relevant sections of the manual. However, some questions require personal assistance, "
        "and KELDO stands ready to provide that help. You can call us Monday to Friday, 8 a.m. to "
        "5 p.m. Pacific Time, at (555) 555-0147 for any of your product questions.\r\n\r\nIn "
        "order to provide the best and fastest support possible, we ask that you be at your "
        "computer when you call, and have the KELDO product manual and Software Master CD at "
        "hand.");
    QCOMPARE(form.SetSup->SupportText(), text);
    QPlainTextEdit* memo = form.SetSup->TechForm->TechMemo;
    // The memo holds LF line ends, so the two paragraphs plus the empty line between them make 3
    // blocks.
    QCOMPARE(memo->toPlainText(),
             QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QCOMPARE(memo->document()->blockCount(), 3);
    QVERIFY(memo->isReadOnly());
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
}

// The fitting rule: right and bottom edges are left + width and top + height.
void TestSupporter::fitToBounds_data()
{
    QTest::addColumn<QList<QRect>>("children");
    QTest::addColumn<QPoint>("shift");
    QTest::addColumn<QSize>("client");
    // Right edges reach 0 + 305 = 305 and bottoms reach 105 + 25 = 130; nothing lies left of or
    // above the origin, so there is no shift.
    QTest::newRow("help window") << QList<QRect>{{0, 0, 305, 19},
                                                 {0, 24, 305, 73},
                                                 {0, 105, 173, 25}}
                                 << QPoint(0, 0) << QSize(305, 130);
    // The smallest left and top are 8, giving a shift of (-8, -8); the right edge is 8 + 305 = 313
    // and the bottom 105 + 25 = 130, so the client is 305 by 122.
    QTest::newRow("support window, 8 px margin")
        << QList<QRect>{{8, 8, 305, 89}, {165, 105, 73, 25}} << QPoint(-8, -8) << QSize(305, 122);
    QTest::newRow("installed-cards window")
        << QList<QRect>{{8, 8, 305, 89}, {123, 105, 73, 25}} << QPoint(-8, -8) << QSize(305, 122);
    // The smallest left is -5 and the smallest top 3, giving a shift of (5, -3); the right edge is
    // 20 + 5 = 25 and the bottom 25, so the client is 30 by 22.
    QTest::newRow("child left of the origin")
        << QList<QRect>{{-5, 3, 10, 10}, {20, 20, 5, 5}} << QPoint(5, -3) << QSize(30, 22);
    // An empty list gives zero shift and zero size.
    QTest::newRow("no children") << QList<QRect>{} << QPoint(0, 0) << QSize(0, 0);
}

void TestSupporter::fitToBounds()
{
    QFETCH(QList<QRect>, children);
    QFETCH(QPoint, shift);
    QFETCH(QSize, client);
    // The result holds the offset to move every child by and the client size that then fits them
    // exactly.
    const TFitResult fit = FitToBounds(children);
    QCOMPARE(fit.shift, shift);
    QCOMPARE(fit.client, client);
}

// Screen scaling of the help window: the smaller ratio, never below 1, halves
// rounded to even.
void TestSupporter::helpScale_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("client");
    // At 800 x 600 the scale is 1, so the 305 x 138 base size is kept.
    QTest::newRow("800 x 600") << QSize(800, 600) << QSize(305, 138);
    QTest::newRow("1024 x 768") << QSize(1024, 768) << QSize(390, 177);
    // Here the expected sizes reflect a factor of 1.6: 305 × 1.6 = 488 and 138 × 1.6 = 220.8,
    // rounded to 221.
    QTest::newRow("1280 x 1024") << QSize(1280, 1024) << QSize(488, 221);
    QTest::newRow("640 x 480, raised to 1") << QSize(640, 480) << QSize(305, 138);
    // A factor of 1.25 gives 305 × 1.25 = 381.25, rounded to 381, and 138 × 1.25 = 172.5, which
    // goes to the even 172 rather than 173.
    QTest::newRow("1000 x 600, 172.5 to even") << QSize(1000, 600) << QSize(381, 172);
    QTest::newRow("1920 x 1080, height decides") << QSize(1920, 1080) << QSize(732, 331);
}

void TestSupporter::helpScale()
{
    QFETCH(QSize, screen);
    QFETCH(QSize, client);
    // 305 x 138 is the help window's unscaled size, the same base windowGeometry passes.
    QCOMPARE(ScaleHelpClient(QSize(305, 138), screen), client);
}

// The program's windows open centred over the setup window below its menu
// bar, inside the work area: at the screen's top left they cover the menu
// bar, on another screen the user does not see them.
void TestSupporter::placeOverOwner_data()
{
    QTest::addColumn<QRect>("below");
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("placed");
    const QRect screen(0, 0, 1280, 1024);
    // x = 100 + (800 - 400) / 2 = 300 and y = 60 + (600 - 200) / 2 = 260.
    QTest::newRow("centred") << QRect(100, 60, 800, 600) << QSize(400, 200) << screen
                             << QPoint(300, 260);
    // Centring would give y = 50 + (300 - 500) / 2 = -50, so y is held at the client top 50; x =
    // (1000 - 300) / 2 = 350.
    QTest::newRow("taller than the client area: not over the menu bar")
        << QRect(0, 50, 1000, 300) << QSize(300, 500) << screen << QPoint(350, 50);
    // Centred x would be 1100, ending at 1500 past the 1280 edge, so x = 1280 - 400 = 880; y = 40
    // + 200 = 240.
    QTest::newRow("owner past the right edge")
        << QRect(900, 40, 800, 600) << QSize(400, 200) << screen << QPoint(880, 240);
    // Centred y would be 800, ending at 1200, so y = 1024 - 400 = 624; x = (800 - 400) / 2 = 200.
    QTest::newRow("owner low on the screen: kept in the work area")
        << QRect(0, 700, 800, 600) << QSize(400, 400) << screen << QPoint(200, 624);
    // At 1100 high the window cannot fit in 1024, so its top is put at the area top 0 rather than
    // below the menu bar at 40; x = (1280 - 400) / 2 = 440.
    QTest::newRow("taller than the work area: its top edge shows")
        << QRect(0, 40, 1280, 984) << QSize(400, 1100) << screen << QPoint(440, 0);
    // Centred on the owner, x = 1380 + 200 = 1580 and y = 240, already inside the second screen's
    // area, so no clamping is applied.
    QTest::newRow("second screen") << QRect(1380, 40, 800, 600) << QSize(400, 200)
                                   << QRect(1280, 0, 1024, 768) << QPoint(1580, 240);
}

void TestSupporter::placeOverOwner()
{
    QFETCH(QRect, below);
    QFETCH(QSize, outer);
    QFETCH(QRect, area);
    QFETCH(QPoint, placed);
    QCOMPARE(PlaceOverOwner(below, outer, area), placed);
}

// The windows as built: names, captions, fonts, stay-on-top and the fitted
// geometry. A margin left in place, a button not centred or a window without
// its flags fails.
void TestSupporter::windowGeometry()
{
    PortRecorder ports(0);
    TMainForm form;
    buildNow(form);
    THelpForm* help = form.SetSup->HelpForm;
    TTechForm* tech = form.SetSup->TechForm;

    QCOMPARE(help->objectName(), QStringLiteral("HelpForm"));
    QCOMPARE(help->windowTitle(), QStringLiteral("Instructions for Settings utility"));
    QVERIFY(help->isWindow());
    QVERIFY(help->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(help->HelpLabel->objectName(), QStringLiteral("HelpLabel"));
    QCOMPARE(help->HelpLabel->text(), QStringLiteral("How to use this program"));
    QCOMPARE(help->HelpLabel->font().family(), QStringLiteral("Verdana"));
    QCOMPARE(help->HelpLabel->font().pointSize(), 12);
    QVERIFY(help->HelpLabel->font().bold());
    QCOMPARE(help->HelpRich->objectName(), QStringLiteral("HelpRich"));
    QCOMPARE(help->HelpRich->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(help->HelpRich->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(help->StartButton->objectName(), QStringLiteral("StartButton"));
    QCOMPARE(help->StartButton->text(), QStringLiteral("Start"));

    // The window's size depends on the primary screen, so exact child rectangles are checked only
    // when the scale factor is 1.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    QCOMPARE(help->size(), ScaleHelpClient(QSize(305, 138), screen));
    if (HelpWindowScale(screen) == 1.0) {
        QCOMPARE(help->HelpLabel->geometry().topLeft(), QPoint(0, 0));
        QCOMPARE(help->HelpLabel->width(), 305);
        QVERIFY(help->HelpLabel->height() <= 24);
        QCOMPARE(help->HelpRich->geometry(), QRect(0, 24, 305, 73));
        // Start is centred as (305 - 173) / 2 = 66, and it sits 8 px below the view's bottom at 24
        // + 73 = 97.
        QCOMPARE(help->StartButton->geometry(), QRect(66, 105, 173, 25));
    }

    QCOMPARE(tech->objectName(), QStringLiteral("TechForm"));
    QCOMPARE(tech->windowTitle(), QStringLiteral("Technical Support"));
    QVERIFY(tech->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(tech->TechMemo->objectName(), QStringLiteral("TechMemo"));
    QCOMPARE(tech->CloseButton->objectName(), QStringLiteral("CloseButton"));
    QCOMPARE(tech->CloseButton->text(), QStringLiteral("Close"));
    // 305 by 122 is the "support window" row of fitToBounds; Close is centred as (305 - 73) / 2 =
    // 116 and sits 8 px below the memo's bottom at 89.
    QCOMPARE(tech->size(), QSize(305, 122));
    QCOMPARE(tech->TechMemo->geometry(), QRect(0, 0, 305, 89));
    QCOMPARE(tech->CloseButton->geometry(), QRect(116, 97, 73, 25));
    QCOMPARE(tech->TechMemo->font(), tech->font());
}

// Resizing the help window: the view follows all four edges, Start keeps its
// distance from the bottom and stays centred, the label stays full width.
void TestSupporter::helpWindowResizes()
{
    PortRecorder ports(0);
    TMainForm form;
    buildNow(form);
    THelpForm* help = form.SetSup->HelpForm;
    help->show();
    QVERIFY(QTest::qWaitForWindowExposed(help));
    const QSize before = help->size();
    help->resize(before.width() + 95, before.height() + 62);
    QTRY_COMPARE(help->HelpRich->geometry(),
                 QRect(0, 24, before.width() + 95, before.height() + 62 - 24 - 41));
    QCOMPARE(help->StartButton->y(), help->height() - 8 - 25);
    // One pixel of slack covers the halving of an odd width difference when centring.
    QVERIFY(std::abs(help->StartButton->geometry().center().x() - help->width() / 2) <= 1);
    QCOMPARE(help->HelpLabel->width(), help->width());
}

// Default and cancel buttons: Enter and Escape in the help window press Start
// (even with the focus in the document), Escape hides the support window.
void TestSupporter::keys_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("toDocument");
    const QString help = QStringLiteral("help"), tech = QStringLiteral("tech");
    QTest::newRow("help, Enter") << help << int(Qt::Key_Return) << false;
    QTest::newRow("help, keypad Enter") << help << int(Qt::Key_Enter) << false;
    QTest::newRow("help, Escape") << help << int(Qt::Key_Escape) << false;
    QTest::newRow("help, Enter in the document") << help << int(Qt::Key_Return) << true;
    QTest::newRow("help, Escape in the document") << help << int(Qt::Key_Escape) << true;
    QTest::newRow("support, Escape") << tech << int(Qt::Key_Escape) << false;
    QTest::newRow("support, Escape in the memo") << tech << int(Qt::Key_Escape) << true;
    QTest::newRow("support, Enter on Close") << tech << int(Qt::Key_Return) << false;
}

void TestSupporter::keys()
{
    QFETCH(QString, window);
    QFETCH(int, key);
    QFETCH(bool, toDocument);
    PortRecorder ports(0);
    TMainForm form;
    buildNow(form);
    // Counts the first-highlight events reaching the board image; pressing Start sends one.
    EventCounter presents(form.BoardImage1, WM_SHOWFIRSTHIGHLIGHT);
    THelpForm* help = form.SetSup->HelpForm;
    TTechForm* tech = form.SetSup->TechForm;
    QWidget* w = window == QLatin1String("help") ? static_cast<QWidget*>(help) : tech;
    QWidget* target =
        window == QLatin1String("help")
            ? (toDocument ? static_cast<QWidget*>(help->HelpRich) : help->StartButton)
            : (toDocument ? static_cast<QWidget*>(tech->TechMemo) : tech->CloseButton);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // Keypad Enter arrives as Key_Enter together with KeypadModifier, so the click carries both.
    const Qt::KeyboardModifiers mods = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(target, Qt::Key(key), mods);
    // Every listed key hides the window, but only the help window's keys press Start and reach the
    // board image.
    QVERIFY(!w->isVisible());
    QCOMPARE(presents.count, window == QLatin1String("help") ? 1 : 0);
}

// The Help menu shows the supporter's windows without blocking and without a
// second instance, again after they were closed, with their content kept.
void TestSupporter::helpMenuShowsTheOneWindow()
{
    PortRecorder ports(0);
    TMainForm form;
    buildNow(form);
    THelpForm* help = form.SetSup->HelpForm;
    TTechForm* tech = form.SetSup->TechForm;
    // Captured now so a later showing can be checked to keep the same content rather than rebuild
    // or clear it.
    const QString document = help->HelpRich->toPlainText();

    // Triggering twice while the window is visible must not create a second instance.
    form.Howtousethisprogram1->trigger();
    form.Howtousethisprogram1->trigger();
    QVERIFY(help->isVisible());
    QVERIFY(!help->isModal());
    QCOMPARE(countTopLevel<THelpForm>(), 1);
    // close() only hides the window; the same object is shown again by the next trigger.
    help->close();
    QVERIFY(!help->isVisible());
    form.Howtousethisprogram1->trigger();
    QVERIFY(help->isVisible());
    QCOMPARE(help->HelpRich->toPlainText(), document);

    form.TechnicalSupport1->trigger();
    form.TechnicalSupport1->trigger();
    QVERIFY(tech->isVisible());
    QCOMPARE(countTopLevel<TTechForm>(), 1);
    tech->CloseButton->click();
    QVERIFY(!tech->isVisible());
    form.TechnicalSupport1->trigger();
    QVERIFY(tech->isVisible());
    QCOMPARE(countTopLevel<TTechForm>(), 1);
}

// Start hides the help window and presents the setup window's first
// highlight through its board image.
void TestSupporter::startButton()
{
    PortRecorder ports(0);
    TMainForm form;
    buildNow(form);
    THelpForm* help = form.SetSup->HelpForm;
    QTRY_VERIFY(help->isVisible());
    // Installed after the help is visible, so only the event sent by the Start click is counted.
    EventCounter presents(form.BoardImage1, WM_SHOWFIRSTHIGHLIGHT);
    QTest::mouseClick(help->StartButton, Qt::LeftButton);
    QVERIFY(!help->isVisible());
    QCOMPARE(presents.count, 1);
}

namespace {
// A subclass with TBoardImage's constructors, used to show that Start recognises board images by
// type, derived classes included.
class TDerivedImage : public TBoardImage
{
public:
    using TBoardImage::TBoardImage;
};
} // namespace

// Start walks the main window's direct children in order and stops at the
// first board image, a derived class included; without one it only hides.
void TestSupporter::startButtonFindsFirstBoardImage()
{
    // Each pass builds a fresh host, and the supporter parented to it is destroyed with it at the
    // end of the pass.
    for (const bool withImages : {true, false}) {
        QMainWindow host;
        auto* client = new QWidget(&host);
        host.setCentralWidget(client);
        auto* inner = new QWidget(client);
        // A grandchild of the central widget, which Start must not reach.
        auto* nested = new TBoardImage(inner); // not a direct child
        // A non-image child placed before the images, which Start passes over.
        new QLabel(client);
        TBoardImage* first = withImages ? new TDerivedImage(client) : nullptr;
        TBoardImage* second = withImages ? new TBoardImage(client) : nullptr;
        EventCounter nestedCount(nested, WM_SHOWFIRSTHIGHLIGHT);
        // Without images the counters watch client instead, so a count of 0 also shows that client
        // itself received nothing.
        EventCounter firstCount(first ? static_cast<QObject*>(first) : client,
                                WM_SHOWFIRSTHIGHLIGHT);
        EventCounter secondCount(second ? static_cast<QObject*>(second) : client,
                                 WM_SHOWFIRSTHIGHLIGHT);
        auto* sup = new TSetupSupporter(&host);
        // BuildWindows is called directly, without a TMainForm or the idle path.
        sup->BuildWindows();
        sup->HelpForm->show();
        sup->HelpForm->StartButton->click();
        QVERIFY(!sup->HelpForm->isVisible());
        QCOMPARE(nestedCount.count, 0);
        QCOMPARE(firstCount.count, withImages ? 1 : 0);
        QCOMPARE(secondCount.count, 0);
    }
}

int main(int argc, char** argv)
{
    // A TApplication is created instead of a plain test main, so TApplication::Instance() exists
    // for the tests, and the design fonts are registered before qExec runs the first test.
    TApplication app(argc, argv);
    RegisterDesignFonts();
    TestSupporter t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_supporter.moc"
