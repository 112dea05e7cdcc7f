#include "Application.h"
#include "PortRecorder.h"
#include "SetupCtrls.h"
#include "template.h"

#include "TUpDown.h"
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using JumperMember = TTwoJumper* TMainForm::*;
using RingMember = TBoardHighlight* TMainForm::*;
using PanelMember = TRadioPanel* TMainForm::*;
Q_DECLARE_METATYPE(JumperMember)
Q_DECLARE_METATYPE(RingMember)
Q_DECLARE_METATYPE(PanelMember)

// What a screen reader is given of the setup window's own components: the
// rings as buttons that open their pop-ups, the jumper glyphs as check boxes
// named with their positions, the fields by name, the pop-ups as windows.
class TestAccessibility : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void ringIsAButtonThatOpensItsPopup_data();
    void ringIsAButtonThatOpensItsPopup();
    void jumperIsACheckBoxNamedWithItsPosition_data();
    void jumperIsACheckBoxNamedWithItsPosition();
    void togglingAJumperClicksIt();
    void panelReadsJumpersInOrderWithoutRepeatingLabels_data();
    void panelReadsJumpersInOrderWithoutRepeatingLabels();
    void focusInAnOpenedPopupIsNamed_data();
    void focusInAnOpenedPopupIsNamed();
    void fieldsAreNamed_data();
    void fieldsAreNamed();
    void upDownIsASpinButtonWithItsArrowsAsActions();
    void actualAddressDescribesTheAddressField();

private:
    std::unique_ptr<PortRecorder> m_ports;
    std::unique_ptr<TMainForm> m_form;
};

void TestAccessibility::init()
{
    m_ports = std::make_unique<PortRecorder>(0);
    m_form = std::make_unique<TMainForm>();
    if (TApplication* app = TApplication::Instance())
        app->SetOnIdle(nullptr);
    m_form->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestAccessibility::cleanup()
{
    m_form.reset();
    m_ports.reset();
}

// A ring without a name or an action is one of 35 unknown objects to a
// screen reader; its press must do what pointing and clicking does.
void TestAccessibility::ringIsAButtonThatOpensItsPopup_data()
{
    QTest::addColumn<RingMember>("ring");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::newRow("Control Base Address") << &TMainForm::BaseHighlight << "Control Base Address"
                                          << "Setting";
    QTest::newRow("Serial Connector #1") << &TMainForm::COMHighlight << "Serial Connector #1"
                                         << "Information";
    QTest::newRow("Port Resources") << &TMainForm::COMBaseHighlight << "Port Resources"
                                    << "Setting";
}

void TestAccessibility::ringIsAButtonThatOpensItsPopup()
{
    QFETCH(RingMember, ring);
    QFETCH(QString, name);
    QFETCH(QString, kind);
    TBoardHighlight* h = m_form.get()->*ring;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(h);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Button);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Description), kind);
    QAccessibleActionInterface* actions = iface->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});

    actions->doAction(QAccessibleActionInterface::pressAction());
    TPopupForm* popup = h->Popup();
    QVERIFY(popup && popup->isVisible());
    QVERIFY(h->Pinned());
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(popup);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), name);
}

// Each glyph is named with the position the label over it shows, and is
// checked exactly while fitted; its mirrors on the other panels too.
void TestAccessibility::jumperIsACheckBoxNamedWithItsPosition_data()
{
    QTest::addColumn<JumperMember>("jumper");
    QTest::addColumn<QString>("name");
    QTest::newRow("A4") << &TMainForm::BaseJumper4A << "A4";
    QTest::newRow("A7") << &TMainForm::BaseJumper7A << "A7";
    QTest::newRow("A9") << &TMainForm::BaseJumper9A << "A9";
    QTest::newRow("DF on the address panel") << &TMainForm::DFJumperB << "DF";
    QTest::newRow("X8 on the address panel") << &TMainForm::ClockJumperC << "X8";
    QTest::newRow("X8") << &TMainForm::ClockJumperA << "X8";
    QTest::newRow("A9 on the clock panel") << &TMainForm::BaseJumper9C << "A9";
    QTest::newRow("DF") << &TMainForm::DFJumperA << "DF";
    QTest::newRow("A8 on the port-disable panel") << &TMainForm::BaseJumper8B << "A8";
}

void TestAccessibility::jumperIsACheckBoxNamedWithItsPosition()
{
    QFETCH(JumperMember, jumper);
    QFETCH(QString, name);
    TTwoJumper* j = m_form.get()->*jumper;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(j);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::CheckBox);
    QCOMPARE(iface->text(QAccessible::Name), name);
    for (bool closed : {true, false}) {
        j->SetClosed(closed);
        QVERIFY(iface->state().checkable);
        QCOMPARE(bool(iface->state().checked), closed);
        QCOMPARE(iface->text(QAccessible::Description),
                 closed ? QStringLiteral("Jumper fitted") : QStringLiteral("Jumper open"));
    }
    // A disabled mirror offers no toggle.
    QCOMPARE(iface->actionInterface()->actionNames().isEmpty(), !j->isEnabled());
}

// Toggling a glyph's check box is a click on it: fitting A8 makes 300 into
// 200, and a disabled mirror cannot be toggled.
void TestAccessibility::togglingAJumperClicksIt()
{
    QCOMPARE(m_form->BaseEdit->text(), QStringLiteral("300"));
    QAccessibleInterface* a8 = QAccessible::queryAccessibleInterface(m_form->BaseJumper8A);
    a8->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(a8->state().checked);
    QCOMPARE(m_form->BaseEdit->text(), QStringLiteral("200"));
    QAccessibleInterface* mirror = QAccessible::queryAccessibleInterface(m_form->BaseJumper8B);
    QVERIFY(mirror->state().checked);
    mirror->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(mirror->state().checked);
    QCOMPARE(m_form->BaseEdit->text(), QStringLiteral("200"));
}

// A screen reader goes through a panel's children in their order: the
// jumpers must come as they stand on the card, A4 to A9 and then DF and X8,
// each once, not beside a label that says its name again. Every child must
// be found back at its index.
void TestAccessibility::panelReadsJumpersInOrderWithoutRepeatingLabels_data()
{
    QTest::addColumn<PanelMember>("panel");
    QTest::addColumn<QStringList>("jumpers");
    QTest::newRow("Control Base Address")
        << &TMainForm::BasePanel << QStringList{"A4", "A5", "A6", "A7", "A8", "A9", "DF", "X8"};
    QTest::newRow("Baud Clock Rate") << &TMainForm::ClockPanel << QStringList{"A9", "DF", "X8"};
    QTest::newRow("Port Disable") << &TMainForm::DFPanel << QStringList{"A8", "A9", "DF", "X8"};
}

void TestAccessibility::panelReadsJumpersInOrderWithoutRepeatingLabels()
{
    QFETCH(PanelMember, panel);
    QFETCH(QStringList, jumpers);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(m_form.get()->*panel);
    QVERIFY(iface);
    QStringList read;
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        QVERIFY(child);
        QCOMPARE(iface->indexOfChild(child), i);
        QCOMPARE(child->parent(), iface);
        const QString name = child->text(QAccessible::Name);
        if (child->role() == QAccessible::CheckBox)
            read << name;
        else
            QVERIFY2(!(child->role() == QAccessible::StaticText && jumpers.contains(name)),
                     qPrintable(QStringLiteral("a label repeats %1").arg(name)));
    }
    QCOMPARE(read, jumpers);
}

// Whatever has the focus when a pop-up opens is what a screen reader says
// first: it must have a name and say it can hold the focus, also in a pop-up
// without controls.
void TestAccessibility::focusInAnOpenedPopupIsNamed_data()
{
    QTest::addColumn<RingMember>("ring");
    QTest::newRow("Control Base Address") << &TMainForm::BaseHighlight;
    QTest::newRow("Baud Clock Rate") << &TMainForm::ClockHighlight;
    QTest::newRow("Serial Connector #1") << &TMainForm::COMHighlight;
    QTest::newRow("Port Disable") << &TMainForm::DFHighlight;
    QTest::newRow("Port Resources") << &TMainForm::COMBaseHighlight;
}

void TestAccessibility::focusInAnOpenedPopupIsNamed()
{
    QFETCH(RingMember, ring);
    TBoardHighlight* h = m_form.get()->*ring;
    QAccessible::queryAccessibleInterface(h)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    TPopupForm* popup = h->Popup();
    QVERIFY(popup);
    QTRY_VERIFY(popup->isActiveWindow());
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus && popup->isAncestorOf(focus));
    QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(focus);
    QVERIFY2(!focused->text(QAccessible::Name).isEmpty(),
             qPrintable(QStringLiteral("%1 has the focus without a name")
                            .arg(QString::fromLatin1(focus->metaObject()->className()))));
    QVERIFY(focused->state().focused);
    QVERIFY(focused->state().focusable);
}

void TestAccessibility::fieldsAreNamed_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("name");
    QTest::newRow("BaseEdit") << "BaseEdit"
                              << "Control base address";
    QTest::newRow("BaseEditA") << "BaseEditA"
                               << "Port A base address";
    QTest::newRow("BaseEditD") << "BaseEditD"
                               << "Port D base address";
    QTest::newRow("IRQCombo") << "IRQCombo"
                              << "IRQ for all ports";
    QTest::newRow("ClockCombo") << "ClockCombo"
                                << "Baud clock rate";
    QTest::newRow("DFCombo") << "DFCombo"
                             << "Port disable";
}

void TestAccessibility::fieldsAreNamed()
{
    QFETCH(QString, objectName);
    QFETCH(QString, name);
    QWidget* w = m_form->findChild<QWidget*>(objectName);
    QVERIFY(w);
    QCOMPARE(w->accessibleName(), name);
    // Where Qt names a list by its current item, its label names it.
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        const auto labels =
            QAccessible::queryAccessibleInterface(combo)->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().first->text(QAccessible::Name), name);
    }
}

// Unnamed, action-less arrows leave a screen-reader user no way to step a
// port address; each action must do what a click on its arrow does.
void TestAccessibility::upDownIsASpinButtonWithItsArrowsAsActions()
{
    QAccessibleInterface* ud = QAccessible::queryAccessibleInterface(m_form->BaseUDA);
    QVERIFY(ud);
    QCOMPARE(ud->role(), QAccessible::SpinBox);
    QCOMPARE(ud->text(QAccessible::Name), QStringLiteral("Port A base address, up-down"));
    QVERIFY(ud->actionInterface());
    QCOMPARE(ud->actionInterface()->actionNames(),
             QStringList({QAccessibleActionInterface::increaseAction(),
                          QAccessibleActionInterface::decreaseAction()}));
    QVERIFY(ud->valueInterface());
    const int before = m_form->BaseUDA->Position();
    QCOMPARE(ud->valueInterface()->currentValue().toInt(), before);

    ud->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    QCOMPARE(int(m_form->BaseUDA->Position()), before + 8);
    QCOMPARE(m_form->BaseEditA->text(), QStringLiteral("108"));
    ud->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    QCOMPARE(int(m_form->BaseUDA->Position()), before);
    QCOMPARE(m_form->BaseEditA->text(), QStringLiteral("100"));
}

// The "Actual:" note is only seen, not heard, unless the address field
// carries it as its description, kept up to date as the user types.
void TestAccessibility::actualAddressDescribesTheAddressField()
{
    QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(m_form->BaseEdit);
    m_form->BaseEdit->setText(QStringLiteral("2A8"));
    QVERIFY(m_form->BaseLabelFeedback->text().contains(QStringLiteral("2A0")));
    QCOMPARE(edit->text(QAccessible::Description), m_form->BaseLabelFeedback->text());
    m_form->BaseEdit->setText(QStringLiteral("300"));
    QCOMPARE(edit->text(QAccessible::Description), m_form->BaseLabelFeedback->text());
}

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    TestAccessibility t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_accessibility.moc"
