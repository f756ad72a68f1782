#pragma once

#include "app/ToolApplets.h"
#include "applet/AppletRegistry.h"
#include "pixelbus/L507.h"
#include "tests/pixelbus/PixelToolBench.h"
#include "tests/pixelbus/ScriptedPrompts.h"
#include "tests/support/RegisteredApplet.h"
#include "tests/support/SimPixelChain.h"
#include "tests/tools/SpiBench.h"
#include "ui_L507.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

// The matrix-controller applet as the start-up step makes it with the
// pixel-bus tools, on the real board link to a simulated board with pixel
// devices at the given addresses; its prompts are scripted and its files lie
// in a scratch folder.
struct L507Bench
{
    SpiBench link;
    std::shared_ptr<SimPixelChain> chain;
    ScriptedPrompts prompts;
    QTemporaryDir files;

    explicit L507Bench(const QList<int> &addresses)
        : chain(std::make_shared<SimPixelChain>(addresses))
    {
    }

    // Opens the link, makes the tools and the applet, and sets up and
    // resumes every applet.
    bool start()
    {
        PixelToolBench::quietLogs();
        SimPixelChain::attach(*link.sim, chain);
        if (!files.isValid() || !link.open())
            return false;
        PixelBus *bus = createPixelBusTools(link.chipLink.get());
        if (!registeredApplet<L507>() || !bus)
            return false;
        registeredApplet<L507>()->setPrompts(&prompts);
        attachOperator(*bus, &prompts);
        for (int i = 0; i < appletRegistry.count(); ++i) {
            if (!appletRegistry.at(i)->setup())
                return false;
            appletRegistry.at(i)->resume();
        }
        return true;
    }

    // A file of the scratch folder with this text; empty when it cannot be
    // written.
    QString fixture(const QString &name, const QByteArray &text)
    {
        const QString path = files.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return QString();
        return path;
    }

    // Loads a layout through the "Load configuration" button; true when the
    // dialog was the only prompt (no box).
    bool loadThroughButton(const QByteArray &text)
    {
        const QString path = fixture(QStringLiteral("layout.txt"), text);
        prompts.asked.clear();
        prompts.fileAnswers.push_back(path);
        registeredApplet<L507>()->ui->pbLoadConfiguration->click();
        return prompts.asked.size() == 1;
    }
};
