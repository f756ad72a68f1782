#pragma once

#include "tests/support/ProgramBench.h"
#include "tests/support/SimL552Chip.h"
#include "tests/support/SimPixelChain.h"

#include <QDir>
#include <QFile>

#include <memory>

// Starts the program with the pixel-bus tools switched on in options.ini, a
// KXL40552 board in position 4 and the chain of pixel devices on the board's
// pixel bus, with the start-up matrix layout in the working folder. Empty, or
// what failed.
inline QString startWithPixelChain(ProgramBench &bench, const std::shared_ptr<SimPixelChain> &chain)
{
    bench.options = { { QStringLiteral("pixelbus_tools"), QStringLiteral("true") } };
    bench.placeBoard(4, boardDescriptor(1, 2, 1), std::make_shared<SimL552Chip>());
    SimPixelChain::attach(bench.board, chain);
    const QString layouts = bench.workFolder() + QStringLiteral("/configuration");
    const QString layout = QStringLiteral("/Configuration12.txt");
    if (!QDir().mkpath(layouts)
        || !QFile::copy(QStringLiteral(LUMATRIX_CONFIGURATION_DIR) + layout, layouts + layout))
        return QStringLiteral("cannot place the start-up matrix layout");
    return bench.start();
}
