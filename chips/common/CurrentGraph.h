#pragma once

#include <QMargins>
#include <QString>

#include <optional>
#include <utility>

class QCustomPlot;
class QCPGraph;
class QCPTextElement;
struct CurrentWave;

// The output-current graph of a chip applet's channel: one red graph on
// the plot's default axes, time in us against current in mA.
class CurrentGraph
{
public:
    explicit CurrentGraph(QCustomPlot *plot = nullptr) : m_plot(plot) {}

    void setPlot(QCustomPlot *plot) { m_plot = plot; }
    QCustomPlot *plot() const { return m_plot; }

    // Adds the graph (once) with its pen, name and axis labels, and keeps
    // the axes' ranges the plot has then, those of a plot that draws
    // nothing; touches nothing else.
    void setup();
    // Optional title row above the axis rect (created on first use).
    void setTitle(const QString &title);
    void setMargins(const QMargins &margins);

    // Replaces the graph's points with the wave's shape, sets the time axis to the wave's span and
    // the current axis to its range (each left as it was when not a valid
    // range), then replots.
    void show(const CurrentWave &wave);
    // Removes the graph's points (nothing to draw) and puts both axes back
    // to the ranges kept at set-up: a plot that draws nothing keeps no
    // axis of a wave it drew before.
    void clear();

    QCPGraph *graph() const;

    // The current axis of a wave, filling its plot whatever its size: from zero
    // (or a tenth below a valley under zero) to a tenth above its peak, past
    // `full` (the whole range of the chip's setting) when the wave goes past it.
    // A wave with no current (a flat line at 0) or with a point that is no number
    // gets `full`; with no `full` given, none (the axis keeps its range).
    static std::optional<std::pair<double, double>> fittedRange(const CurrentWave &wave,
                                                                std::optional<std::pair<double, double>> full);
    static constexpr double axisMargin = 0.1;

private:
    QCustomPlot *m_plot = nullptr;
    QCPTextElement *m_title = nullptr;
    // The axes of the plot drawing nothing (lower, upper): time, current.
    std::pair<double, double> m_emptyTime { 0, 5 }, m_emptyCurrent { 0, 5 };
};
