#pragma once

#include "pixelbus/CSVReader.h"

#include <QObject>
#include <QString>
#include <QStringList>

// A step file of `devices` devices (addresses 0, 1, ... 31, 0, ...) and
// `steps` steps that all differ, except that the first `repeats` device
// blocks from step 2 on equal those of the step before: its image takes
// 11 + devices + 12 * devices * steps - 11 * repeats bytes.
inline CSVReader *generatedStepFile(QObject *parent, int devices, int steps, int repeats = 0)
{
    auto *file = new CSVReader(parent);
    file->delay = 100;
    file->devices = quint8(devices);
    for (int device = 0; device < devices; ++device)
        file->addresses.append(QString::number(device % 32));
    for (int step = 0; step < steps; ++step) {
        QStringList row { QString::number(step + 1) };
        for (int device = 0; device < devices; ++device) {
            const bool repeated = step > 0 && (step - 1) * devices + device < repeats;
            for (int sw = 0; sw < 12; ++sw) {
                row.append(repeated ? file->rows.last().at(1 + 12 * device + sw)
                                    : QString::number((step * 7 + device + sw) % 201));
            }
        }
        file->rows.append(row);
    }
    return file;
}
