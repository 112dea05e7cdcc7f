#include "Application.h"
#include "Fonts.h"
#include "PortRecorder.h"
#include "SetupCtrls.h"
#include "template.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QTest>

// Run at the screen scale QT_SCALE_FACTOR gives (CTest runs it at 1 and 2):
// every caption of the setup window, its pop-ups and the supporter's windows
// must be drawn in a face that scales, at full size, and fit its control.
class TestScaling : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void textIsDrawnAtTheScreensScale();
    void everyCaptionReadsAndFits();

private:
    QList<TBoardHighlight*> highlights() const
    {
        return {m_form->BaseHighlight, m_form->ClockHighlight, m_form->COMHighlight,
                m_form->DFHighlight, m_form->COMBaseHighlight};
    }

    std::unique_ptr<PortRecorder> m_ports;
    std::unique_ptr<TMainForm> m_form;
};

namespace {

// Rows of the image the text's ink covers, in device pixels.
int inkHeight(const QFont& font, qreal dpr)
{
    QImage img(QSize(200, 100) * dpr, QImage::Format_RGB32);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QPointF(10, 60), QStringLiteral("A4 DF X8 Done"));
    p.end();
    int top = -1, bottom = -1;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qGray(row[x]) < 128) {
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
    }
    return top < 0 ? 0 : bottom - top + 1;
}

QString plain(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// Why a control's caption does not read or fit; empty when it does, or when
// the control has none (`hasCaption` false).
QString checkCaption(QWidget* w, qreal dpr, bool& hasCaption)
{
    hasCaption = false;
    QString text;
    QSizeF room;
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText)
            return {};
        hasCaption = true;
        text = label->text();
        const QRectF need = QFontMetricsF(w->font()).boundingRect(
            QRectF(label->contentsRect()),
            int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0), text);
        room = label->contentsRect().size();
        if (need.width() > room.width() + 0.5 || need.height() > room.height() + 0.5)
            return QStringLiteral("needs %1 x %2").arg(need.width()).arg(need.height());
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        text = plain(button->text());
        if (text.isEmpty())
            return {};
        room = QSizeF(button->width() - 4, button->height());
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        QString widest;
        for (int i = 0; i < combo->count(); ++i)
            if (QFontMetricsF(w->font()).horizontalAdvance(combo->itemText(i)) >
                QFontMetricsF(w->font()).horizontalAdvance(widest))
                widest = combo->itemText(i);
        text = widest;
        room = QSizeF(combo->width() - 20, combo->height());
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        text = edit->text();
        room = QSizeF(edit->width() - 6, edit->height());
    } else {
        return {};
    }
    hasCaption = true;
    const QFontInfo info(w->font());
    if (dpr != 1.0 && !QFontDatabase::isSmoothlyScalable(info.family(), info.styleName()))
        return QStringLiteral("drawn in \"%1\", which does not scale").arg(info.family());
    const QFontMetricsF fm(w->font());
    if (fm.horizontalAdvance(text) > room.width() + 0.5 || fm.height() > room.height() + 0.5)
        return QStringLiteral("\"%1\" needs %2 x %3 of %4 x %5")
            .arg(text)
            .arg(fm.horizontalAdvance(text))
            .arg(fm.height())
            .arg(room.width())
            .arg(room.height());
    return {};
}

} // namespace

void TestScaling::initTestCase()
{
    RegisterDesignFonts();
    m_ports = std::make_unique<PortRecorder>(0);
    m_form = std::make_unique<TMainForm>();
    m_form->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // The supporter's start routine builds the help and support windows.
    bool done = false;
    m_form->SetSup->IdleStart(TApplication::Instance(), done);
    QVERIFY(m_form->SetSup->HelpForm && m_form->SetSup->TechForm);
    for (TBoardHighlight* h : highlights())
        h->ShowPopup();
}

void TestScaling::cleanupTestCase()
{
    m_form.reset();
    m_ports.reset();
}

// At 2x a bitmap face comes out at its 1x pixel size, half as tall as the
// layout asks: the text of the setup window must be drawn twice as tall in
// device pixels as at 1x.
void TestScaling::textIsDrawnAtTheScreensScale()
{
    const qreal dpr = m_form->devicePixelRatioF();
    QCOMPARE(dpr, qreal(qEnvironmentVariableIntValue("QT_SCALE_FACTOR") ?: 1));
    const int atOne = inkHeight(m_form->font(), 1.0);
    QVERIFY(atOne >= 7);
    const int atScale = inkHeight(m_form->font(), dpr);
    QVERIFY2(atScale >= 0.85 * dpr * atOne,
             qPrintable(QStringLiteral("%1 rows of ink at %2x, %3 at 1x in \"%4\"")
                            .arg(atScale)
                            .arg(dpr)
                            .arg(atOne)
                            .arg(QFontInfo(m_form->font()).family())));
}

// Every label, button, list and edit: a face that scales where the screen is
// not at 1x, and its caption inside the control.
void TestScaling::everyCaptionReadsAndFits()
{
    const qreal dpr = m_form->devicePixelRatioF();
    QList<QWidget*> windows = {m_form.get(), m_form->SetSup->HelpForm, m_form->SetSup->TechForm};
    for (TBoardHighlight* h : highlights())
        windows.append(h->Popup());
    QStringList faults;
    int checked = 0;
    for (QWidget* window : windows) {
        QList<QWidget*> all = window->findChildren<QWidget*>();
        for (QWidget* w : all) {
            if (w->window() != window)
                continue;
            bool hasCaption = false;
            const QString why = checkCaption(w, dpr, hasCaption);
            if (!why.isEmpty())
                faults << QStringLiteral("%1 in \"%2\": %3")
                              .arg(w->objectName().isEmpty()
                                       ? QString::fromLatin1(w->metaObject()->className())
                                       : w->objectName(),
                                   window->windowTitle(), why);
            checked += hasCaption ? 1 : 0;
        }
    }
    QVERIFY(checked > 50);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    TestScaling t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_scaling.moc"
