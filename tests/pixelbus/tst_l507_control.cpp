#include <QtTest>

class TstL507Control : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(TstL507Control)
#include "tst_l507_control.moc"
