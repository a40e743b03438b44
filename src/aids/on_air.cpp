// src/aids/on_air.cpp — texts for the other station, put together and sent to the TNC
#include "aids/on_air.h"

#include "serial/command_channel.h"
#include "text/text.h"

void SendJoined(std::initializer_list<std::string_view> parts) {
    // The longest text of the operating aids, four CQ words and two calls with their SELCALs,
    // stays well inside this.
    Text<512> text;
    for (std::string_view part : parts) text.append(part);
    SendToActivePort(text);
}
