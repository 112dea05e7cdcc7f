// Names for screen readers: each field the name its labels give it, and each
// jumper glyph the position printed above it on the card, which the label
// standing over it in its panel shows.
#include "template.h"

#include "SetupCtrls.h"
#include "TUpDown.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

void nameJumpersFromLabels(QWidget* panel)
{
    QList<QLabel*> labels;
    QList<TTwoJumper*> jumpers;
    for (QObject* child : panel->children()) {
        if (auto* label = qobject_cast<QLabel*>(child))
            labels.append(label);
        // The glyph has no meta-object of its own: told by its C++ type.
        else if (auto* jumper = dynamic_cast<TTwoJumper*>(child))
            jumpers.append(jumper);
    }
    for (TTwoJumper* jumper : jumpers) {
        const QLabel* over = nullptr;
        for (const QLabel* label : labels)
            if (label->x() == jumper->x() && label->y() < jumper->y() &&
                (!over || label->y() > over->y()))
                over = label;
        if (over)
            jumper->setAccessibleName(over->text());
    }
}

// A list that shows no label of its own gets one a screen reader reads as
// its name: the label has no text on screen and no size, it stands where the
// list begins and is the list's buddy.
void labelList(QComboBox* combo, const QString& name)
{
    auto* label = new QLabel(combo->parentWidget());
    label->setObjectName(combo->objectName() + QStringLiteral("Name"));
    label->setAccessibleName(name);
    label->setGeometry(combo->x(), combo->y(), 0, 0);
    label->setBuddy(combo);
    combo->setAccessibleName(name);
}

} // namespace

void TMainForm::nameControls()
{
    BaseEdit->setAccessibleName(QStringLiteral("Control base address"));
    // On Linux Qt names a drop-down list by its current item and leaves its
    // name to the label that it is the buddy of.
    labelList(ClockCombo, QStringLiteral("Baud clock rate"));
    labelList(DFCombo, QStringLiteral("Port disable"));
    const std::pair<QLineEdit*, TUpDown*> ports[] = {
        {BaseEditA, BaseUDA}, {BaseEditB, BaseUDB}, {BaseEditC, BaseUDC}, {BaseEditD, BaseUDD}};
    const QString letters = QStringLiteral("ABCD");
    for (int i = 0; i < 4; ++i) {
        const QString name = QStringLiteral("Port %1 base address").arg(letters[i]);
        ports[i].first->setAccessibleName(name);
        ports[i].second->setAccessibleName(name + QStringLiteral(", up-down"));
    }
    IRQCombo->setAccessibleName(QStringLiteral("IRQ for all ports"));
    Label19->setAccessibleName(QStringLiteral("IRQ for all ports"));
    Label19->setBuddy(IRQCombo);
    // The "Actual:" note under the address field describes the field: a
    // screen reader reads it with the field. The change handler, connected
    // before this, has updated the note by then.
    connect(BaseEdit, &QLineEdit::textChanged, this,
            [this] { BaseEdit->setAccessibleDescription(BaseLabelFeedback->text()); });
    BaseEdit->setAccessibleDescription(BaseLabelFeedback->text());
    for (QWidget* panel : {static_cast<QWidget*>(BasePanel), static_cast<QWidget*>(ClockPanel),
                           static_cast<QWidget*>(DFPanel)})
        nameJumpersFromLabels(panel);
}
