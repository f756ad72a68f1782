#include "pixelbus/L507.h"

#include "link/SpiLog.h"
#include "pixelbus/OperatorPrompts.h"
#include "pixelbus/ScenarioFile.h"
#include "ui_L507.h"

#include <QAbstractSlider>
#include <QFile>
#include <QSignalBlocker>
#include <QTimer>

namespace {

constexpr int FullDuty = 1023;
// The effect timer's period in milliseconds, as "Refresh time" admits it.
constexpr int ShortestPeriod = 250;
constexpr int LongestPeriod = 9999;

// A duty cycle for a switch. A strip entry can fall below 0 while the
// fractional base is stale; it shows as off rather than wrapping to full.
quint16 switchDuty(int value)
{
    return quint16(qBound(0, value, FullDuty));
}

} // namespace

// --- the switch sequences the effect and the patterns walk ---------------------

L507::SwitchWalk L507::switchWalk() const
{
    if (ui->cbBySW->isChecked())
        return SwitchWalk::SwitchNumbers;
    if (ui->cbByRow->isChecked())
        return SwitchWalk::MapOrder;
    if (ui->cbByRowIndependent->isChecked())
        return SwitchWalk::EachRow;
    return SwitchWalk::None;
}

QVector<QVector<int>> L507::switchSequences(SwitchWalk walk) const
{
    const int n = int(dutyCycles.size());
    QVector<QVector<int>> sequences;
    switch (walk) {
    case SwitchWalk::None:
        break;
    case SwitchWalk::SwitchNumbers: {
        QVector<int> numbers(n);
        for (int s = 1; s <= n; ++s)
            numbers[s - 1] = s;
        sequences.append(numbers);
        break;
    }
    case SwitchWalk::MapOrder:
    case SwitchWalk::EachRow: {
        QVector<int> sequence;
        for (int r = 0; r < qMin(int(numberOfRows), MaxRows); ++r) {
            for (int c = 0; c < qMin(int(numberOfCols), MaxCols); ++c) {
                const int s = pixelMap[r][c];
                if (s >= 1 && s <= n)
                    sequence.append(s);
            }
            if (walk == SwitchWalk::EachRow) {
                sequences.append(sequence);
                sequence.clear();
            }
        }
        if (walk == SwitchWalk::MapOrder)
            sequences.append(sequence);
        break;
    }
    }
    return sequences;
}

void L507::writeSwitch(int s, int value)
{
    if (s < 1 || s > dutyCycles.size())
        return;
    // The vectors follow the field (followDutyFields).
    setDutyCycle(quint8(s), switchDuty(value));
}

int L507::mapRange(int x, int inMin, int inMax, int outMin, int outMax)
{
    if (inMax == inMin) {
        qCDebug(lcPixelBus) << "L507: no range to map from, at" << inMin;
        return outMin;
    }
    // In 64 bits, so the product does not overflow before the division.
    return int(qint64(x - inMin) * (outMax - outMin) / (inMax - inMin) + outMin);
}

// --- the effect slider and its timer -----------------------------------------

void L507::on_slHorizontal_actionTriggered(int action)
{
    // A drag reports its move before the value follows: the position the
    // drag started from.
    if (action == QAbstractSlider::SliderMove)
        sliderPosition = quint16(ui->slHorizontal->value());
}

void L507::on_slHorizontal_sliderReleased()
{
    sliderPosition = quint16(ui->slHorizontal->value());
}

void L507::on_slHorizontal_valueChanged(int value)
{
    if (value == sliderPosition)
        return;
    const bool up = value > sliderPosition;
    const SwitchWalk walk = switchWalk();
    if (walk == SwitchWalk::None)
        return;
    if (!ui->cbExtended->isChecked()) {
        rotateSequences(walk, up);
        return;
    }
    switch (walk) {
    case SwitchWalk::SwitchNumbers:
        shiftMapStripFraction(up);
        break;
    case SwitchWalk::MapOrder:
        shiftMapStrip(up);
        break;
    case SwitchWalk::EachRow:
        shiftRowStrips(up);
        break;
    case SwitchWalk::None:
        break;
    }
}

// Every duty cycle of each sequence moves one place on; the one at the end
// wraps to the other end.
void L507::rotateSequences(SwitchWalk walk, bool up)
{
    for (QVector<int> sequence : switchSequences(walk)) {
        const int m = int(sequence.size());
        if (m == 0)
            continue;
        if (!up)
            std::reverse(sequence.begin(), sequence.end());
        const int wrapped = dutyCycles.at(sequence.at(m - 1) - 1);
        for (int k = m - 1; k >= 1; --k)
            writeSwitch(sequence.at(k), dutyCycles.at(sequence.at(k - 1) - 1));
        writeSwitch(sequence.at(0), wrapped);
    }
}

int L507::mapStripSwitch(int i) const
{
    const int n = activeSwitches;
    if (i < n || i >= 2 * n || i >= pixelOrder.size())
        return 0;
    return pixelOrder.at(i);
}

int L507::rowStripSwitch(int row, int p) const
{
    const int first = 2 * maxSwitchesPerRow;
    if (row >= rowSwitches.size() || p < first || p >= first + switchesPerRow.value(row)
        || p >= rowSwitches.at(row).size())
        return 0;
    return rowSwitches.at(row).at(p);
}

// The map strip moves one place; what enters the window is whatever stands
// at the far end of the strip.
void L507::shiftMapStrip(bool up)
{
    const int length = int(qMin(orderedDutyCycles.size(), pixelOrder.size()));
    for (int k = 1; k < length; ++k) {
        const int i = up ? length - k : k - 1;
        orderedDutyCycles[i] = orderedDutyCycles.at(up ? i - 1 : i + 1);
        if (const int s = mapStripSwitch(i))
            setDutyCycle(quint8(s), switchDuty(orderedDutyCycles.at(i)));
    }
}

// Every step moves 1/s of each base value one place on; the s-th step in the
// same direction moves the base itself by a whole place.
void L507::shiftMapStripFraction(bool up)
{
    bool ok = false;
    const int factor = ui->cbStepping->currentText().toInt(&ok, 10);
    if (!ok || factor < 1) {
        qCDebug(lcPixelBus) << "L507: no stepping factor in" << ui->cbStepping->currentText();
        return;
    }
    effectOffset += up ? 1 : -1;
    if (effectOffset % factor == 0)
        effectOffset = 0;
    const int length = int(qMin(qMin(orderedDutyCycles.size(), effectBase.size()), pixelOrder.size()));
    for (int k = 1; k < length; ++k) {
        const int i = up ? length - k : k - 1;
        const int from = up ? i - 1 : i + 1;
        if (effectOffset != 0) {
            const int part = effectBase.at(from) / factor;
            orderedDutyCycles[i] += part;
            orderedDutyCycles[from] -= part;
        } else {
            effectBase[i] = effectBase.at(from);
            orderedDutyCycles[i] = effectBase.at(i);
        }
        if (const int s = mapStripSwitch(i))
            setDutyCycle(quint8(s), switchDuty(orderedDutyCycles.at(i)));
    }
}

// Each row strip moves one place; zeros enter at the far end.
void L507::shiftRowStrips(bool up)
{
    for (int r = 0; r < qMin(int(numberOfRows), int(rowDutyCycles.size())); ++r) {
        const int length = int(rowDutyCycles.at(r).size());
        if (length == 0)
            continue;
        for (int k = 1; k < length; ++k) {
            const int p = up ? length - k : k - 1;
            rowDutyCycles[r][p] = rowDutyCycles.at(r).at(up ? p - 1 : p + 1);
            if (const int s = rowStripSwitch(r, p))
                setDutyCycle(quint8(s), switchDuty(rowDutyCycles.at(r).at(p)));
        }
        rowDutyCycles[r][up ? 0 : length - 1] = 0;
    }
}

void L507::slotEffectTimer()
{
    QSlider *slider = ui->slHorizontal;
    if (ui->cbLeft->isChecked()) {
        slider->setValue(slider->value() - 1);
        if (slider->value() == slider->minimum())
            slider->setValue(slider->maximum());
    } else if (ui->cbRight->isChecked()) {
        slider->setValue(slider->value() + 1);
        if (slider->value() == slider->maximum())
            slider->setValue(slider->minimum());
    }
}

void L507::on_cbStepping_currentTextChanged(const QString &text)
{
    {
        // The new range may pull the value down; that is no effect step.
        const QSignalBlocker quiet(ui->slHorizontal);
        const int factor = text.toInt();
        if (ui->cbByRow->isChecked() || ui->cbBySW->isChecked())
            ui->slHorizontal->setMaximum(activeSwitches * factor);
        else if (ui->cbByRowIndependent->isChecked())
            ui->slHorizontal->setMaximum(2 * maxSwitchesPerRow * factor);
    }
    effectBase = orderedDutyCycles;
    effectOffset = 0;
}

void L507::on_pbReset_clicked()
{
    on_cbStepping_currentTextChanged(ui->cbStepping->currentText());
}

void L507::on_cbStart_clicked(bool checked)
{
    if (checked && (ui->cbLeft->isChecked() || ui->cbRight->isChecked())) {
        bool ok = false;
        const int period = ui->leEffectTime->text().toInt(&ok, 10);
        if (ok && period >= ShortestPeriod && period <= LongestPeriod) {
            effectTimer->start(period);
            return;
        }
        qCDebug(lcPixelBus) << "L507: no effect timer for the refresh time" << ui->leEffectTime->text();
        effectTimer->stop();
        ui->cbStart->setChecked(false);
        return;
    }
    if (effectTimer->isActive())
        effectTimer->stop();
    else
        ui->cbStart->setChecked(false);
}

void L507::on_cbLeft_clicked(bool checked)
{
    if (checked)
        ui->cbRight->setChecked(false);
}

void L507::on_cbRight_clicked(bool checked)
{
    if (checked)
        ui->cbLeft->setChecked(false);
}

// --- patterns and scenario files ----------------------------------------------

bool L507::applyPattern(int pattern)
{
    const SwitchWalk walk = switchWalk();
    if (walk == SwitchWalk::None)
        return false;
    switch (pattern) {
    case 1:
        // It follows the switch numbers whatever the walk.
        lightEveryOther(walk);
        break;
    case 2:
        for (const QVector<int> &sequence : switchSequences(walk))
            tent(sequence, walk == SwitchWalk::EachRow);
        break;
    case 3: {
        const quint8 bit = walk == SwitchWalk::SwitchNumbers ? 0x04 : walk == SwitchWalk::MapOrder ? 0x08 : 0x10;
        const bool brightLast = patternPhases & bit;
        for (const QVector<int> &sequence : switchSequences(walk)) {
            // The count of switches sets the step, also along the map.
            const int steps = walk == SwitchWalk::EachRow ? int(sequence.size()) : int(dutyCycles.size());
            ramp(sequence, steps, brightLast);
        }
        patternPhases ^= bit;
        break;
    }
    default:
        return false;
    }
    return true;
}

// Every other switch by number at full, the others off; the half alternates
// per call, with one phase for switch-number mode and one for the map modes.
void L507::lightEveryOther(SwitchWalk walk)
{
    const quint8 bit = walk == SwitchWalk::SwitchNumbers ? 0x01 : 0x02;
    switchAll(false);
    for (int k = (patternPhases & bit) ? 1 : 0; k < dutyCycles.size(); k += 2)
        writeSwitch(k + 1, FullDuty);
    patternPhases ^= bit;
}

// Full in the middle of the sequence, falling in equal steps to 0 at both
// ends. One or two switches leave no room for a step.
void L507::tent(const QVector<int> &sequence, bool eachRow)
{
    const int m = int(sequence.size());
    if (m == 0)
        return;
    const int h = m / 2;
    const auto write = [&](int position, int value) { writeSwitch(sequence.at(position), value); };
    if (m % 2 == 1) {
        const int step = h > 0 ? int(double(FullDuty) / h) : 0;
        if (eachRow) {
            write(h, FullDuty);
            for (int i = 1; i <= h; ++i) {
                write(h + i, FullDuty - i * step);
                write(h - i, FullDuty - i * step);
            }
        } else {
            for (int i = 0; i < h; ++i) {
                write(h + i, FullDuty - i * step);
                write(h - i, FullDuty - i * step);
            }
        }
        if (!eachRow || m > 1) {
            write(0, 0);
            write(m - 1, 0);
        }
        return;
    }
    const int pairs = (m - 2) / 2;
    const int step = pairs > 0 ? int(double(FullDuty) / pairs) : 0;
    write(h - 1, FullDuty);
    write(h, FullDuty);
    for (int i = 1; i < pairs; ++i) {
        write(h + i, FullDuty - i * step);
        write(h - 1 - i, FullDuty - i * step);
    }
    write(0, 0);
    write(m - 1, 0);
}

// From full at the first switch of the sequence (the last with brightLast)
// down in steps of 1023 / (stepCount - 1).
void L507::ramp(const QVector<int> &sequence, int stepCount, bool brightLast)
{
    const int m = int(sequence.size());
    const int step = stepCount > 1 ? int(double(FullDuty) / (stepCount - 1)) : 0;
    for (int j = 0; j < m; ++j)
        writeSwitch(sequence.at(brightLast ? m - 1 - j : j), FullDuty - j * step);
}

void L507::pattern1()
{
    applyPattern(1);
}

void L507::pattern2()
{
    applyPattern(2);
}

void L507::pattern3()
{
    applyPattern(3);
}

void L507::on_pbPatternCustom_clicked()
{
    const QString fileName = prompts->openFileName(this, QStringLiteral("Open scenario file"),
                                                    QStringLiteral("configuration"),
                                                    QStringLiteral("Text files (*.txt)"));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        prompts->information(nullptr, QStringLiteral("Error"), file.errorString());
        return;
    }
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    QString refusal;
    const QList<ScenarioFile::Setting> settings = ScenarioFile::settings(text, int(dutyCycles.size()), &refusal);
    if (!refusal.isEmpty()) {
        prompts->information(nullptr, QStringLiteral("Error"),
                             QStringLiteral("The scenario file %1 is not applied: %2").arg(fileName, refusal));
        return;
    }
    for (const ScenarioFile::Setting &setting : settings) {
        qCDebug(lcPixelBus) << "L507: scenario switch" << setting.switchNumber << "duty" << setting.dutyCycle;
        writeSwitch(setting.switchNumber, setting.dutyCycle);
    }
}
