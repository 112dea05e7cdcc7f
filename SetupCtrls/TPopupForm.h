#pragma once

#include <QEvent>
#include <QList>
#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <QWidget>
#include <functional>

class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class TBoardHighlight;
class TRadioPanel;

// The small stay-on-top tool window a highlight opens: the highlight's
// option panel at the top left, a read-only memo with the panel's text, the
// buttons "Previous", "Next" and "Done", and an empty status strip. Closing
// hides it; the highlight shows it again on its next entry.
class TPopupForm : public QWidget
{
public:
    using TNotifyEvent = std::function<void(QObject* sender)>;

    // Smallest outer size of the window.
    static constexpr int MinOuterWidth = 194;
    static constexpr int MinOuterHeight = 122;

    explicit TPopupForm(TBoardHighlight* owner);

    TBoardHighlight* Highlight() const { return m_highlight; }

    bool CloseOnLeave() const { return m_closeOnLeave; }
    void SetCloseOnLeave(bool value) { m_closeOnLeave = value; }

    // The window's tag, a number identifying what it shows; for a pop-up the
    // ordinal of its highlight's type. Windows without one read 0.
    static int Tag(const QWidget* window);
    void SetTag(int value);

    // Takes in the highlight's panel (if any), sizes and places the window
    // and creates its children. Runs once, right after construction.
    void Build(TRadioPanel* panel);

    // A hidden window shown again stands where it was, unless the board image
    // has moved on the screen since: then it is placed anew next to it.
    void FollowBoardImage();

    // Gives the focus to the first control a user would work with, unless a
    // control of the window has it already: the panel's first enabled control
    // in tab order (the base address edit, say), else the panel itself;
    // without a panel the Done button.
    void FocusFirstControl();

    // The frame the platform draws around the client area, as far as it is
    // known for this window.
    QMargins FrameMargins() const;

    // Where a window with outer rectangle `outer` goes so that it stays in
    // the screen area `area`: moved to the area's left or top edge when it
    // starts before it, moved back to end at its right or bottom edge when it
    // reaches past it.
    static QPoint KeepOnScreen(const QRect& outer, const QRect& area);
    // Of the screens' available areas, the one of the screen that `rect` is
    // on: the area holding its centre, else the one it overlaps most, else
    // the first; an empty rectangle when there are none.
    static QRect ScreenAreaOf(const QRect& rect, const QList<QRect>& areas);
    // Where a pop-up of outer size `outer` goes: `offset` from the top left
    // corner of the board image, whose rectangle on the screen is `board`,
    // and kept on the screen the board image is on.
    static QPoint PlaceNextTo(const QRect& board, QPoint offset, QSize outer,
                              const QList<QRect>& areas);

    QStatusBar* PopupStatus = nullptr;
    QPushButton* PreviousButton = nullptr;
    QPushButton* NextButton = nullptr;
    QPushButton* DoneButton = nullptr;
    QPlainTextEdit* StatusMemo = nullptr;

    // Taken from the panel; called when the window is activated or
    // deactivated.
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void createChildren();
    void layoutChildren();
    void fitToFrame();
    void frameMayHaveChanged();
    void place();
    void activationChanged(QEvent::Type type);

    TBoardHighlight* m_highlight;
    bool m_closeOnLeave = false;
    int m_memoHeight = 0;
    // The size the window is built for: with a panel a client size, without
    // one an outer size; the frame turns either into the other.
    QSize m_builtSize;
    bool m_builtSizeIsOuter = false;
    // The frame the sizes and the place were last worked out with, and the
    // watch for the frame of a window shown before it was framed.
    QMargins m_frame;
    QTimer m_frameWatch;
    int m_frameWatchTicks = 0;
    int m_frameSteadyTicks = 0;
    // The window's offset from the board image's top left corner, and where
    // the board image was on the screen when the window was last placed.
    QPoint m_offset;
    QPoint m_placedAtBoard;
    // The window that was active when this one was shown; it gets the
    // activation back when a window opened by hovering closes.
    QPointer<QWidget> m_activeBefore;
    TRadioPanel* m_panel = nullptr;
};
