#include "pixelbus/L507.h"

#include "ui_L507.h"

// --- the effect slider and its timer -----------------------------------------

void L507::on_slHorizontal_actionTriggered(int) {}
void L507::on_slHorizontal_valueChanged(int) {}
void L507::on_slHorizontal_sliderReleased() {}
void L507::slotEffectTimer() {}
void L507::on_cbStepping_currentTextChanged(const QString &) {}
void L507::on_pbReset_clicked() {}
void L507::on_cbStart_clicked(bool) {}
void L507::on_cbLeft_clicked(bool) {}
void L507::on_cbRight_clicked(bool) {}

// --- patterns and scenario files ----------------------------------------------

bool L507::applyPattern(int)
{
    return false;
}

void L507::pattern1() {}
void L507::pattern2() {}
void L507::pattern3() {}
void L507::on_pbPatternCustom_clicked() {}
