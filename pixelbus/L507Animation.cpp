#include "pixelbus/L507.h"

#include "ui_L507.h"

// --- step files into the board's animation flash, and the board's player ------

void L507::on_pbFlashMCU_clicked() {}
void L507::on_pbStartAnimation_clicked() {}
void L507::on_pbStopAnimation_clicked() {}
void L507::on_pbContinueAnimation_clicked() {}
void L507::on_pbStartScript_clicked() {}
