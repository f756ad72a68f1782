#pragma once

#include <QList>
#include <QObject>
#include <QString>

class BoundControl;
class Register;
class Variable;

// Binds one Register or one Variable to any number of custom controls without
// an applet: control edits go into the model, slot_UpdateControls() shows the
// model in every bound control. Owns neither the item nor the controls.
class DataObject : public QObject
{
    Q_OBJECT

public:
    enum Kind { KindRegister = 0, KindVariable = 1 };

    explicit DataObject(Register *reg);
    explicit DataObject(Variable *var);
    ~DataObject() override;

    Register *reg() const;
    Variable *var() const;
    QString name() const;

    double value(const QString &ref) const;
    void setValue(const QString &ref, double value);

    void addControl(BoundControl *control);
    void removeControl(BoundControl *control);
    QList<BoundControl *> controls() const { return m_controls; }

signals:
    void signal_changed();

public slots:
    void slot_ControlTriggered();
    void slot_UpdateControls();

private:
    int m_kind;
    Register *m_reg = nullptr;
    Variable *m_var = nullptr;
    QList<BoundControl *> m_controls;
};
