/*
 * Builds the auxiliary windows of a settings program once it first goes idle: a header label on
 * the main window, a help window filled from an RTF document, a technical-support window and, when
 * OnGetCardString is set, an installed-cards window with a File menu entry that reopens it. One
 * timer drives two jobs: the deferred first showing of the help window, and repeated calibration
 * passes. UpdateTimer keeps it running only while help is pending or calibration is on. Each
 * calibration pass asks OnGetCalibString for every channel and writes the answers into the result
 * lists of the registered calibration displays, stopping with a message box on total failure.
 * Windows created without a main window have no Qt parent and are deleted by the destructor.
 */
#include "TSetupSupporter.h"

#include "Anchors.h"
#include "Application.h"
#include "ErrorDisplay.h"
#include "FormGeometry.h"
#include "LLRURERU.h"
#include "MessageBox.h"
#include "RtfReader.h"
#include "TColor.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <stdexcept>

namespace {

// Separates RTF pieces and support-text paragraphs. RTF readers ignore bare CR and LF, so in the
// help document these breaks only split the source, and paragraphs come from \par.
const QString kCrLf = QStringLiteral("\r\n");
constexpr int kCloseWidth = 73;
constexpr int kStartWidth = 173;
constexpr int kMemoWidth = 305;
// Size the platform gives a new window; the installed-cards window's Close
// button is placed from it before the window is fitted.
constexpr QSize kNewWindowSize(320, 240);
constexpr TColor kHelpBackground = 0xDDDDDD;

// Builds a font from a Latin-1 family name, a point size and a weight.
QFont makeFont(const char* family, int points, bool bold)
{
    QFont f(QString::fromLatin1(family));
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

// Raising and activating as well as showing brings an already visible window to the front, which
// DisplayPCIClick relies on.
void showAndRaise(QWidget* w)
{
    w->show();
    w->raise();
    w->activateWindow();
}

// A read-only memo with a vertical scroll bar only, placed as given.
template <class Memo> Memo* makeMemo(QWidget* parent, const char* name)
{
    auto* memo = new Memo(parent);
    memo->setObjectName(QString::fromLatin1(name));
    // Both the tech and the installed-cards memos start at the same origin and width. Their
    // buttons at y 105 sit below the memo's bottom edge at 8 + 89 = 97.
    memo->setGeometry(8, 8, kMemoWidth, 89);
    memo->setReadOnly(true);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return memo;
}

// Runs an action once, as a zero-delay single shot queued when the watched
// window is shown, then goes away. Its owner's end ends it too.
class ShowWatcher : public QObject
{
public:
    // Parenting to the owner means deleting the owner also deletes a watcher that never saw a Show
    // event.
    ShowWatcher(QObject* owner, QWidget* window, std::function<void()> action)
        : QObject(owner), m_action(std::move(action))
    {
        window->installEventFilter(this);
    }

    // The filter is removed on the first Show, so the action runs at most once. The zero-delay
    // single shot lets the show finish before the action runs. Returning false passes every event
    // on to the window unchanged.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                Guarded(m_action);
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> m_action;
};

} // namespace

// Returns the top-level window of the nearest widget among owner and its ancestors. Without a
// widget ancestor it takes the first parentless QMainWindow among the top-level widgets, and
// returns null when there is none.
QWidget* MainWindowOf(QObject* owner)
{
    for (QObject* o = owner; o; o = o->parent())
        if (o->isWidgetType())
            return static_cast<QWidget*>(o)->window();
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows)
        if (qobject_cast<QMainWindow*>(w) && !w->parentWidget())
            return w;
    return nullptr;
}

// Controls go into a QMainWindow's central widget when it has one. Any other window, or null, is
// returned as given.
QWidget* MainWindowClient(QWidget* main)
{
    if (auto* mw = qobject_cast<QMainWindow*>(main); mw && mw->centralWidget())
        return mw->centralWidget();
    return main;
}

// The timer is created stopped; only UpdateTimer starts it.
TSetupSupporter::TSetupSupporter(QObject* owner) : QObject(owner)
{
    // Stands for the hidden window whose timer 1 drives help and calibration.
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("TimerWindow"));
    m_timer->setInterval(TimerInterval);
    connect(m_timer, &QTimer::timeout, this, [this] { timerFired(); });
}

TSetupSupporter::~TSetupSupporter()
{
    m_calibrating = false;
    UpdateTimer();
    // Windows built while no main window existed have no Qt parent, so nothing else deletes them.
    qDeleteAll(m_unownedWindows);
}

// UpdateTimer stops and restarts the timer, so assigning a handler also pushes the next tick back
// by a full interval.
void TSetupSupporter::SetOnBeginCalib(TNotifyEvent handler)
{
    m_onBeginCalib = std::move(handler);
    UpdateTimer();
}

QString TSetupSupporter::CardName() const
{
    return m_useCardNameB ? m_cardNameB : m_cardNameA;
}

// Colour table entries 1, 2 and 3 are the ones \cf1, \cf2 and \cf3 select for the yellow, blue and
// red paragraphs; \cf0 is the body text. The multi-port note appears only when m_multiPort is set.
// The installed-cards hint appears only when OnGetCardString is set, matching when
// buildInstalledCards adds the menu entry it names.
QString TSetupSupporter::HelpDocument() const
{
    // The names are text inside RTF: braces and backslashes in them are escaped.
    const QString company = RtfEscape(m_companyName);
    const QString card = RtfEscape(CardName());
    const QString series = m_bSeries ? QStringLiteral(" Series") : QString();
    QString r;
    auto add = [&r](const char* piece) { r += QLatin1String(piece); };

    add(R"({\rtf1\ansi\ansicpg1252\deff0\deflang1033{\fonttbl{\f0\fswiss\fprq2\fcharset0 Verdana;}})"
        R"({\colortbl\red64\green64\blue64;\red255\green255\blue64;\red64\green64\blue255;)"
        R"(\red255\green64\blue64;}\viewkind4\uc1\pard\f0\fs32\cf0)");
    r += kCrLf;
    add(R"({\b )");
    r += company + QLatin1Char(' ') + card + series;
    add(R"( Settings Program}\par\par\fs24)");
    r += kCrLf;
    add(R"(This program will help you configure the option jumpers and settings associated )"
        R"(with this product. You should have the product in-hand when first using this )"
        R"(program.\par\par)");
    r += kCrLf;
    add(R"({\cf1\fs24\b Yellow circles} provide information on configuring jumpers and )"
        R"(switches.\par\par)");
    r += kCrLf;
    add(R"({\cf2\fs24\b Blue circles} are informational only. They provide information on )"
        R"(standard and optional features of the product family.\par\par)");
    r += kCrLf;
    add(R"({\cf3\fs24\b Red circles} handle calibration and types of configuration that )"
        R"(require actually controlling the hardware device. Run this settings program again )"
        R"(once the card is installed. )");
    add(R"(Repeat the {\cf1 setup circles} (using the same settings) to configure this )"
        R"(program, then perform the {\cf3 calibration circles}.\par\par)");
    r += kCrLf;
    add(R"(Mouse over the highlight circles to see configuration or information popups for )"
        R"({\cf1 setup}, {\cf2 features}, and {\cf3 calibration}. Click a highlight circle to )"
        R"(make its popup remain on-screen. )");
    add(R"(You can have all or as many of these popups onscreen at the same time as you )"
        R"(desire.\par\par)");
    r += kCrLf;
    if (m_multiPort) {
        add(R"({\fs32\b Note:} Make sure to set the jumpers for each option group \emdash  the )"
            R"(configuration options for each port are handled identically; )");
        add(R"(this program only shows the setup once, but you need to perform this setup for )"
            R"(each group of options on your device.\par\par)");
        r += kCrLf;
    }
    if (OnGetCardString) {
        r += QStringLiteral("To see a list of ") + card +
             QStringLiteral(" cards installed, click ") + QLatin1Char('"') +
             QStringLiteral("Display ") + card + QStringLiteral(" Cards Installed") +
             QLatin1Char('"');
        add(R"( under the File menu.\par\par)");
        r += kCrLf;
    }
    // Closes the group opened by {\rtf1.
    add("}");
    return r;
}

// Plain text for the tech memo, with the company name and m_callHow spliced in. The two kCrLf
// leave a blank line between the paragraphs.
QString TSetupSupporter::SupportText() const
{
    return QStringLiteral("There are several ways to get technical support. First and fastest is "
                          "to skim the relevant sections of the manual. However, some questions "
                          "require personal assistance, and ") +
           m_companyName + QStringLiteral(" stands ready to provide that help. You can call us ") +
           m_callHow + QStringLiteral(" for any of your product questions.") + kCrLf + kCrLf +
           QStringLiteral("In order to provide the best and fastest support possible, we ask that "
                          "you be at your computer when you call, and have the ") +
           m_companyName + QStringLiteral(" product manual and Software Master CD at hand.");
}

void TSetupSupporter::SetCalibrating(bool value)
{
    // Returning on an unchanged value keeps a repeated call from restarting the timer's interval.
    if (value == m_calibrating)
        return;
    m_calibrating = value;
    UpdateTimer();
}

bool TSetupSupporter::AddCalibDisplay(const TCalibDisplay& display)
{
    // The list has a fixed capacity: once MaxCalibDisplays are stored, further displays are
    // refused and false is returned.
    if (m_calibDisplays.size() >= MaxCalibDisplays)
        return false;
    m_calibDisplays.append(display);
    return true;
}

QWidget* TSetupSupporter::MainWindow() const
{
    return MainWindowOf(parent());
}

// Sender is used when it is the application, otherwise the global instance. Clearing the idle
// handler makes this run for the first idle only. The bool argument is ignored.
void TSetupSupporter::IdleStart(QObject* Sender, bool&)
{
    TApplication* app = dynamic_cast<TApplication*>(Sender);
    if (!app)
        app = TApplication::Instance();
    if (app)
        app->SetOnIdle(nullptr);
    // A modal box shown while the window is created (the driver warning) goes
    // idle too, before the window is on screen; building then waits for the
    // window to be shown and runs as the first thing after that.
    QWidget* main = MainWindow();
    // A hidden main window defers building to a ShowWatcher. A later direct call is still harmless
    // because BuildWindows guards itself.
    if (main && !main->isVisible()) {
        new ShowWatcher(this, main, [this] { BuildWindows(); });
        return;
    }
    BuildWindows();
}

void TSetupSupporter::BuildWindows()
{
    // Guards against building twice, for example when an idle call and a show watcher both reach
    // here.
    if (m_built)
        return;
    m_built = true;
    QWidget* main = MainWindow();

    buildHeaderLabel(main);
    buildHelpForm(main);
    buildTechForm(main);
    // Without a card-string callback no card query is made, and the card counts as found.
    // Otherwise buildInstalledCards sets m_cardFound from the query.
    if (OnGetCardString)
        buildInstalledCards(main);
    else
        m_cardFound = true;

    const QString card = CardName();
    // With card name AB and m_bSeries set, the header reads "AB Series Settings Program" when a
    // card is found, and "No AB Series Card Found" when none is.
    if (m_cardFound) {
        if (HeaderLabel)
            HeaderLabel->setText(card + (m_bSeries ? QStringLiteral(" Series") : QString()) +
                                 QStringLiteral(" Settings Program"));
    } else {
        if (PCIForm)
            PCIForm->PCIMemo->setPlainText(QStringLiteral("No Card Found"));
        if (HeaderLabel)
            HeaderLabel->setText(QStringLiteral("No ") + card +
                                 (m_bSeries ? QStringLiteral(" Series Card") : QString()) +
                                 QStringLiteral(" Found"));
    }

    // The help window is shown by the first timer tick, one interval after building, rather than
    // here.
    m_helpPending = true;
    UpdateTimer();
}

void TSetupSupporter::buildHeaderLabel(QWidget* main)
{
    QWidget* client = MainWindowClient(main);
    // With no main window the client is null and no header label is made.
    if (!client)
        return;
    HeaderLabel = new QLabel(client);
    HeaderLabel->setObjectName(QStringLiteral("HeaderLabel"));
    HeaderLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    HeaderLabel->setFont(makeFont("Tahoma", 18, true));
    QPalette pal = HeaderLabel->palette();
    pal.setColor(QPalette::WindowText, ColorToQColor(clBlack));
    HeaderLabel->setPalette(pal);
    // Aligned to the top edge: full width, as high as its font.
    HeaderLabel->setGeometry(0, 0, client->width(), QFontMetrics(HeaderLabel->font()).height());
    SetAnchors(HeaderLabel, TAnchors(akLeft) | akTop | akRight);
    HeaderLabel->show();
}

void TSetupSupporter::buildHelpForm(QWidget* main)
{
    auto* f = new THelpForm(main);
    if (!main)
        m_unownedWindows.append(f);
    HelpForm = f;
    f->setObjectName(QStringLiteral("HelpForm"));
    f->setWindowTitle(QStringLiteral("Instructions for Settings utility"));

    auto* label = new QLabel(QStringLiteral("How to use this program"), f);
    f->HelpLabel = label;
    label->setObjectName(QStringLiteral("HelpLabel"));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFont(makeFont("Verdana", 12, true));

    auto* rich = new QTextEdit(f);
    f->HelpRich = rich;
    rich->setObjectName(QStringLiteral("HelpRich"));
    rich->setAccessibleName(QStringLiteral("Instructions"));
    rich->setGeometry(0, 24, kMemoWidth, 73);
    rich->setReadOnly(true);
    rich->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    rich->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pal = rich->palette();
    pal.setColor(QPalette::Base, ColorToQColor(kHelpBackground));
    rich->setPalette(pal);
    ReadRtf(HelpDocument(), *rich->document());
    rich->moveCursor(QTextCursor::Start); // shown from its first line

    auto* start = new QPushButton(QStringLiteral("Start"), f);
    f->StartButton = start;
    start->setObjectName(QStringLiteral("StartButton"));
    start->setGeometry(0, 105, kStartWidth, 25);
    start->setDefault(true);
    // Using the form as the connection's context ends the connection when the form is deleted.
    connect(start, &QPushButton::clicked, f,
            [f, start] { Guarded([&] { f->StartButtonClick(start); }); });
    QWidget::setTabOrder(start, rich);
    start->setFocus();

    // The label is aligned to the top: full client width, as high as its font
    // but never reaching into the rich-text view below it.
    f->resize(kMemoWidth, f->height());
    // The width is set to the rich view's width first so the label spans it. The label's height is
    // capped at rich->y(), which is 24, so it never overlaps the view.
    label->setGeometry(0, 0, f->width(), std::min(QFontMetrics(label->font()).height(), rich->y()));
    FitToContents(f);
    // Adds an 8-pixel margin below the Start button after fitting.
    f->resize(f->width(), f->height() + 8);
    // The button is centred on the fitted width; for a 305-pixel window it moves to (305 - 173) /
    // 2 = 66.
    start->move((f->width() - kStartWidth) / 2, start->y());
    SetAnchors(label, TAnchors(akLeft) | akTop | akRight);
    SetAnchors(rich, akAll());
    SetAnchors(start, akBottom);

    // Screen scaling comes last, after all layout steps have run at their base sizes.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        f->resize(ScaleHelpClient(f->size(), screen->size()));
}

void TSetupSupporter::buildTechForm(QWidget* main)
{
    auto* f = new TTechForm(main);
    if (!main)
        m_unownedWindows.append(f);
    TechForm = f;
    f->setObjectName(QStringLiteral("TechForm"));
    f->setWindowTitle(QStringLiteral("Technical Support"));

    auto* memo = makeMemo<QPlainTextEdit>(f, "TechMemo");
    f->TechMemo = memo;
    memo->setAccessibleName(QStringLiteral("Technical support"));
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setPlainText(SupportText());

    auto* close = new QPushButton(QStringLiteral("Close"), f);
    f->CloseButton = close;
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setAutoDefault(true); // Enter presses it
    // The x of 165 is only a start; the button is centred again after FitToContents. For a
    // 321-pixel window it moves to (321 - 73) / 2 = 124.
    close->setGeometry(165, 105, kCloseWidth, 25);
    // The click goes to CloseButtonClick, which hides the button's window rather than deleting it.
    connect(close, &QPushButton::clicked, this,
            [this, close] { Guarded([&] { CloseButtonClick(close); }); });
    QWidget::setTabOrder(close, memo);
    close->setFocus();

    FitToContents(f);
    close->move((f->width() - kCloseWidth) / 2, close->y());
    SetAnchors(memo, akAll());
    SetAnchors(close, akBottom);
}

void TSetupSupporter::buildInstalledCards(QWidget* main)
{
    const QString card = CardName();
    addDisplayPCIEntry(main);

    auto* f = new TPCIForm(main);
    if (!main)
        m_unownedWindows.append(f);
    PCIForm = f;
    f->setObjectName(QStringLiteral("PCIForm"));
    f->setWindowTitle(card + QStringLiteral(" Cards installed"));
    // The Close button is centred on this size, at (320 - 73) / 2 = 123, before fitting, and it is
    // not moved afterwards.
    f->resize(kNewWindowSize);

    auto* memo = makeMemo<QPlainTextEdit>(f, "PCIMemo");
    f->PCIMemo = memo;
    memo->setAccessibleName(QStringLiteral("Installed cards"));
    memo->setFont(makeFont("Tahoma", 10, true));

    auto* close = new QPushButton(QStringLiteral("Close"), f);
    f->CloseButton = close;
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setAutoDefault(true); // Enter presses it
    close->setGeometry((f->width() - kCloseWidth) / 2, 105, kCloseWidth, 25);
    connect(close, &QPushButton::clicked, this,
            [this, close] { Guarded([&] { CloseButtonClick(close); }); });
    QWidget::setTabOrder(close, memo);
    close->setFocus();

    // Fitted, not re-centred.
    FitToContents(f);
    SetAnchors(memo, akAll());
    SetAnchors(close, akBottom);

    // On screen before the card query runs.
    showAndRaise(f);

    LoadCardDriver();
    // A card counts as found only when at least one card string is non-empty. With a count of zero
    // or less the memo keeps its empty text, and BuildWindows then writes "No Card Found" into it.
    m_cardFound = false;
    const std::int32_t n = GetNumCards();
    if (n > 0) {
        memo->clear();
        for (std::int32_t i = 0; i < n; ++i) {
            const QString line = OnGetCardString ? OnGetCardString(this, i) : QString();
            if (!line.isEmpty()) {
                memo->appendPlainText(line);
                m_cardFound = true;
            }
        }
    }
}

// The menu bar is the QMainWindow's menu widget or a direct QMenuBar child of main. The entry is
// added only when a top-level action with the exact text "&File" and a submenu exists.
void TSetupSupporter::addDisplayPCIEntry(QWidget* main)
{
    QMenuBar* bar = nullptr;
    if (auto* mw = qobject_cast<QMainWindow*>(main))
        bar = qobject_cast<QMenuBar*>(mw->menuWidget());
    else if (main)
        bar = main->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (!bar)
        return;
    const QList<QAction*> top = bar->actions();
    const auto file = std::find_if(top.cbegin(), top.cend(),
                                   [](QAction* a) { return a->text() == QLatin1String("&File"); });
    if (file == top.cend() || !(*file)->menu())
        return;
    QMenu* menu = (*file)->menu();
    auto* entry = new QAction(
        QStringLiteral("Display ") + CardName() + QStringLiteral(" Cards Installed"), main);
    entry->setObjectName(QStringLiteral("DisplayPCI"));
    connect(entry, &QAction::triggered, this,
            [this, entry] { Guarded([&] { DisplayPCIClick(entry); }); });
    // The entry goes first in the File menu. On an empty menu value returns null, and insertAction
    // then appends.
    menu->insertAction(menu->actions().value(0, nullptr), entry);
}

void TSetupSupporter::UpdateTimer()
{
    // Stopping before a possible start means every call restarts the full interval.
    m_timer->stop();
    if (m_calibrating || m_helpPending)
        m_timer->start(TimerInterval);
}

void TSetupSupporter::timerFired()
{
    // A tick that arrives while an earlier one still runs (its error box keeps
    // dispatching timer messages) is dropped: passes never nest.
    if (m_inTick)
        return;
    // The flag is cleared after Guarded returns. A tick that arrives while it is set is dropped,
    // not queued.
    m_inTick = true;
    Guarded([this] { TimerTick(); });
    m_inTick = false;
}

void TSetupSupporter::TimerTick()
{
    // The first tick after building only shows help. Afterwards the timer keeps running only if
    // calibration is on.
    if (m_helpPending) {
        if (HelpForm)
            HelpForm->show();
        m_helpPending = false;
        UpdateTimer();
        return;
    }
    calibrationPass();
}

void TSetupSupporter::calibrationPass()
{
    // The begin handler is called on every pass, not just the first.
    if (m_onBeginCalib)
        m_onBeginCalib(this);

    if (!OnGetCalibString) {
        SetCalibrating(false);
        MsgBox::Request r;
        r.text = QStringLiteral("Error: calibration begun, but OnGetCalibString isn't assigned.");
        r.caption = QStringLiteral("OnGetCalibString Not Assigned");
        r.buttons = MsgBox::Buttons::Ok;
        r.icon = MsgBox::Icon::Exclamation;
        r.topmost = true;
        r.foreground = true;
        MsgBox::Show(r);
        ResetButtons();
        return;
    }

    // Each display's HideOnRun widget is hidden again on every pass.
    for (const TCalibDisplay& d : m_calibDisplays)
        if (d.HideOnRun && *d.HideOnRun)
            (*d.HideOnRun)->hide();

    // Starts true and is passed by reference to every channel call, so the callbacks decide
    // whether it is still true after the last channel. With no channels it stays true and the
    // failure box follows.
    bool itsAllBad = true;
    for (int channel = 0; channel < m_channels; ++channel) {
        const QString text = OnGetCalibString(this, std::uint8_t(channel), itsAllBad);
        ShowChannelLine(std::uint8_t(channel), text);
    }
    if (!itsAllBad)
        return; // the next pass follows at the next tick

    // The timer is stopped before the modal box opens, so no pass runs behind it. Retry starts it
    // again.
    SetCalibrating(false);
    MsgBox::Request r;
    r.text = QStringLiteral("Total A/D failure. The card may not be installed, or it may be "
                            "installed at a different base address.");
    r.caption = QStringLiteral("Total A/D failure");
    r.buttons = MsgBox::Buttons::RetryCancel;
    r.defaultButton = 1; // Cancel
    r.icon = MsgBox::Icon::Exclamation;
    r.topmost = true;
    r.foreground = true;
    if (MsgBox::Show(r) == MsgBox::Result::Retry)
        SetCalibrating(true);
    else
        ResetButtons();
}

void TSetupSupporter::ResetButtons()
{
    // Every clicked connection on each run button is removed first, so OnStartButtonClick becomes
    // its only handler. The handler is captured by value, so a later change to OnStartButtonClick
    // does not reach buttons reset earlier.
    if (m_changeButtons) {
        for (const TCalibDisplay& d : m_calibDisplays) {
            QPushButton* button = d.RunButton ? *d.RunButton : nullptr;
            if (!button)
                continue;
            // The button's click handler is replaced, not added to.
            QObject::disconnect(button, &QPushButton::clicked, nullptr, nullptr);
            if (OnStartButtonClick)
                connect(
                    button, &QPushButton::clicked, button,
                    [handler = OnStartButtonClick, button] { Guarded([&] { handler(button); }); });
            button->setText(QStringLiteral("Start"));
        }
    }
    // Calibration is turned off even when m_changeButtons is false.
    SetCalibrating(false);
}

void TSetupSupporter::ShowChannelLine(std::uint8_t Channel, const QString& Text)
{
    // Channel 3 with text T becomes "Channel 3", a tab, then T.
    const QString line =
        QStringLiteral("Channel ") + QString::number(Channel) + QLatin1Char('\t') + Text;
    for (const TCalibDisplay& d : m_calibDisplays) {
        QListWidget* list = d.ResultList ? *d.ResultList : nullptr;
        if (!list)
            continue;
        // Row index equals channel number. In a list with 2 rows, channel 1 is overwritten,
        // channel 2 is appended, and channel 3 throws. Passes run channels upward from 0, so an
        // empty list fills by appending.
        if (Channel < list->count())
            list->item(Channel)->setText(line);
        else if (Channel == list->count())
            list->addItem(line);
        else
            throw std::out_of_range(
                QStringLiteral("List index out of bounds (%1)").arg(Channel).toStdString());
    }
}

void TSetupSupporter::CloseButtonClick(QObject* Sender)
{
    // The button's parent widget is the form itself, so the whole window is hidden and can be
    // shown again.
    if (auto* w = qobject_cast<QWidget*>(Sender); w && w->parentWidget())
        w->parentWidget()->hide();
}

void TSetupSupporter::DisplayPCIClick(QObject*)
{
    // Nothing happens when the installed-cards window was never built.
    if (PCIForm)
        showAndRaise(PCIForm);
}
