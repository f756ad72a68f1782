#include <QtTest>

class TstL507Animation : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(TstL507Animation)
#include "tst_l507_animation.moc"
