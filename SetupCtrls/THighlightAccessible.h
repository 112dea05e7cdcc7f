#pragma once

#include <QAccessibleWidget>

class TBoardHighlight;

// What a screen reader finds of a highlight: a button named with the ring's
// title, described by its kind, whose press opens its pop-up window pinned
// and focused, as pointing at the ring and clicking it does.
class THighlightAccessible : public QAccessibleWidget
{
public:
    explicit THighlightAccessible(TBoardHighlight* highlight);

    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    TBoardHighlight* highlight() const;
};
