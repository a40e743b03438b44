// src/aids/cq.h — CQ, auto-CQ and call sending
#pragma once

void CallCq();      // F6: one CQ call; in RTTY and CW it arms the listen for an answer
void SendCq();      // the mode's CQ texts between a transmit and a delay-receive action
void SendCalls();   // F4: their call and the own call
void SendOver();    // End: the mode's "over"
void CheckCqEnd();  // after each received character: the end of the own CQ starts the listen
