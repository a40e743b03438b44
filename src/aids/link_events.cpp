// src/aids/link_events.cpp — reactions to link events
#include "aids/link_events.h"

// Filled in as the feature lands; until then the key or check does nothing.
void MakeFirstCall() {}
void WaitForText(std::string_view) {}
char WaitCharOrKey() {
    return 0;
}
void Listen() {}
