#pragma once

#include <QLabel>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class QPainter;

namespace CustomControls {

// A label that shows one image out of a list of states: toggle and selector
// switches, logic level, buffer direction, push button, LEDs. A left press
// selects the state whose click area holds the press, or else steps to the
// next state; so does Space with the keyboard focus, and Up or Right, Down
// or Left select the next or the one before (no wrap). Each of those is the
// user's click (signal_clicked, after signal_StateChanged); a locked switch
// takes none. Software selects a state by its value, and that is no click.
class MySwitch : public QLabel
{
    Q_OBJECT

public:
    // Entries of the model table (look keyword in the comment).
    enum Model {
        ModelToggle = 0,        // "[/--]"
        ModelSelector2 = 1,     // "[/-2]"
        ModelSelector3 = 2,     // "[/-3]"
        ModelSelector4 = 3,     // "[/-4]"
        ModelSignal = 4,        // "[x]"
        ModelBuffer = 5,        // "[<>]"
        ModelButton = 6,        // "[*]"
        ModelButtonRed = 7,     // "[R]"
        ModelLedRed = 8,        // "[RED]"
        ModelLedGreen = 9,      // "[GREEN]"
        ModelLedRedGreen = 10,  // "[RED-GREEN]"
        ModelEmpty = 11,        // no states
    };
    Q_ENUM(Model)

    struct State
    {
        qint32 value = 0;
        QString name;
        QString image;          // resource path
        QRect area;             // image pixels selecting this state; QRect() for none
    };

    // One model: an image per state (value = position) and, for the
    // selectors, the image band that selects each state.
    struct ModelEntry
    {
        QStringList images;
        QList<QRect> areas;
    };
    static const QList<ModelEntry> &switchModelTable();    // entries 0 to 11

    explicit MySwitch(QWidget *parent = nullptr);
    ~MySwitch() override;

    void addState(const QString &name, const QString &image, int value = -1);
    void setStates(const QStringList &nameImagePairs);     // "name=image"; a text without "=" is skipped
    void setStateArea(int position, const QRect &area);
    const QList<State> &states() const { return m_states; }

    // Replaces any states with the model's states; entries out of range give none.
    void setModel(Model model);
    Model model() const { return m_model; }

    bool setCurrentIndex(int position);
    int currentIndex() const { return m_currentIndex; }
    qint32 currentState() const;           // 0 on a switch without states
    void resetIndex();
    bool isCurrentName(const QString &name) const;
    QString currentImage() const;          // empty on a switch without states

    QString &name() { return m_name; }
    const QString &name() const { return m_name; }

    void setLocked(bool locked);
    bool isLocked() const { return m_locked; }
    void setAngle(double degrees) { m_angle = degrees; }
    double angle() const { return m_angle; }
    void setMirroredX(bool mirrored) { m_mirroredX = mirrored; }
    bool mirroredX() const { return m_mirroredX; }
    void setMirroredY(bool mirrored) { m_mirroredY = mirrored; }
    bool mirroredY() const { return m_mirroredY; }

    // Selects a state from a press at pos (widget coordinates).
    void handleClick(const QPoint &pos);
    // The user's click without a place (Space, an assistive tool's press):
    // the next state, after the last the first.
    void clickNext();
    // The user's pick of the state at position (a key, an assistive tool):
    // false, with nothing changed, for a locked switch, a position it has
    // not or the current one.
    bool pickPosition(int position);

public slots:
    void setCurrentState(qint32 state);

signals:
    void signal_StateChanged(qint32 value);
    void signal_clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // Draws one image rotated by angle and mirrored, stretched over target.
    void drawImage(QPainter &painter, const QRect &target, const QString &image) const;

private:
    QString m_name;
    bool m_locked = false;
    bool m_mirroredX = false;
    bool m_mirroredY = false;
    double m_angle = 0.0;
    int m_currentIndex = 0;
    Model m_model = ModelEmpty;
    QList<State> m_states;
};

} // namespace CustomControls
