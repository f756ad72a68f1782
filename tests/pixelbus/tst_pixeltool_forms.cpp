// The forms of the pixel-bus tools: every binding names an item or command
// of its applet, no handler is left unconnected, every text fits in the
// program's font, and the first refresh shows the model.
#include "applet/ApplicationFont.h"
#include "controls/ComboBox.h"
#include "controls/CheckBox.h"
#include "controls/LineEdit.h"
#include "controls/RegisterBox.h"
#include "model/Register.h"
#include "pixelbus/AutoAddressing.h"
#include "pixelbus/Configuration.h"
#include "link/PixelBusTables.h"
#include "pixelbus/Otp.h"
#include "pixelbus/Qvl.h"
#include "tests/pixelbus/ScriptedPrompts.h"
#include "tests/support/FormCheck.h"
#include "ui_AutoAddressing.h"
#include "ui_Otp.h"

#include <QLoggingCategory>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>

class TstPixelToolForms : public QObject
{
    Q_OBJECT

    std::unique_ptr<Qvl> qvl;
    std::unique_ptr<Configuration> configuration;
    std::unique_ptr<Otp> otp;
    std::unique_ptr<AutoAddressing> autoAddressing;

    QList<Applet *> applets() { return { qvl.get(), configuration.get(), otp.get(), autoAddressing.get() }; }

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false"));
        ApplicationFont::install();
        qvl = std::make_unique<Qvl>();
        configuration = std::make_unique<Configuration>();
        otp = std::make_unique<Otp>();
        autoAddressing = std::make_unique<AutoAddressing>();
        for (Applet *applet : applets())
            QVERIFY(applet->setup());
    }
    void cleanupTestCase()
    {
        autoAddressing.reset();
        otp.reset();
        configuration.reset();
        qvl.reset();
    }

    void namesAndTitles()
    {
        QCOMPARE(qvl->objectName(), QStringLiteral("Qvl"));
        QCOMPARE(qvl->windowTitle(), QStringLiteral("Qvl frame control"));
        QCOMPARE(configuration->objectName(), QStringLiteral("Configuration"));
        QCOMPARE(configuration->windowTitle(), QStringLiteral("Configuration frame"));
        QCOMPARE(otp->objectName(), QStringLiteral("Otp"));
        QCOMPARE(otp->windowTitle(), QStringLiteral("Otp Registers"));
        QCOMPARE(autoAddressing->objectName(), QStringLiteral("AutoAddressing"));
        QCOMPARE(autoAddressing->windowTitle(), QStringLiteral("Auto addressing"));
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
        // 14 on the OTP form and one per field of the map in its box.
        QCOMPARE(otp->customControls().size(), 14 + 13);
        QVERIFY(autoAddressing->customControls().isEmpty());
    }

    void textsFit()
    {
        if (const QString missing = FormCheck::fontMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        for (Applet *applet : { static_cast<Applet *>(qvl.get()), static_cast<Applet *>(configuration.get()),
                                static_cast<Applet *>(autoAddressing.get()) })
            QCOMPARE(FormCheck::clippedTexts(*applet), QStringList());
        // The OTP form's own widgets, laid out in their shown window; the
        // register box lays out its rows itself.
        otp->show();
        QVERIFY(QTest::qWaitForWindowExposed(otp.get()));
        QCOMPARE(FormCheck::clippedTexts(*otp->ui->grOTPCtrlConfig).join(u'\n'), QString());
        QCOMPARE(FormCheck::clippedTexts(*otp->ui->pbCRC), QStringList());
        otp->hide();
    }

    // After set-up the edits show the model's values, and the combo boxes
    // offer their codes in order.
    void firstRefreshShowsTheModel()
    {
        for (Applet *applet : { static_cast<Applet *>(qvl.get()), static_cast<Applet *>(configuration.get()) }) {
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

    // The OTP form: the three SA edits show one field, the bank selects are
    // read-only and show 2 (the read frame's "-" before a read), and the box holds the map's bank 2 in one
    // column, a check box per one-bit field and an edit per wider one.
    void otpForm()
    {
        QCOMPARE(otp->minimumSize(), QSize(591, 688));
        for (const char *name : { "lePID1_2", "lePID1_5", "lePID1_20" }) {
            auto *edit = otp->findChild<CustomControls::LineEdit *>(QLatin1String(name));
            QVERIFY(edit);
            QCOMPARE(edit->accessibleName(), QStringLiteral("RQ_OTP[SA]"));
        }
        // The read frame's bank select is an answer: "-" until a read.
        for (const char *name : { "lePID1_4", "leEEW_EEEBA", "leEER_EESA" }) {
            auto *edit = otp->findChild<CustomControls::LineEdit *>(QLatin1String(name));
            QVERIFY(edit);
            QVERIFY(edit->isReadOnly());
            QCOMPARE(edit->text(), qstrcmp(name, "leEER_EESA") == 0 ? QStringLiteral("-") : QStringLiteral("2"));
        }
        auto *sa = otp->findChild<CustomControls::LineEdit *>(QStringLiteral("lePID1_2"));
        sa->setText(QStringLiteral("9"));
        emit sa->editingFinished();
        QCOMPARE(otp->findChild<CustomControls::LineEdit *>(QStringLiteral("lePID1_20"))->text(), QStringLiteral("9"));
        QVERIFY(otp->set(QStringLiteral("RQ_OTP[SA]"), 0));

        CustomControls::RegisterBox *box = otp->ui->scrollArea_OTP;
        QCOMPARE(box->widget()->findChildren<QGroupBox *>().size(), 1);
        QGroupBox *bank = box->groupBox(QStringLiteral("2"));
        QVERIFY(bank);
        QVERIFY(!bank->isCheckable());
        QCOMPARE(bank->title(), QStringLiteral("BANK (2)"));
        QCOMPARE(bank->findChildren<CustomControls::CheckBox *>().size(), 9);
        const QList<CustomControls::LineEdit *> fields = bank->findChildren<CustomControls::LineEdit *>();
        QCOMPARE(fields.size(), 4);
        // "Calculate CRC" changes the CRC1 edit of the box only.
        PixelBusTables::otpReg().fill(false, -1, 0);
        otp->slot_updateAllControls();
        QStringList before;
        for (auto *edit : otp->findChildren<CustomControls::LineEdit *>())
            before.append(edit->accessibleName() + QLatin1Char('=') + edit->text());
        otp->findChild<QPushButton *>(QStringLiteral("pbCRC"))->click();
        QStringList changed;
        for (auto *edit : otp->findChildren<CustomControls::LineEdit *>()) {
            const QString now = edit->accessibleName() + QLatin1Char('=') + edit->text();
            if (!before.contains(now))
                changed.append(now);
        }
        QCOMPARE(changed, QStringList { "OTP_REG[CRC1]=121" });
    }

    // The auto-addressing form: the preset rows, one connection per button
    // ("Add line" asks its three numbers once), "Close" closes.
    void autoAddressingForm()
    {
        QTableWidget *table = autoAddressing->ui->tableWidget;
        QCOMPARE(table->columnCount(), 3);
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Adress"));
        QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Threshold"));
        QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("Buck"));
        const QStringList cells = { "1", "80", "1", "7", "80", "2" };
        for (int k = 0; k < cells.size(); ++k)
            QCOMPARE(table->item(k / 3, k % 3)->text(), cells.at(k));

        ScriptedPrompts prompts;
        autoAddressing->setPrompts(&prompts);
        autoAddressing->ui->pbAddLine->click();
        QCOMPARE(prompts.kinds(), QStringList({ "integer", "integer", "integer" }));
        QCOMPARE(table->rowCount(), 2);
        // An empty table runs nothing and reports no address, once.
        table->setRowCount(0);
        QSignalSpy addresses(autoAddressing.get(), &AutoAddressing::setAddress);
        autoAddressing->ui->pbWrite->click();
        QCOMPARE(addresses.size(), 1);
        autoAddressing->setPrompts(nullptr);

        // Closing an applet hides its window.
        QSignalSpy hidden(autoAddressing.get(), &Applet::signal_HideWindow);
        autoAddressing->ui->pbClose->click();
        QCOMPARE(hidden.size(), 1);
        QCOMPARE(addresses.size(), 1);
    }
};

QTEST_MAIN(TstPixelToolForms)
#include "tst_pixeltool_forms.moc"
