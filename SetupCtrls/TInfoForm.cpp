#include "TInfoForm.h"

#include "ErrorDisplay.h"
#include "TSetupSupporter.h"
#include "WindowPlacement.h"

#include <QKeyEvent>
#include <QPushButton>

TInfoForm::TInfoForm(QWidget* owner) : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint) {}

void TInfoForm::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && CloseButton) {
        CloseButton->click();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TInfoForm::setVisible(bool visible)
{
    // Over the main window each time it is shown, below its menu bar.
    if (visible && !isVisible())
        Guarded([&] { PlaceOverMainWindow(this, MainWindowOf(parentWidget())); });
    QWidget::setVisible(visible);
}
