#include "TBoardImage.h"

#include "ErrorDisplay.h"
#include "FrameSync.h"
#include "TBoardHighlight.h"

#include <QMainWindow>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

namespace {

// The frame around a window as the platform knows it now. Qt's copy in the
// widget is refreshed only on some events; the window's own may be stale too
// until SyncPlaceWithServer has corrected it.
QMargins liveFrame(const QWidget* window)
{
    if (const QWindow* handle = window->windowHandle())
        return handle->frameMargins();
    return QMargins(window->geometry().left() - window->frameGeometry().left(),
                    window->geometry().top() - window->frameGeometry().top(),
                    window->frameGeometry().right() - window->geometry().right(),
                    window->frameGeometry().bottom() - window->geometry().bottom());
}

QSize outerSize(const QWidget* window)
{
    const QMargins frame = liveFrame(window);
    return window->size() + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
}

// The outer size of the control's parent. A form's client area stands for the
// form itself, whose outer size includes its frame, caption and menu bar.
QSize parentOuterSize(const QWidget* w)
{
    QWidget* parent = w->parentWidget();
    if (!parent)
        return w->size();
    if (auto* form = qobject_cast<QMainWindow*>(parent->parentWidget());
        form && form->centralWidget() == parent && form->isWindow())
        return outerSize(form);
    if (parent->isWindow())
        return outerSize(parent);
    return parent->size();
}

// How often and how long the image looks at its window after the window
// changed: a window manager may resize the window or change its frame some
// event-loop rounds later, in one step or several, without telling Qt more.
constexpr int kSettleInterval = 20; // ms
constexpr int kSettleTicks = 50;
constexpr int kSteadyTicks = 10;

// Restores a flag when the scope is left, also by an exception.
class FlagRestorer
{
public:
    explicit FlagRestorer(bool& flag) : m_flag(flag), m_saved(flag) {}
    ~FlagRestorer() { m_flag = m_saved; }
    FlagRestorer(const FlagRestorer&) = delete;
    FlagRestorer& operator=(const FlagRestorer&) = delete;

private:
    bool& m_flag;
    bool m_saved;
};

} // namespace

TBoardImage::TBoardImage(QWidget* owner) : QWidget(owner)
{
    m_picture.OnChange = [this] { pictureChanged(); };
    resize(105, 105);
    // Where the picture does not reach, the background erase shows the panel
    // colour, the button face.
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    m_settle.setInterval(kSettleInterval);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        const QPoint before = pos();
        bool corrected = false;
        Guarded([&] {
            // A window manager that framed the window anew without telling
            // it leaves Qt with the old frame; the correction arrives as an
            // event, and a later look centres on it.
            corrected = SyncPlaceWithServer(window());
            centreOnParent();
        });
        m_steadyTicks = pos() == before && !corrected ? m_steadyTicks + 1 : 0;
        if (m_steadyTicks >= kSteadyTicks || ++m_settleTicks >= kSettleTicks)
            m_settle.stop();
    });
    watchParent();
}

void TBoardImage::SetStretch(bool value)
{
    if (m_stretch == value)
        return;
    m_stretch = value;
    pictureChanged();
}

void TBoardImage::SetCenter(bool value)
{
    if (m_center == value)
        return;
    m_center = value;
    pictureChanged();
}

void TBoardImage::SetTransparent(bool value)
{
    if (m_transparent == value)
        return;
    m_transparent = value;
    pictureChanged();
}

void TBoardImage::SetScale(bool value)
{
    if (m_scale == value)
        return;
    m_scale = value;
    pictureChanged();
}

void TBoardImage::SetAutoSize(bool value)
{
    if (m_autoSize == value)
        return;
    m_autoSize = value;
    // Switched on, the image takes the size it asks for.
    if (m_autoSize)
        resize(AutoSizeQuery(size()));
    updateGeometry();
}

QRect TBoardImage::PictureRect() const
{
    const int pw = m_picture.Width();
    const int ph = m_picture.Height();
    if (m_stretch)
        return QRect(0, 0, width(), height());
    if (m_center)
        return QRect((width() - pw) / 2, (height() - ph) / 2, pw, ph);
    return QRect(0, 0, pw, ph);
}

QSize TBoardImage::AutoSizeQuery(QSize proposed, TAlign align) const
{
    QSize answer = proposed;
    if (align == alNone || align == alLeft || align == alRight)
        answer.setWidth(m_picture.Width());
    if (align == alNone || align == alTop || align == alBottom)
        answer.setHeight(m_picture.Height());
    return answer;
}

QSize TBoardImage::sizeHint() const
{
    return m_autoSize ? AutoSizeQuery(size()) : QWidget::sizeHint();
}

void TBoardImage::pictureChanged()
{
    const int pw = m_picture.Width();
    const int ph = m_picture.Height();
    if (pw > 0 && ph > 0) {
        m_aspectRatio = double(ph) / double(pw);
        if (m_autoSize)
            setGeometry(x(), y(), pw, ph);
    }
    m_scaled = QImage();
    if (m_picture.HasGraphic()) {
        m_picture.SetTransparent(m_transparent);
        m_opaque = !m_picture.Transparent() && (m_stretch || (pw >= width() && ph >= height()));
    } else {
        m_opaque = false;
    }
    // An opaque image covers its whole area, so Qt need not erase beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent, m_opaque);
    // A graphic that reports a change while it is drawn must not start a
    // repaint loop.
    if (!m_painting)
        update();
}

// The image centres itself when it paints, but an image that a shrinking
// parent leaves wholly outside its area (a window restored from maximised on
// a wide screen) is never painted there and would never come back. And a
// window whose frame changes (maximised, restored, framed late) is neither
// resized nor repainted inside. So the image also centres itself whenever its
// parent or its window changes size, place or state, and for a short while
// after, until its place has stayed the same.
void TBoardImage::watchParent()
{
    QWidget* top = parentWidget() ? parentWidget()->window() : nullptr;
    if (m_watchedParent == parentWidget() && m_watchedWindow == top)
        return;
    if (m_watchedParent)
        m_watchedParent->removeEventFilter(this);
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedParent = parentWidget();
    m_watchedWindow = top;
    if (m_watchedParent)
        m_watchedParent->installEventFilter(this);
    if (m_watchedWindow && m_watchedWindow != m_watchedParent)
        m_watchedWindow->installEventFilter(this);
}

bool TBoardImage::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != m_watchedParent && watched != m_watchedWindow)
        return QWidget::eventFilter(watched, e);
    // Before the first paint the image still stands where it was laid out,
    // which that paint records as its origin. A window shown and then
    // resized or maximised before that paint (a loaded machine, a window
    // manager that maximises at once) records it here instead, so that the
    // first frame at the new size already has the picture centred.
    if (!m_originRecorded && window()->isVisible() &&
        (e->type() == QEvent::Resize || e->type() == QEvent::WindowStateChange))
        recordOrigin();
    if (m_originRecorded) {
        switch (e->type()) {
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::WindowStateChange:
            Guarded([&] { centreOnParent(); });
            m_settleTicks = 0;
            m_steadyTicks = 0;
            m_settle.start();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void TBoardImage::recordOrigin()
{
    m_originLeft = x();
    m_originTop = y();
    m_originRecorded = true;
}

void TBoardImage::centreOnParent()
{
    if (!m_centerOnForm || !parentWidget())
        return;
    const QSize outer = parentOuterSize(this);
    const QPoint pos((outer.width() - width()) / 2, (outer.height() - height()) / 2);
    if (pos == this->pos())
        return;
    move(pos);
    // Moved in the middle of its own paint, the image and its highlights are
    // drawn at their old place and Qt keeps stale pixels at the new one; paint
    // them again there once this paint is over.
    QMetaObject::invokeMethod(
        this, [this] { update(); }, Qt::QueuedConnection);
}

const QImage& TBoardImage::scaledPicture(const QSize& size)
{
    if (m_scaled.isNull() || m_scaled.size() != size)
        m_scaled = m_picture.Image().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return m_scaled;
}

void TBoardImage::drawPicture(QPainter& painter, const QRect& clip)
{
    if (!m_picture.HasGraphic())
        return;
    const QRect target = PictureRect();
    const QRect part = clip.intersected(target);
    if (part.isEmpty())
        return;
    const QImage& img = scaledPicture(target.size());
    painter.drawImage(part.topLeft(), img, part.translated(-target.topLeft()));
}

void TBoardImage::PaintPicture(QPainter& painter, const QRect& rect)
{
    painter.fillRect(rect, palette().color(backgroundRole()));
    drawPicture(painter, rect);
}

void TBoardImage::paintEvent(QPaintEvent* e)
{
    Guarded([&] {
        if (!m_originRecorded)
            recordOrigin();
        centreOnParent();

        // Only the picture is painted; the panel colour around it comes from
        // the background erase.
        FlagRestorer restore(m_painting);
        m_painting = true;
        QPainter p(this);
        drawPicture(p, e->rect());
    });
}

bool TBoardImage::event(QEvent* e)
{
    if (e->type() == WM_SHOWFIRSTHIGHLIGHT) {
        Guarded([&] {
            if (m_first)
                m_first->Present();
        });
        return true;
    }
    if (e->type() == QEvent::ParentChange)
        watchParent();
    return QWidget::event(e);
}
