#include <QtTest>

class TstL507Status : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(TstL507Status)
#include "tst_l507_status.moc"
