#include "chips/l561/SpiL561sepic.h"

#include <QLabel>

#include "chips/l561/L561Tables.h"
#include "ui_SpiL561.h"

namespace {

// The booster's form, then what the SEPIC stage's page differs in: its
// picture, the coil captions of the two input coils, the settings group
// moved below the picture's output rail, and the window and register box a
// little larger.
void setUpSepicForm(QWidget *applet)
{
    // The form object holds only pointers to the widgets, which belong to
    // the applet.
    Ui::SpiL561 form;
    form.setupUi(applet);
    applet->resize(1321, 877);
    form.Background->setStyleSheet(QStringLiteral("background-image: url(:/board/images/boost_561_sepic.png);\n"
                                                  "background-repeat: no-repeat;"));
    form.lbRange0_9->setText(QStringLiteral("L11"));
    form.lbRange0_10->setText(QStringLiteral("L21"));
    form.groupBox_6->move(700, 130);
    form.scrollAreaWidgetContents->resize(773, 667);
    form.tabWindow->setCurrentIndex(0);
}

} // namespace

SpiL561sepic::SpiL561sepic(QWidget *parent)
    : SpiL561(Variant { setUpSepicForm, QStringLiteral("SpiL561sepic"), QStringLiteral("KXL40561 SEPIC - BOOSTER"),
                        L561Tables::SepicDeviceCode, L561Losses::Stage::Sepic,
                        QStringLiteral("Set frequency for BOOSTER sync signal") },
              parent)
{
}
