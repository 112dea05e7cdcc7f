// The shared tables of the card's rules through the window's controls, so
// that the window and ql4s-config cannot drift apart: the same jumpers and
// "Actual:" for an address text, the same first refusal for port entries.
#include "Application.h"
#include "CardCases.h"
#include "PortRecorder.h"
#include "ScriptedAnswerer.h"
#include "SetupCtrls.h"
#include "TColor.h"
#include "template.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class TestWindowRules : public QObject
{
    Q_OBJECT
private slots:
    void addressJumpers_data();
    void addressJumpers();
    void portChecks_data();
    void portChecks();
};

// Typed into BaseEdit: the six address glyphs and the feedback as the table
// says; text that is not hexadecimal leaves the layout's 300 on screen and
// turns the edit to the panel's colour.
void TestWindowRules::addressJumpers_data()
{
    CardCases::AddressJumpers();
}

void TestWindowRules::addressJumpers()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, feedback);
    QFETCH(QStringList, fitted);
    PortRecorder ports;
    TMainForm form;
    form.BaseEdit->setText(text);
    if (!valid) {
        fitted = QStringList{"A4", "A5", "A6", "A7"};
        feedback.clear();
    }
    const QList<TTwoJumper*> glyphs = {form.BaseJumper4A, form.BaseJumper5A, form.BaseJumper6A,
                                       form.BaseJumper7A, form.BaseJumper8A, form.BaseJumper9A};
    for (int k = 0; k < 6; ++k)
        QCOMPARE(glyphs[k]->Closed(), fitted.contains(QStringLiteral("A%1").arg(k + 4)));
    QCOMPARE(form.BaseLabelFeedback->text(), feedback);
    QCOMPARE(form.BaseEdit->palette().color(QPalette::Base),
             ColorToQColor(valid ? clWindow : form.BasePanel->Color()));
}

// "Use These Resources" names the first bad entry with the table's words, or
// writes the table's register values at the control base.
void TestWindowRules::portChecks_data()
{
    CardCases::PortChecks();
}

void TestWindowRules::portChecks()
{
    QFETCH(QStringList, ports);
    QFETCH(QString, irq);
    QFETCH(QString, invalid);
    QFETCH(QList<int>, registers);
    PortRecorder recorder;
    ScriptedAnswerer boxes; // OK to every box
    TMainForm form;
    form.ConfigButtonClick(form.ConfigButton);
    QLineEdit* const edits[] = {form.BaseEditA, form.BaseEditB, form.BaseEditC, form.BaseEditD};
    for (int i = 0; i < 4; ++i)
        edits[i]->setText(ports[i]);
    form.IRQCombo->setCurrentIndex(form.IRQCombo->findText(irq));
    form.UseButtonClick(form.UseButton);

    if (!invalid.isEmpty()) {
        QCOMPARE(boxes.asked.size(), 2);
        QCOMPARE(boxes.asked[1].text, QStringLiteral("Error: %1 is invalid.").arg(invalid));
        QVERIFY(recorder.writes.isEmpty());
        return;
    }
    QList<QPair<std::uint32_t, std::uint8_t>> expected;
    for (int i = 0; i < registers.size(); ++i)
        expected << qMakePair(0x301u, std::uint8_t(i + 1))
                 << qMakePair(0x302u, std::uint8_t(registers[i]));
    QCOMPARE(recorder.writes, expected);
}

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    TestWindowRules t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_windowrules.moc"
