#include "Accessibility.h"

#include "TBoardHighlight.h"
#include "THighlightAccessible.h"
#include "TJumperAccessible.h"
#include "TPanelAccessible.h"
#include "TRadioPanel.h"
#include "TTwoJumper.h"
#include "TUpDown.h"
#include "TUpDownAccessible.h"

#include <QAccessible>

namespace {

// The components have no meta-object of their own: Qt asks with the name of
// the nearest class that has one, so they are told by their C++ type.
QAccessibleInterface* componentInterface(const QString& className, QObject* object)
{
    if (auto* h = dynamic_cast<TBoardHighlight*>(object))
        return new THighlightAccessible(h);
    if (auto* j = dynamic_cast<TTwoJumper*>(object))
        return new TJumperAccessible(j);
    if (auto* u = dynamic_cast<TUpDown*>(object))
        return new TUpDownAccessible(u);
    if (auto* p = dynamic_cast<TRadioPanel*>(object))
        return new TPanelAccessible(p);
    // The pop-ups and the supporter's windows are plain widgets made windows:
    // each is a window of its own, named with its caption, not a filler.
    auto* w = qobject_cast<QWidget*>(object);
    if (w && w->isWindow() && className == QLatin1String("QWidget"))
        return new QAccessibleWidget(w, QAccessible::Window);
    return nullptr;
}

} // namespace

void InstallAccessibleComponents()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(&componentInterface);
}
