/*
 * Keeps a list of states and the index of the current one, and draws that state's image. Presses,
 * keys and selection by value all go through setCurrentIndex, which repaints and announces a
 * changed value; the user's paths then add signal_clicked. States come from addState or from
 * setModel, which refills the list from a fixed table. Click areas attach to states by position,
 * so the states must be added first.
 */
#include "controls/MySwitch.h"

#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QTransform>

namespace CustomControls {

namespace {

// Areas are written as inclusive corners x1, y1, x2, y2.
QRect corners(int x1, int y1, int x2, int y2)
{
    // Both corners belong to the area: corners(0, 20, 31, 31) is 32 pixels wide and 12 high.
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

// Asks the application-wide pixmap cache before loading. An image that fails to load is not stored
// and comes back null, so the next paint tries it again.
QPixmap loadImage(const QString &path)
{
    QPixmap pixmap;
    if (!QPixmapCache::find(path, &pixmap) && pixmap.load(path))
        QPixmapCache::insert(path, pixmap);
    return pixmap;
}

} // namespace

const QList<MySwitch::ModelEntry> &MySwitch::switchModelTable()
{
    // Selectors list their positions from the last to the first: state 0 of
    // the three-position switch shows position 3, selected by the bottom band.
    static const QList<ModelEntry> table = {
        {{":/switches/img_sw_off", ":/switches/img_sw_on"}, {}},
        {{":/switches/img_sw1_2_on2", ":/switches/img_sw1_2_on1"},
         {corners(0, 20, 31, 31), corners(0, 0, 31, 11)}},
        {{":/switches/img_sw1_3_on3", ":/switches/img_sw1_3_on2", ":/switches/img_sw1_3_on1"},
         {corners(0, 22, 31, 31), corners(0, 11, 31, 21), corners(0, 0, 31, 9)}},
        {{":/switches/img_sw1_4_on4", ":/switches/img_sw1_4_on3", ":/switches/img_sw1_4_on2",
          ":/switches/img_sw1_4_on1"},
         {corners(17, 34, 35, 49), corners(0, 25, 16, 44), corners(0, 5, 16, 24),
          corners(17, 0, 35, 15)}},
        {{":/switches/img_signal_0", ":/switches/img_signal_1"}, {}},
        {{":/switches/img_buffer_left", ":/switches/img_buffer_right"}, {}},
        {{":/switches/img_btn_off", ":/switches/img_btn_on"}, {}},
        {{":/switches/img_btn_off", ":/switches/img_btn_on_red"}, {}},
        {{":/leds/img_led_gray", ":/leds/img_led_red"}, {}},
        {{":/leds/img_led_gray", ":/leds/img_led_green"}, {}},
        {{":/leds/img_led_gray", ":/leds/img_led_green", ":/leds/img_led_red"}, {}},
        {{}, {}},
    };
    return table;
}

MySwitch::MySwitch(QWidget *parent)
    : QLabel(parent)
{
    // paintEvent draws nothing but the image, so the palette's background, filled in beforehand,
    // is what shows around transparent parts or on a switch without states.
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
}

MySwitch::~MySwitch() = default;

void MySwitch::addState(const QString &name, const QString &image, int value)
{
    State state;
    // -1 stands for the position the state is about to take: 0 for the first, 1 for the second.
    state.value = value == -1 ? int(m_states.size()) : value;
    state.name = name;
    state.image = image;
    m_states.append(state);
}

void MySwitch::setStates(const QStringList &nameImagePairs)
{
    for (const QString &text : nameImagePairs) {
        // Only the first "=" separates, so "a=b=c" gives the name "a" and the image "b=c".
        const int separator = text.indexOf(u'=');
        if (separator < 0)
            continue;
        addState(text.left(separator), text.mid(separator + 1));
    }
}

void MySwitch::setStateArea(int position, const QRect &area)
{
    if (position >= 0 && position < m_states.size())
        m_states[position].area = area;
}

void MySwitch::setModel(Model model)
{
    m_model = model;
    // Set directly rather than through setCurrentIndex, so a change of model emits no
    // signal_StateChanged.
    m_currentIndex = 0;
    m_states.clear();
    const QList<ModelEntry> &table = switchModelTable();
    if (model >= 0 && model < table.size()) {
        const ModelEntry &entry = table.at(model);
        for (const QString &image : entry.images)
            addState(QString(), image);
        for (int i = 0; i < entry.areas.size(); ++i)
            setStateArea(i, entry.areas.at(i));
    }
    repaint();
}

bool MySwitch::setCurrentIndex(int position)
{
    // False means nothing changed and nothing was emitted; pickPosition relies on this to tell a
    // real pick from an idle one.
    if (position == m_currentIndex || position < 0 || position >= m_states.size())
        return false;
    m_currentIndex = position;
    repaint();
    // Emitted after the index is stored, so a slot that asks currentState gets the new value.
    emit signal_StateChanged(m_states.at(position).value);
    return true;
}

qint32 MySwitch::currentState() const
{
    if (m_currentIndex < 0 || m_currentIndex >= m_states.size())
        return 0;
    return m_states.at(m_currentIndex).value;
}

void MySwitch::setCurrentState(qint32 state)
{
    // With repeated values the last state of that value stays current.
    for (int i = 0; i < m_states.size(); ++i) {
        if (m_states.at(i).value == state)
            setCurrentIndex(i);
    }
}

void MySwitch::resetIndex()
{
    // Silent: no signal goes out, and the image changes only at the next paint.
    m_currentIndex = 0;
}

bool MySwitch::isCurrentName(const QString &name) const
{
    return m_currentIndex >= 0 && m_currentIndex < m_states.size()
           && m_states.at(m_currentIndex).name == name;
}

QString MySwitch::currentImage() const
{
    if (m_currentIndex < 0 || m_currentIndex >= m_states.size())
        return {};
    return m_states.at(m_currentIndex).image;
}

void MySwitch::setLocked(bool locked)
{
    m_locked = locked;
    setCursor(locked ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void MySwitch::mousePressEvent(QMouseEvent *event)
{
    // The state changes on the press, not on the release.
    if ((event->buttons() & Qt::LeftButton) && !m_locked)
        handleClick(event->position().toPoint());
}

void MySwitch::handleClick(const QPoint &pos)
{
    if (m_states.isEmpty())
        return;

    // Click areas are in pixels of the image as stored, so its own size is needed, not the size it
    // is drawn at.
    const QSize imageSize = QImageReader(currentImage()).size();
    const double pw = imageSize.isValid() ? imageSize.width() : 0;
    const double ph = imageSize.isValid() ? imageSize.height() : 0;
    const double ww = width();
    const double wh = height();
    if (ww <= 0 || wh <= 0)
        return;

    // Widget to image pixels; the rotation is not taken into account.
    int px = int(pw / ww * pos.x());
    // With an image 32 pixels high on a widget 64 high, a press at y 50 gives 25, which lies in
    // the bottom band (20 to 31) of the two-position selector and picks state 0.
    int py = int(ph / wh * pos.y());
    // The areas describe the image before mirroring, so the press is flipped back to match them.
    if (m_mirroredX)
        px = int(pw) - px;
    if (m_mirroredY)
        py = int(ph) - py;

    for (int i = 0; i < m_states.size(); ++i) {
        const QRect &area = m_states.at(i).area;
        // The first state without an area ends the search, so areas have to be given from position
        // 0 on without a gap.
        if (area == QRect())
            break;
        if (area.contains(px, py)) {
            // A press on the current state's own area changes nothing but still counts as a click.
            setCurrentIndex(i);
            emit signal_clicked();
            return;
        }
    }
    // Reached when no area holds the press, also between two bands: y 12 to 19 on the two-position
    // selector steps to the next state.
    setCurrentIndex((m_currentIndex + 1) % int(m_states.size()));
    emit signal_clicked();
}

void MySwitch::clickNext()
{
    if (m_locked || m_states.isEmpty())
        return;
    setCurrentIndex((m_currentIndex + 1) % int(m_states.size()));
    emit signal_clicked();
}

bool MySwitch::pickPosition(int position)
{
    // A step past either end is refused by setCurrentIndex, which is why the arrow keys do not
    // wrap and give no click there.
    if (m_locked || !setCurrentIndex(position))
        return false;
    emit signal_clicked();
    return true;
}

void MySwitch::keyPressEvent(QKeyEvent *event)
{
    if (m_locked || m_states.isEmpty() || event->modifiers() != Qt::NoModifier) {
        QLabel::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Space:
        clickNext();
        break;
    case Qt::Key_Up:
    case Qt::Key_Right:
        pickPosition(m_currentIndex + 1);
        break;
    case Qt::Key_Down:
    case Qt::Key_Left:
        pickPosition(m_currentIndex - 1);
        break;
    default:
        QLabel::keyPressEvent(event);
        return;
    }
    // An arrow that finds no further state is still used up here and does not reach the parent
    // widget.
    event->accept();
}

void MySwitch::paintEvent(QPaintEvent *)
{
    // The label text is the look text of a bound switch: never drawn.
    if (m_currentIndex < 0 || m_currentIndex >= m_states.size())
        return;
    QPainter painter(this);
    drawImage(painter, rect(), m_states.at(m_currentIndex).image);
}

void MySwitch::drawImage(QPainter &painter, const QRect &target, const QString &image) const
{
    QPixmap pixmap = loadImage(image);
    if (pixmap.isNull())
        return;
    // Rotation comes before mirroring, so the flips act on the turned picture: at 90 degrees,
    // mirroredX swaps what was the image's top and bottom. A turn also changes the pixmap's size
    // (40 by 20 becomes 20 by 40) before it is stretched over the target.
    pixmap = pixmap.transformed(QTransform().rotate(m_angle), Qt::FastTransformation);
    pixmap = pixmap.transformed(QTransform::fromScale(m_mirroredX ? -1 : 1, m_mirroredY ? -1 : 1),
                                Qt::FastTransformation);
    if (!pixmap.isNull())
        painter.drawPixmap(target, pixmap);
}

} // namespace CustomControls
