// src/core/help_screen.h — F1: the whole key list, with the state of every on/off option
#pragma once

// Shows the legend of every key of the key table until Enter is pressed.
void HelpScreen();
