#include <QPushButton>
#include <QtTest>

#include "applet/Applet.h"
#include "controls/LineEdit.h"
#include "controls/PushButton.h"
#include "model/Register.h"
#include "model/Variable.h"
#include "tests/support/FormCheck.h"

// A form with one good and one bad binding of each kind, and slots that do
// and do not find their signal.
class CheckedApplet : public Applet
{
    Q_OBJECT

public:
    CheckedApplet()
    {
        setObjectName(QStringLiteral("CheckedApplet"));
        auto *page = new QWidget(this);
        page->setObjectName(QStringLiteral("page"));
        bind(new CustomControls::LineEdit(page), "leLow", "REGA[LOW]");
        bind(new CustomControls::LineEdit(page), "leBits", "REGA[3:0]");
        bind(new CustomControls::LineEdit(page), "leWhole", "REGA");
        bind(new CustomControls::LineEdit(page), "leMissingField", "REGA[MISSING]");
        bind(new CustomControls::LineEdit(this), "leFREQ", "");
        bind(new CustomControls::LineEdit(this), "leNOPE", "");
        bind(new CustomControls::PushButton(this), "pbRun", "DoThing(1)");
        bind(new CustomControls::PushButton(this), "pbGone", "Missing(2)");
        auto *plain = new QPushButton(this);
        plain->setObjectName(QStringLiteral("pbPlain"));
        functionHelp.insert(QStringLiteral("DoThing"), QStringLiteral("Does the thing"));
    }

    bool init() override { return addRegister(&rega, 8) && addVariable(&freq); }
    QVariant run(const QString &, QVariant &) override { return true; }

    Register rega{QStringLiteral("LOW[4]#Low nibble;HIGH[4]#High nibble"), QStringLiteral("REGA")};
    Variable freq{1000.0, QStringLiteral("FREQ"), QStringLiteral("Clock frequency"), 1, 60000};
    int plainClicks = 0;

private slots:
    void on_pbPlain_clicked() { ++plainClicks; }
    void on_pbPlain_released() {}
    void on_pbMissing_clicked() {}
    void on_pbPlain_dialReleased() {}

private:
    static void bind(QWidget *widget, const char *objectName, const char *binding)
    {
        widget->setObjectName(QString::fromLatin1(objectName));
        widget->setAccessibleName(QString::fromLatin1(binding));
    }
};

class TestFormCheck : public QObject
{
    Q_OBJECT

private slots:
    void reportsWhatTheAppletLacks()
    {
        CheckedApplet applet;
        QVERIFY(applet.setup());
        QStringList unresolved = FormCheck::unresolvedBindings(applet);
        unresolved.sort();
        QCOMPARE(unresolved, (QStringList{QStringLiteral("leMissingField: REGA[MISSING]"),
                                          QStringLiteral("leNOPE: NOPE"),
                                          QStringLiteral("pbGone: Missing")}));

        QStringList unmatched = FormCheck::unmatchedSlots(applet);
        unmatched.sort();
        QCOMPARE(unmatched, (QStringList{QStringLiteral("on_pbMissing_clicked()"),
                                         QStringLiteral("on_pbPlain_dialReleased()")}));
    }

    void limitsTheCheckToAPage()
    {
        CheckedApplet applet;
        QVERIFY(applet.setup());
        auto *page = applet.findChild<QWidget *>(QStringLiteral("page"));
        QCOMPARE(FormCheck::unresolvedBindings(applet, page),
                 QStringList{QStringLiteral("leMissingField: REGA[MISSING]")});
    }

    void connectsEachSlotOnce()
    {
        CheckedApplet applet;
        QVERIFY(applet.setup());
        auto *plain = applet.findChild<QPushButton *>(QStringLiteral("pbPlain"));
        plain->click();
        QCOMPARE(applet.plainClicks, 1);
    }
};

QTEST_MAIN(TestFormCheck)
#include "tst_formcheck.moc"
