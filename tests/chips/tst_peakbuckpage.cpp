#include "chips/common/BoardParts.h"
#include "chips/common/PeakBuckPage.h"
#include "chips/common/Word16Applet.h"
#include "chips/l552/L552Controls.h"
#include "chips/l552/L552Tables.h"
#include "model/Register.h"
#include "model/Variable.h"

#include <QDial>
#include <QLineEdit>
#include <QtTest>

namespace {

// A 16-bit buck family with the KXL40552's model whose form has only part of
// the page: channel 1's voltage, coil, off-time and frequency fields, its
// peak dial and VBOOST; no channel 2, no range, mode, loss, total or plot
// widgets.
// Its LED-voltage fields are named "leVOUT%1", not the KXL40552's names.
class PartialPage : public Word16Applet
{
public:
    PartialPage()
    {
        for (const char *name : { "leVOUT1", "leL1", "leRIPPLE1Curr", "leIFREQ1", "leVBOOST" })
            (new QLineEdit(this))->setObjectName(QLatin1String(name));
        auto *dial = new QDial(this);
        dial->setObjectName(QStringLiteral("dialPeak1"));
        dial->setRange(0, int(L552Controls::thresholdMax));
        makeModel(L552Tables::table());
        for (const ChipTable::Entry &entry : L552Tables::table().registers)
            addRegister(register_(entry.name), -1);
        for (const QString &text : L552Tables::table().variables)
            addVariable(variable(Variable(text).name()));
        addRegisterCommands(L552Tables::registerTable());
        PeakBuckPage::Layout layout = L552Tables::buckPage();
        layout.widgets.vled = QStringLiteral("leVOUT%1");
        // No mode box: its channels run synchronously, and no enable bit
        // switches them off.
        layout.modeWithoutBox = 2;
        for (PeakBuckPage::ChannelItems &channel : layout.channels)
            channel.enableField.clear();
        page = new PeakBuckPage(*this, layout);
    }

    PeakBuckPage *page = nullptr;

protected:
    QStringList replyRegisterNames() const override
    {
        return { QStringLiteral("SPIERRL552"), QStringLiteral("BUCKOCL552"), QStringLiteral("LED2L552"),
                 QStringLiteral("LED1L552"), QStringLiteral("TSDL552"), QStringLiteral("TWL552"),
                 QStringLiteral("DATAL552") };
    }
    QString logPrefix() const override { return QStringLiteral("PartialPage"); }
    QList<Register *> eepromRegisters() const override { return {}; }
    int bytesPerRegister() const override { return 2; }
    int parameterBlockSize() const override { return 0; }
};

} // namespace

class TstPeakBuckPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<PartialPage> applet;

    QLineEdit *edit(const char *name) const { return applet->findChild<QLineEdit *>(QLatin1String(name)); }

private slots:
    void init() { applet = std::make_unique<PartialPage>(); }
    void cleanup() { applet.reset(); }

    // Each channel's widgets are found by the layout's numbered names; a
    // widget the form lacks stays empty in the record.
    void findsNumberedWidgets()
    {
        const PeakBuckPage::Channel &one = applet->page->channel(0);
        QCOMPARE(one.vled, edit("leVOUT1"));
        QCOMPARE(one.inductance, edit("leL1"));
        QCOMPARE(one.frequency, edit("leIFREQ1"));
        QCOMPARE(one.dial, applet->findChild<QDial *>(QStringLiteral("dialPeak1")));
        QVERIFY(!one.range && !one.rangeBox && !one.mode && !one.ripple && !one.conduction);
        QVERIFY(!one.graph.plot());
        const PeakBuckPage::Channel &two = applet->page->channel(1);
        QVERIFY(!two.vled && !two.inductance && !two.frequency && !two.dial);
    }

    // On the partial form the model still runs: the frequency follows the
    // inputs, and a missing input counts as no value.
    void modelRunsOnAPartialForm()
    {
        applet->page->setUp();
        edit("leVBOOST")->setText(QStringLiteral("24"));
        edit("leL1")->setText(QStringLiteral("47"));
        edit("leRIPPLE1Curr")->setText(QStringLiteral("20"));
        edit("leVOUT1")->setText(QStringLiteral("10"));
        QVERIFY(applet->page->channel(0).timingValid);
        QVERIFY(edit("leIFREQ1")->text().toDouble() > 0);

        edit("leVOUT1")->clear();
        QVERIFY(!applet->page->channel(0).timingValid);
        QCOMPARE(edit("leIFREQ1")->text(), QStringLiteral("-"));
        // Channel 2 has no widgets at all: nothing to time.
        applet->page->recalculate(1);
        QVERIFY(!applet->page->channel(1).timingValid);
    }

    // The dial sets the threshold register and the peak current of range 0
    // (no range field on the form); the board's coils reach the fields the
    // form has.
    void controlsAndBoardPartsOnAPartialForm()
    {
        applet->findChild<QDial *>(QStringLiteral("dialPeak1"))->setValue(200);
        QCOMPARE(applet->register_(QStringLiteral("REG01L552"))->bitsValue(8, 0), 200u);
        QVERIFY(qAbs(applet->variable(QStringLiteral("IPEAK1L552"))->value() - *L552Controls::peakCurrent(200, 0)) < 1);

        BoardParts parts;
        parts.inductors = { 22, 33 };
        parts.dcr = { 80, 90 };
        parts.rdson = { 10, 11 };
        parts.diodeVoltage = 0.45;
        applet->page->setBoardParts(parts);
        QCOMPARE(edit("leL1")->text(), QStringLiteral("22"));
        QCOMPARE(applet->page->dcr(1), 90.0);
        QCOMPARE(applet->page->diodeVoltage(), 0.45);
    }
};

QTEST_MAIN(TstPeakBuckPage)
#include "tst_peakbuckpage.moc"
