/*
 * Exposes a jumper glyph to screen readers as a check box whose checked state and description
 * follow Closed(), and whose toggle action clicks the glyph.
 */
#include "TJumperAccessible.h"

#include "ErrorDisplay.h"
#include "TTwoJumper.h"

TJumperAccessible::TJumperAccessible(TTwoJumper* jumper)
    : QAccessibleWidget(jumper, QAccessible::CheckBox)
{
}

TTwoJumper* TJumperAccessible::jumper() const
{
    return static_cast<TTwoJumper*>(widget());
}

QAccessible::State TJumperAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    // Read from the jumper at each query, so it always matches the current state.
    s.checked = jumper()->Closed();
    return s;
}

QString TJumperAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Description)
        return jumper()->Closed() ? QStringLiteral("Jumper fitted") : QStringLiteral("Jumper open");
    return QAccessibleWidget::text(t);
}

QStringList TJumperAccessible::actionNames() const
{
    // A disabled jumper offers no action, and doAction checks isEnabled again on its own.
    if (!widget()->isEnabled())
        return {};
    return {toggleAction()};
}

void TJumperAccessible::doAction(const QString& actionName)
{
    if (actionName == toggleAction() && widget()->isEnabled())
        Guarded([&] { jumper()->Click(); });
}

QStringList TJumperAccessible::keyBindingsForAction(const QString&) const
{
    return {};
}
