#pragma once

// A stand-in chip applet for the board page tests: the two channel line
// edits and the release label every chip applet's form has, the channel
// slots that take the texts over, and a count of its resumes.
#include "applet/Applet.h"
#include "applet/ChipApplets.h"

#include <QLabel>
#include <QLineEdit>
#include <QStringList>

class TestChipApplet : public Applet
{
    Q_OBJECT

public:
    explicit TestChipApplet(QWidget *parent = nullptr)
        : Applet(parent)
    {
        spiEdit = new QLineEdit(QStringLiteral("0"), this);
        spiEdit->setObjectName(QStringLiteral("leSPIChannel"));
        eepromEdit = new QLineEdit(QStringLiteral("0"), this);
        eepromEdit->setObjectName(QStringLiteral("leEEPROMChannel"));
        auto *release = new QLabel(this);
        release->setObjectName(QStringLiteral("lbRelease"));
        setWindowTitle(QStringLiteral("Test chip"));
    }

    QVariant run(const QString &, QVariant &) override { return false; }
    void refresh() override { ++refreshes; }

    // Registers the stand-in as the factory of each variant.
    static void registerFamilies(const QStringList &keys)
    {
        for (const QString &key : keys)
            ChipApplets::setFactory(key, [](ChipLink *) { return new TestChipApplet; });
    }

    int refreshes = 0;
    int spiChannel = 0;
    int eepromChannel = 0;

private slots:
    void on_leSPIChannel_textChanged(const QString &text) { spiChannel = text.toInt(); }
    void on_leEEPROMChannel_textChanged(const QString &text) { eepromChannel = text.toInt(); }

private:
    QLineEdit *spiEdit;
    QLineEdit *eepromEdit;
};
