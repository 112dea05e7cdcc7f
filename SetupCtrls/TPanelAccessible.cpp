/*
 * Gives an option panel's accessible children in a reading order rebuilt from its child widgets on
 * every query. childCount, child and indexOfChild each rebuild it, so their indexes agree only
 * while the panel's children stay the same between calls.
 */
#include "TPanelAccessible.h"

#include "TRadioPanel.h"
#include "TTwoJumper.h"

#include <QLabel>
#include <algorithm>

namespace {

// The glyph has no meta-object of its own: told by its C++ type.
TTwoJumper* asJumper(QWidget* w)
{
    return dynamic_cast<TTwoJumper*>(w);
}

} // namespace

TPanelAccessible::TPanelAccessible(TRadioPanel* panel) : QAccessibleWidget(panel) {}

QList<QWidget*> TPanelAccessible::readingOrder() const
{
    // Direct child widgets that are not windows, in children() order.
    QList<QWidget*> kids;
    for (QObject* o : widget()->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow())
            kids.append(w);

    QList<TTwoJumper*> jumpers;
    QStringList jumperNames;
    for (QWidget* w : kids)
        if (TTwoJumper* j = asJumper(w)) {
            jumpers.append(j);
            jumperNames.append(j->accessibleName());
        }
    // Stable sort keeps children() order among jumpers at the same x.
    std::stable_sort(jumpers.begin(), jumpers.end(),
                     [](const TTwoJumper* a, const TTwoJumper* b) { return a->x() < b->x(); });

    QList<QWidget*> order;
    QList<QLabel*> fieldLabels;
    bool jumpersPlaced = false;
    for (QWidget* w : kids) {
        if (asJumper(w)) {
            // Every jumper goes in, sorted, at the slot of the first one met; later jumpers add
            // nothing.
            if (!jumpersPlaced)
                for (TTwoJumper* j : jumpers)
                    order.append(j);
            jumpersPlaced = true;
            continue;
        }
        auto* label = qobject_cast<QLabel*>(w);
        // A label whose text equals any jumper's accessible name is dropped.
        if (label && !label->text().isEmpty() && jumperNames.contains(label->text()))
            continue;
        // Labels whose buddy is outside this panel stay ordinary items.
        if (label && label->buddy() && label->buddy()->parentWidget() == widget()) {
            fieldLabels.append(label);
            continue;
        }
        order.append(w);
    }
    for (QLabel* label : fieldLabels) {
        const qsizetype at = order.indexOf(label->buddy());
        // E.g. order [A, Edit, B] and label L with buddy Edit gives [A, L, Edit, B]; a buddy not
        // in the order puts the label at the end.
        order.insert(at < 0 ? order.size() : at, label);
    }
    return order;
}

QAccessible::State TPanelAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    // Focusable is set only while the panel holds the focus.
    if (widget()->hasFocus())
        s.focusable = true;
    return s;
}

int TPanelAccessible::childCount() const
{
    return int(readingOrder().size());
}

QAccessibleInterface* TPanelAccessible::child(int index) const
{
    const QList<QWidget*> order = readingOrder();
    if (index < 0 || index >= order.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(order.at(index));
}

int TPanelAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child || !child->object())
        return -1;
    // A child whose object is not a widget in the order gives -1.
    return int(readingOrder().indexOf(qobject_cast<QWidget*>(child->object())));
}
