// The matrix-controller applet's form: every binding names an item or command
// of the applet, every on_ handler found its signal, every text fits in the
// program's font, and the pages, validators and first refresh are as the
// applet sets them up.
#include "applet/ApplicationFont.h"
#include "pixelbus/L507.h"
#include "tests/support/FormCheck.h"
#include "ui_L507.h"

#include <QIntValidator>
#include <QLoggingCategory>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

#include <memory>

class TstL507Form : public QObject
{
    Q_OBJECT

    std::unique_ptr<L507> applet;

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false"));
        ApplicationFont::install();
        applet = std::make_unique<L507>();
        QVERIFY(applet->setup());
    }

    void cleanupTestCase() { applet.reset(); }

    // The buttons name commands of the function table, which the help panel
    // fills with an empty command; the mode boxes of the application page
    // stay unbound, and "Load switches" names no command.
    void bindingsAndHandlers()
    {
        QVariant none;
        applet->run(QString(), none);
        QStringList unresolved = FormCheck::unresolvedBindings(*applet);
        unresolved.sort();
        QCOMPARE(unresolved, (QStringList { QStringLiteral("cbAutoupdate: Autoupdate"),
                                            QStringLiteral("cbByRow: ByRow"),
                                            QStringLiteral("cbByRowIndependent: ByRowIndependent"),
                                            QStringLiteral("cbBySW: BySW"),
                                            QStringLiteral("cbExtended: Extended"),
                                            QStringLiteral("pbLoadSwitches: loadSwitches") }));
        QCOMPARE(FormCheck::unmatchedSlots(*applet), QStringList());
    }

    void textsFit()
    {
        if (const QString missing = FormCheck::fontMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QCOMPARE(FormCheck::clippedTexts(*applet), QStringList());
    }

    void pagesAndResume()
    {
        QTabWidget *tabs = applet->ui->tabWidget;
        QStringList titles;
        for (int i = 0; i < tabs->count(); ++i)
            titles << tabs->tabText(i);
        QCOMPARE(titles, (QStringList { QStringLiteral("Application"), QStringLiteral("Control registers"),
                                        QStringLiteral("Status registers"), QStringLiteral("Animation") }));
        tabs->setCurrentIndex(3);
        applet->ui->tableWidget->setRowCount(2);
        applet->dimFrequency[4] = 7;
        applet->refresh();
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(applet->ui->tableWidget->rowCount(), 0);
        QCOMPARE(applet->ui->tableWidget->columnCount(), 4);
        QCOMPARE(applet->ui->tableWidget->horizontalHeaderItem(3)->text(), QStringLiteral("File"));
        QCOMPARE(applet->dimFrequency, QVector<int>(32, 0));
    }

    // Both address edits show SA after set-up and take -1 to 31 only; the
    // refresh time 250 to 9999 ms.
    void validators_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("acceptable");
        for (const char *edit : { "leW_BANK_SA_2", "leW_BANK_SA_3" }) {
            QTest::addRow("%s -1", edit) << QString::fromLatin1(edit) << QStringLiteral("-1") << true;
            QTest::addRow("%s 31", edit) << QString::fromLatin1(edit) << QStringLiteral("31") << true;
            QTest::addRow("%s 32", edit) << QString::fromLatin1(edit) << QStringLiteral("32") << false;
            QTest::addRow("%s -2", edit) << QString::fromLatin1(edit) << QStringLiteral("-2") << false;
        }
        QTest::newRow("time 250") << QStringLiteral("leEffectTime") << QStringLiteral("250") << true;
        QTest::newRow("time 9999") << QStringLiteral("leEffectTime") << QStringLiteral("9999") << true;
        QTest::newRow("time 10000") << QStringLiteral("leEffectTime") << QStringLiteral("10000") << false;
    }

    void validators()
    {
        QFETCH(QString, edit);
        QFETCH(QString, text);
        QFETCH(bool, acceptable);
        auto *line = applet->findChild<QLineEdit *>(edit);
        QVERIFY(line && line->validator());
        QString input = text;
        int position = 0;
        QCOMPARE(line->validator()->validate(input, position) == QValidator::Acceptable, acceptable);
    }

    void addressEditsShowSa()
    {
        QCOMPARE(applet->ui->leW_BANK_SA_2->text(), applet->get(QStringLiteral("SA")).toString());
        QCOMPARE(applet->ui->leW_BANK_SA_3->text(), applet->ui->leW_BANK_SA_2->text());
    }
};

QTEST_MAIN(TstL507Form)
#include "tst_l507_form.moc"
