#pragma once

#include <QAccessibleWidget>

class TUpDown;

// What a screen reader finds of an up-down control: a spin button named by
// its host, with its position as value and the two arrows as the actions
// "increase" and "decrease" (each one step, as a click on the arrow).
class TUpDownAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit TUpDownAccessible(TUpDown* upDown);

    void* interface_cast(QAccessible::InterfaceType t) override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    TUpDown* upDown() const;
};
