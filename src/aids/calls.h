// src/aids/calls.h — call entry, SELCAL and the call list
#pragma once

void EnterCall();
void DeriveSelcal();
