// src/aids/cq.h — CQ, auto-CQ and call sending
#pragma once

void CallCq();
void SendCalls();
void SendOver();
void CheckCqEnd();
