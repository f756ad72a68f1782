/*
 * Puts a CurrentWave on a plot handed in from outside and fits its axes. setup comes first, since
 * show and clear do nothing until the plot has a graph; title and margins need only the plot. The
 * empty-plot ranges setup stores are what clear later restores.
 */
#include "chips/common/CurrentGraph.h"

#include "chips/common/CurrentWave.h"

#include <qcustomplot.h>

#include <cmath>

namespace {

// Equal bounds count as no range, so a wave of period 0 leaves the time axis as it was.
void setRangeIfValid(QCPAxis *axis, double lower, double upper)
{
    if (std::isfinite(lower) && std::isfinite(upper) && lower < upper)
        axis->setRange(lower, upper);
}

} // namespace

void CurrentGraph::setup()
{
    if (!m_plot)
        return;
    // A second set-up of the applet keeps the one graph.
    if (m_plot->graphCount() == 0) {
        m_plot->addGraph();
        // Read only when the graph is added: at a second set-up the axes may already carry a
        // wave's ranges.
        m_emptyTime = { m_plot->xAxis->range().lower, m_plot->xAxis->range().upper };
        m_emptyCurrent = { m_plot->yAxis->range().lower, m_plot->yAxis->range().upper };
    }
    QCPGraph *g = m_plot->graph(0);
    g->setPen(QPen(QColor(Qt::red)));
    m_plot->xAxis->setLabel(QStringLiteral("Time [us]"));
    m_plot->yAxis->setLabel(QStringLiteral("Current [mA]"));
    g->setName(QStringLiteral("Output current"));
}

void CurrentGraph::setTitle(const QString &title)
{
    if (!m_plot)
        return;
    if (!m_title) {
        // The new row moves the axis rect down and frees cell (0, 0) for the title.
        m_plot->plotLayout()->insertRow(0);
        m_title = new QCPTextElement(m_plot, title);
        m_plot->plotLayout()->addElement(0, 0, m_title);
    } else {
        m_title->setText(title);
    }
}

void CurrentGraph::setMargins(const QMargins &margins)
{
    if (!m_plot)
        return;
    // With automatic margins left on, the next layout pass would overwrite the ones set here.
    m_plot->axisRect()->setAutoMargins(QCP::msNone);
    m_plot->axisRect()->setMargins(margins);
}

QCPGraph *CurrentGraph::graph() const
{
    return m_plot && m_plot->graphCount() > 0 ? m_plot->graph(0) : nullptr;
}

std::optional<std::pair<double, double>> CurrentGraph::fittedRange(const CurrentWave &wave,
                                                                  std::optional<std::pair<double, double>> full)
{
    if (!full)
        return std::nullopt;
    // Starting both at 0 keeps zero on the axis.
    double low = 0, high = 0;
    for (const double v : wave.shapeCurrent()) {
        if (!std::isfinite(v))
            return full;
        low = std::fmin(low, v);
        high = std::fmax(high, v);
    }
    if (low == 0 && high == 0)
        return full;
    // The margin is a tenth of the whole span: points from -100 to 400 give 50, so the axis runs
    // from -150 to 450.
    const double margin = (high - low) * axisMargin;
    return std::make_pair(low < 0 ? low - margin : 0.0, high > 0 ? high + margin : 0.0);
}

void CurrentGraph::show(const CurrentWave &wave)
{
    QCPGraph *g = graph();
    if (!g)
        return;
    if (wave.currentRange)
        setRangeIfValid(m_plot->yAxis, wave.currentRange->first, wave.currentRange->second);
    setRangeIfValid(m_plot->xAxis, 0, wave.timeSpan());
    g->setData(wave.shapeTime(), wave.shapeCurrent());
    m_plot->replot();
}

void CurrentGraph::clear()
{
    QCPGraph *g = graph();
    if (!g)
        return;
    g->data()->clear();
    m_plot->xAxis->setRange(m_emptyTime.first, m_emptyTime.second);
    m_plot->yAxis->setRange(m_emptyCurrent.first, m_emptyCurrent.second);
    m_plot->replot();
}
