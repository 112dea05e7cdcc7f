#include "TPopupForm.h"

#include "Accessibility.h"
#include "Anchors.h"
#include "ErrorDisplay.h"
#include "SessionPlatform.h"
#include "TBoardHighlight.h"
#include "TBoardImage.h"
#include "TRadioPanel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QWindow>

namespace {

const char* const kTagProperty = "Tag";

constexpr int kDefaultMemoHeight = 58;
constexpr int kButtonWidth = 58;
constexpr int kButtonHeight = 25;
constexpr int kStatusHeight = 19;
// Memo gap, button row, gap and status strip below the panel: 1 + 6 + 25 + 19.
constexpr int kBelowPanel = 51;
// Outer height of a window without a panel: memo, 64 pixels of rows, status.
constexpr int kNoPanelOuterHeight = kDefaultMemoHeight + 64 + kStatusHeight;
// How often and how long a window just shown looks at its frame: a window
// manager frames it within a few event-loop rounds, in one step or several
// (weston's puts its shadow around the window first, then the title bar).
constexpr int kFrameWatchInterval = 20; // ms
constexpr int kFrameWatchTicks = 50;
constexpr int kFrameSteadyTicks = 10;

} // namespace

TPopupForm::TPopupForm(TBoardHighlight* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint), m_highlight(owner)
{
    InstallAccessibleComponents();
    // The panel's controls were laid out in the setup window's font.
    setFont(owner->font());
    m_frameWatch.setInterval(kFrameWatchInterval);
    connect(&m_frameWatch, &QTimer::timeout, this, [this] {
        const QMargins before = m_frame;
        Guarded([&] { frameMayHaveChanged(); });
        m_frameSteadyTicks = m_frame == before ? m_frameSteadyTicks + 1 : 0;
        if ((!m_frame.isNull() && m_frameSteadyTicks >= kFrameSteadyTicks) ||
            ++m_frameWatchTicks >= kFrameWatchTicks)
            m_frameWatch.stop();
    });
}

int TPopupForm::Tag(const QWidget* window)
{
    return window->property(kTagProperty).toInt();
}

void TPopupForm::SetTag(int value)
{
    setProperty(kTagProperty, value);
}

QMargins TPopupForm::FrameMargins() const
{
    // The offscreen platform knows a window's frame as soon as the window
    // exists; on X11 the frame is known only once the window manager has
    // framed the shown window, and counts as none before.
    const QWindow* w = windowHandle();
    return w ? w->frameMargins() : QMargins();
}

QPoint TPopupForm::KeepOnScreen(const QRect& outer, const QRect& area)
{
    int left = outer.left();
    if (left < area.left())
        left = area.left();
    else if (left + outer.width() > area.left() + area.width())
        left = area.left() + area.width() - outer.width();
    int top = outer.top();
    if (top < area.top())
        top = area.top();
    else if (top + outer.height() > area.top() + area.height())
        top = area.top() + area.height() - outer.height();
    return QPoint(left, top);
}

QRect TPopupForm::ScreenAreaOf(const QRect& rect, const QList<QRect>& areas)
{
    if (areas.isEmpty())
        return QRect();
    for (const QRect& a : areas)
        if (a.contains(rect.center()))
            return a;
    QRect best = areas.first();
    qint64 bestOverlap = 0;
    for (const QRect& a : areas) {
        const QRect common = a.intersected(rect);
        const qint64 overlap = qint64(common.width()) * common.height();
        if (overlap > bestOverlap) {
            best = a;
            bestOverlap = overlap;
        }
    }
    return best;
}

QPoint TPopupForm::PlaceNextTo(const QRect& board, QPoint offset, QSize outer,
                               const QList<QRect>& areas)
{
    const QRect wanted(board.topLeft() + offset, outer);
    const QRect area = ScreenAreaOf(board, areas);
    return area.isValid() ? KeepOnScreen(wanted, area) : wanted.topLeft();
}

void TPopupForm::Build(TRadioPanel* panel)
{
    m_memoHeight = kDefaultMemoHeight;
    int panelLeft = 0;
    int panelTop = 0;
    m_panel = panel;
    if (panel) {
        m_memoHeight = panel->MemoHeight();
        OnActivate = panel->OnActivate;
        OnDeactivate = panel->OnDeactivate;
        panelLeft = panel->x();
        panelTop = panel->y();
        panel->move(0, 0);
        m_builtSize = QSize(panel->width(), panel->height() + m_memoHeight + kBelowPanel);
        resize(m_builtSize);
        // Taking a widget into another parent hides it; show it there.
        panel->setParent(this);
        panel->show();
        SetAnchors(panel, panel->FinalAnchors());
        panel->SetInPopup(true);
        // A panel without controls of its own keeps the focus: a screen
        // reader names it after the window.
        if (panel->accessibleName().isEmpty())
            panel->setAccessibleName(m_highlight->PlainTitle());
    } else {
        m_builtSize = QSize(MinOuterWidth, kNoPanelOuterHeight);
        m_builtSizeIsOuter = true;
    }

    setWindowTitle(m_highlight->PlainTitle());
    m_frame = FrameMargins();
    fitToFrame();
    SetTag(int(m_highlight->HighlightType()));

    // With a panel: at the panel's place in the layout, shifted by the
    // distance the board image has moved since its first paint. Without: at
    // the image's left edge, 38 pixels below it.
    QWidget* board = m_highlight->parentWidget();
    int dx = 0;
    int dy = 0;
    if (TBoardImage* image = m_highlight->boardParent()) {
        dx = image->OriginLeft() - panelLeft;
        dy = image->OriginTop() - panelTop;
    }
    if (!panel) {
        dx = 0;
        dy = -((board ? board->height() : 0) + 38);
    }
    m_offset = QPoint(-dx, -dy);

    createChildren();
    layoutChildren();
    if (panel) {
        StatusMemo->setPlainText(panel->Lines().join(QLatin1Char('\n')));
        panel->SetPopupMemo(StatusMemo);
    }
    place();
    // The platform window is made at its place: a window manager may go by
    // where a window was made rather than where it was moved before it was
    // first shown (weston's for XWayland). Where the platform knows the frame
    // at once, the sizes and the place take it in here.
    if (RunsThroughXWayland())
        setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
    create();
    if (RunsThroughXWayland() && windowHandle())
        windowHandle()->setTransientParent(nullptr);
    frameMayHaveChanged();
}

// The outer size is at least 194 x 122 and never shrinks below what it was
// made at. The frame is the platform's: a window manager on X frames a window
// only once it is shown, so the sizes are worked out again as soon as the
// frame is known or changes.
void TPopupForm::fitToFrame()
{
    const QSize frame(m_frame.left() + m_frame.right(), m_frame.top() + m_frame.bottom());
    const QSize built = m_builtSizeIsOuter ? m_builtSize : m_builtSize + frame;
    const QSize client = built.expandedTo(QSize(MinOuterWidth, MinOuterHeight)) - frame;
    setMinimumSize(client);
    resize(client);
}

// The board image's place on the screen is where the pop-up is placed from,
// so that it opens next to the picture wherever the setup window stands; it
// is kept on the screen that the board image is on.
void TPopupForm::place()
{
    const QWidget* board = m_highlight->parentWidget();
    const QRect boardOnScreen =
        board ? QRect(board->mapToGlobal(QPoint(0, 0)), board->size()) : QRect();
    m_placedAtBoard = boardOnScreen.topLeft();
    QList<QRect> areas;
    for (const QScreen* s : QGuiApplication::screens())
        areas.append(s->availableGeometry());
    const QSize frame(m_frame.left() + m_frame.right(), m_frame.top() + m_frame.bottom());
    const QPoint outer = PlaceNextTo(boardOnScreen, m_offset, size() + frame, areas);
    // Placed by its client area, from the frame as known here: Qt's own idea
    // of the frame, which move() goes by, may still be the unframed one.
    setGeometry(QRect(outer + QPoint(m_frame.left(), m_frame.top()), size()));
}

void TPopupForm::FollowBoardImage()
{
    const QWidget* board = m_highlight->parentWidget();
    if (board && board->mapToGlobal(QPoint(0, 0)) != m_placedAtBoard)
        place();
}

void TPopupForm::FocusFirstControl()
{
    QWidget* current = focusWidget();
    if (current && current != m_panel && isAncestorOf(current))
        return;
    if (m_panel) {
        for (QWidget* w = m_panel->nextInFocusChain(); w && w != m_panel;
             w = w->nextInFocusChain()) {
            if (m_panel->isAncestorOf(w) && w->isEnabled() && w->isVisibleTo(m_panel) &&
                (w->focusPolicy() & Qt::TabFocus)) {
                w->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    }
    if (m_panel)
        m_panel->setFocus(Qt::OtherFocusReason);
    else if (DoneButton)
        DoneButton->setFocus(Qt::OtherFocusReason);
}

void TPopupForm::createChildren()
{
    PopupStatus = new QStatusBar(this);
    PopupStatus->setObjectName(QStringLiteral("PopupStatus"));
    PopupStatus->setStyleSheet(QStringLiteral("QStatusBar::item { border: none; }"));
    PopupStatus->addWidget(new QLabel(PopupStatus), 1); // its one status panel, empty

    PreviousButton = new QPushButton(QStringLiteral("Previous"), this);
    PreviousButton->setObjectName(QStringLiteral("PreviousButton"));
    PreviousButton->setAutoDefault(true); // Enter presses the focused button
    connect(PreviousButton, &QPushButton::clicked, this,
            [this] { Guarded([&] { m_highlight->SelectPrevious(); }); });

    NextButton = new QPushButton(QStringLiteral("Next"), this);
    NextButton->setObjectName(QStringLiteral("NextButton"));
    NextButton->setAutoDefault(true); // Enter presses the focused button
    connect(NextButton, &QPushButton::clicked, this,
            [this] { Guarded([&] { m_highlight->SelectNext(); }); });

    DoneButton = new QPushButton(QStringLiteral("Done"), this);
    DoneButton->setObjectName(QStringLiteral("DoneButton"));
    DoneButton->setAutoDefault(true); // Enter presses the focused button
    connect(DoneButton, &QPushButton::clicked, this,
            [this] { Guarded([&] { m_highlight->DoneClick(); }); });

    StatusMemo = new QPlainTextEdit(this);
    StatusMemo->setObjectName(QStringLiteral("StatusMemo"));
    StatusMemo->setAccessibleName(QStringLiteral("Explanation"));
    StatusMemo->setReadOnly(true);
    StatusMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StatusMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StatusMemo->clear();
}

// The bottom rows and the memo laid out on the client area as it is now; the
// anchors then keep them in place when the window is enlarged.
void TPopupForm::layoutChildren()
{
    const int CW = width();
    const int CH = height();
    const int buttonTop = CH - 44;
    PopupStatus->setGeometry(0, CH - kStatusHeight, CW, kStatusHeight);
    SetAnchors(PopupStatus, TAnchors(akLeft) | akRight | akBottom);
    PreviousButton->setGeometry(6, buttonTop, kButtonWidth, kButtonHeight);
    SetAnchors(PreviousButton, TAnchors(akLeft) | akBottom);
    // Anchored to the bottom only: its centre keeps its share of the width.
    NextButton->setGeometry((CW - kButtonWidth) / 2, buttonTop, kButtonWidth, kButtonHeight);
    SetAnchors(NextButton, TAnchors(akBottom));
    DoneButton->setGeometry(CW - 64, buttonTop, kButtonWidth, kButtonHeight);
    SetAnchors(DoneButton, TAnchors(akRight) | akBottom);
    StatusMemo->setGeometry(6, buttonTop - 6 - m_memoHeight, CW - 12, m_memoHeight);
    SetAnchors(StatusMemo, akAll());
}

void TPopupForm::activationChanged(QEvent::Type type)
{
    // Tool windows may share their parent's activation in Qt; the rings show
    // whether this window itself is the active one.
    m_highlight->SetPopupActive(QApplication::activeWindow() == this, true);
    if (type == QEvent::WindowActivate && OnActivate)
        OnActivate(this);
    else if (type == QEvent::WindowDeactivate && OnDeactivate)
        OnDeactivate(this);
}

// On X the window manager frames a window after it is shown, and Qt learns
// the frame from a configure notice that need not move or resize the window:
// so the frame is looked at on each move, resize and activation, and for a
// short while after showing, until it has stayed the same.
void TPopupForm::frameMayHaveChanged()
{
    if (!StatusMemo || FrameMargins() == m_frame)
        return;
    m_frame = FrameMargins();
    fitToFrame();
    layoutChildren();
    place();
}

bool TPopupForm::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        Guarded([&] {
            frameMayHaveChanged();
            activationChanged(e->type());
        });
        break;
    case QEvent::Show:
        if (QWidget* active = QApplication::activeWindow(); active != this)
            m_activeBefore = active;
        Guarded([&] { frameMayHaveChanged(); });
        m_frameWatchTicks = 0;
        m_frameSteadyTicks = 0;
        m_frameWatch.start();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        Guarded([&] { frameMayHaveChanged(); });
        break;
    case QEvent::Hide:
        // A hidden window is no longer the active one, whether or not the
        // platform reports the deactivation.
        if (m_highlight->PopupActive())
            Guarded([&] { m_highlight->SetPopupActive(false, true); });
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void TPopupForm::closeEvent(QCloseEvent* e)
{
    // A window that opened on hover took the activation from the window the
    // user was working in (typing into another pop-up, say); closing it gives
    // the activation back there, not to whatever window the window manager
    // picks. One the user pinned was chosen, and is left as it is.
    const bool openedOnHover = !m_highlight->Pinned() || m_closeOnLeave;
    Guarded([&] { m_highlight->PopupClose(); });
    e->accept(); // hidden, not destroyed
    QWidget* back = m_activeBefore;
    if (openedOnHover && back && back != this && QApplication::activeWindow() == this) {
        QMetaObject::invokeMethod(
            back,
            [back] {
                if (back->isVisible() && !back->isMinimized())
                    back->activateWindow();
            },
            Qt::QueuedConnection);
    }
}

void TPopupForm::keyPressEvent(QKeyEvent* e)
{
    // Escape, which no control of the window takes for itself, closes it as
    // Done does.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        Guarded([&] { m_highlight->DoneClick(); });
        return;
    }
    QWidget::keyPressEvent(e);
}

void TPopupForm::leaveEvent(QEvent* e)
{
    // Leaving onto one of its own children is no leaving.
    Guarded([&] {
        const QRect outer = frameGeometry();
        const QPoint pointer = QCursor::pos() - outer.topLeft();
        if (m_closeOnLeave && !QRect(QPoint(0, 0), outer.size()).contains(pointer))
            close();
    });
    QWidget::leaveEvent(e);
}
