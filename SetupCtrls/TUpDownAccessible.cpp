/*
 * Presents a TUpDown to assistive tools as a spin box: actions step it up or down, and the value
 * interface reads and sets its position and reports its bounds and increment.
 */
#include "TUpDownAccessible.h"

#include "ErrorDisplay.h"
#include "TUpDown.h"

TUpDownAccessible::TUpDownAccessible(TUpDown* upDown)
    : QAccessibleWidget(upDown, QAccessible::SpinBox)
{
}

TUpDown* TUpDownAccessible::upDown() const
{
    // The cast holds because the constructor hands its TUpDown to QAccessibleWidget as the widget.
    return static_cast<TUpDown*>(widget());
}

void* TUpDownAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QStringList TUpDownAccessible::actionNames() const
{
    if (!widget()->isEnabled())
        return {};
    return {increaseAction(), decreaseAction()};
}

void TUpDownAccessible::doAction(const QString& actionName)
{
    // Checked again since a client may call an action it named while the control was still
    // enabled.
    if (!widget()->isEnabled())
        return;
    if (actionName == increaseAction())
        Guarded([&] { upDown()->StepUp(); });
    else if (actionName == decreaseAction())
        Guarded([&] { upDown()->StepDown(); });
}

QStringList TUpDownAccessible::keyBindingsForAction(const QString& actionName) const
{
    if (actionName == increaseAction())
        return {QStringLiteral("Up")};
    if (actionName == decreaseAction())
        return {QStringLiteral("Down")};
    return {};
}

QVariant TUpDownAccessible::currentValue() const
{
    return int(upDown()->Position());
}

void TUpDownAccessible::setCurrentValue(const QVariant& value)
{
    Guarded([&] { upDown()->SetPosition(std::int16_t(value.toInt())); });
}

QVariant TUpDownAccessible::maximumValue() const
{
    return int(upDown()->Max());
}

QVariant TUpDownAccessible::minimumValue() const
{
    return int(upDown()->Min());
}

QVariant TUpDownAccessible::minimumStepSize() const
{
    return upDown()->Increment();
}
