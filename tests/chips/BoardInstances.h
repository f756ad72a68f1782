#pragma once

// What the tests of boards found by the running program's scan share: a
// board of a family placed on the program bench with its simulated chip, the
// program started on the bench, and the channels the scan bound an instance
// to.
#include <QLoggingCategory>
#include <QString>
#include <QtTest>

#include "app/MainApp.h"
#include "applet/ChipApplets.h"
#include "tests/support/ProgramBench.h"
#include "tests/support/SimBoardFamilies.h"

#include <memory>

namespace BoardInstances {

// Places a board of the family named by `key` at the position; its chip as
// the test's simulated type, null when the family is unknown or its chip is
// of another type.
template <class Chip>
std::shared_ptr<Chip> place(ProgramBench &bench, int position, const QString &key)
{
    const SimBoardFamily *family = SimBoardFamilies::find(key);
    return family ? std::dynamic_pointer_cast<Chip>(bench.placeBoard(position, *family)) : nullptr;
}

// Starts the program on the bench, with the program's debug and warning
// lines off.
inline void startQuiet(ProgramBench &bench)
{
    QLoggingCategory::setFilterRules(QStringLiteral("lumatrix.*.debug=false\nlumatrix.*.warning=false"));
    const QString failure = bench.start();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// The instance of this name exists, bound to these SPI and EEPROM channels
// (0: no board was found for it).
inline void checkChannels(const QString &name, uint spi, uint eeprom)
{
    Applet *applet = MainApp::findApplet(name, MainApp::ByName);
    QVERIFY(applet);
    QCOMPARE(ChipApplets::channel(applet, "leSPIChannel"), spi);
    QCOMPARE(ChipApplets::channel(applet, "leEEPROMChannel"), eeprom);
}

} // namespace BoardInstances
