/*
 * Exposes a board highlight to screen readers as a button whose name, description and press action
 * come from the highlight, with press presenting it.
 */
#include "THighlightAccessible.h"

#include "ErrorDisplay.h"
#include "TBoardHighlight.h"

THighlightAccessible::THighlightAccessible(TBoardHighlight* highlight)
    : QAccessibleWidget(highlight, QAccessible::Button)
{
}

TBoardHighlight* THighlightAccessible::highlight() const
{
    return static_cast<TBoardHighlight*>(widget());
}

QString THighlightAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        // An accessible name set on the widget wins over the ring's plain title.
        if (!widget()->accessibleName().isEmpty())
            return widget()->accessibleName();
        return highlight()->PlainTitle();
    case QAccessible::Description:
        switch (highlight()->HighlightType()) {
        case htOptions:
            return QStringLiteral("Information");
        case htSettings:
            return QStringLiteral("Setting");
        case htCalibration:
            return QStringLiteral("Calibration");
        }
        // Any other highlight type gets an empty description.
        return QString();
    default:
        return QAccessibleWidget::text(t);
    }
}

QStringList THighlightAccessible::actionNames() const
{
    return {pressAction()};
}

void THighlightAccessible::doAction(const QString& actionName)
{
    // Press is the only action offered; any other name does nothing.
    if (actionName == pressAction())
        Guarded([&] { highlight()->Present(); });
}

QStringList THighlightAccessible::keyBindingsForAction(const QString&) const
{
    return {};
}
