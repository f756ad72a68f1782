// The forms of the raw-frame and command-frame tools: every binding names an
// item or command of its applet, no handler is left unconnected, every text
// fits in the program's font, and the first refresh shows the model.
#include "applet/ApplicationFont.h"
#include "controls/ComboBox.h"
#include "controls/LineEdit.h"
#include "pixelbus/Configuration.h"
#include "pixelbus/Qvl.h"
#include "tests/support/FormCheck.h"

#include <QLoggingCategory>
#include <QtTest>

#include <memory>

class TstPixelToolForms : public QObject
{
    Q_OBJECT

    std::unique_ptr<Qvl> qvl;
    std::unique_ptr<Configuration> configuration;

    QList<Applet *> applets() { return { qvl.get(), configuration.get() }; }

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false"));
        ApplicationFont::install();
        qvl = std::make_unique<Qvl>();
        configuration = std::make_unique<Configuration>();
        QVERIFY(qvl->setup());
        QVERIFY(configuration->setup());
    }
    void cleanupTestCase()
    {
        configuration.reset();
        qvl.reset();
    }

    void namesAndTitles()
    {
        QCOMPARE(qvl->objectName(), QStringLiteral("Qvl"));
        QCOMPARE(qvl->windowTitle(), QStringLiteral("Qvl frame control"));
        QCOMPARE(configuration->objectName(), QStringLiteral("Configuration"));
        QCOMPARE(configuration->windowTitle(), QStringLiteral("Configuration frame"));
    }

    void bindingsResolve()
    {
        for (Applet *applet : applets()) {
            QCOMPARE(FormCheck::unresolvedBindings(*applet), QStringList());
            QCOMPARE(FormCheck::unmatchedSlots(*applet), QStringList());
        }
        // Every item and command has its control: 33 on the raw-frame form,
        // one per field shown and per command on the other.
        QCOMPARE(qvl->customControls().size(), 33);
        QCOMPARE(configuration->customControls().size(), 64);
    }

    void textsFit()
    {
        if (const QString missing = FormCheck::fontMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        for (Applet *applet : applets())
            QCOMPARE(FormCheck::clippedTexts(*applet), QStringList());
    }

    // After set-up the edits show the model's values, and the combo boxes
    // offer their codes in order.
    void firstRefreshShowsTheModel()
    {
        for (Applet *applet : applets()) {
            for (auto *edit : applet->findChildren<CustomControls::LineEdit *>())
                QCOMPARE(edit->text(), QStringLiteral("0"));
        }
        auto *layout = qvl->findChild<CustomControls::ComboBox *>(QStringLiteral("comboBox_Layout"));
        QVERIFY(layout);
        QCOMPARE(layout->count(), 3);
        QCOMPARE(layout->itemText(2), QStringLiteral("1x8bit"));
        auto *speed = configuration->findChild<CustomControls::ComboBox *>(QStringLiteral("cmREG0D_3_4"));
        QVERIFY(speed);
        QCOMPARE(speed->itemText(2), QStringLiteral("2. 500 kbps"));
        auto *mode = configuration->findChild<CustomControls::ComboBox *>(QStringLiteral("cmREG0D_3_3"));
        QVERIFY(mode);
        QCOMPARE(mode->count(), 9);
    }
};

QTEST_MAIN(TstPixelToolForms)
#include "tst_pixeltool_forms.moc"
