/*
 * Gives the help window its behaviour: showing it places it over the main window, Enter, Return
 * and Escape click Start, and Start hides the window and sends the first board image among the
 * main window client's children a WM_SHOWFIRSTHIGHLIGHT event.
 */
#include "THelpForm.h"

#include "ErrorDisplay.h"
#include "TBoardImage.h"
#include "TSetupSupporter.h"
#include "WindowPlacement.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>

THelpForm::THelpForm(QWidget* owner) : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint) {}

void THelpForm::StartButtonClick(QObject*)
{
    hide();
    QWidget* client = MainWindowClient(MainWindowOf(parentWidget()));
    if (!client)
        return;
    // Only the first TBoardImage in children() order gets the event; with none, or no client, the
    // window just stays hidden.
    for (QObject* child : client->children()) {
        if (dynamic_cast<TBoardImage*>(child)) {
            QEvent show(WM_SHOWFIRSTHIGHLIGHT);
            QCoreApplication::sendEvent(child, &show);
            return;
        }
    }
}

void THelpForm::keyPressEvent(QKeyEvent* e)
{
    // Start is both the default and the cancel button.
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Masking out the keypad modifier lets keypad Enter count; any other modifier falls
        // through to QWidget.
        if (StartButton && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            StartButton->click();
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(e);
}

void THelpForm::setVisible(bool visible)
{
    // Over the main window each time it is shown, below its menu bar.
    if (visible && !isVisible())
        Guarded([&] { PlaceOverMainWindow(this, MainWindowOf(parentWidget())); });
    QWidget::setVisible(visible);
}
