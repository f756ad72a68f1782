#include "pixelbus/L507.h"

#include "ui_L507.h"

// --- the current step file, its device rows and the switch dialog --------------

void L507::on_sbDelay_valueChanged(int) {}
void L507::on_sbDevices_valueChanged(int) {}
void L507::deviceChangedSlot() {}
void L507::on_pbLoadCSV_clicked() {}
void L507::onListItemDoubleClicked(QListWidgetItem *) {}
void L507::on_pbAddStep_clicked() {}

// --- the script list and script files ----------------------------------------

void L507::on_pbAddToList_clicked() {}
void L507::on_pbRemoveFromList_clicked() {}
void L507::on_tableWidget_cellDoubleClicked(int, int) {}
void L507::on_pbSaveScript_clicked() {}
void L507::on_pbLoadScript_clicked() {}
