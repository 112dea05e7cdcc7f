#pragma once

#include <QAccessibleWidget>
#include <QList>

class TRadioPanel;

// What a screen reader finds of an option panel: its controls in reading
// order. The jumper glyphs come left to right as they stand on the card (A4
// to A9, then DF and X8), where the first of them was; a label that shows a
// jumper's position is left out, the jumper already carries that name; a
// label that names a field comes just before that field. The widgets keep
// their own order, which is the panel's stacking order. A panel without
// controls takes the focus in its pop-up and then counts as focusable.
class TPanelAccessible : public QAccessibleWidget
{
public:
    explicit TPanelAccessible(TRadioPanel* panel);

    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    QList<QWidget*> readingOrder() const;
};
