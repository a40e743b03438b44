// src/aids/on_air.h — texts for the other station, put together and sent to the TNC
#pragma once

#include <initializer_list>
#include <string_view>

// The parts go to the TNC on the active port as one text, so that a transmitter that does not
// get ready stops the whole text, as it does any other.
void SendJoined(std::initializer_list<std::string_view> parts);
