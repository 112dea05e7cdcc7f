#pragma once

#include <QAccessibleWidget>

class TTwoJumper;

// What a screen reader finds of a jumper glyph: a check box named with the
// jumper's position (given by the host as the glyph's accessible name),
// checked while the jumper is fitted; toggling it clicks the glyph.
class TJumperAccessible : public QAccessibleWidget
{
public:
    explicit TJumperAccessible(TTwoJumper* jumper);

    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    TTwoJumper* jumper() const;
};
