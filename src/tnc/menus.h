// src/tnc/menus.h — the mode, monitor and help menus
#pragma once

void HelpScreen();
void ModeMenu();
void MonitorMenu();
