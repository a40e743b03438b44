// src/aids/link_events.h — reactions to link events
#pragma once

void MakeFirstCall();
void Listen();
