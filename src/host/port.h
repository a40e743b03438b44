// src/serial/port.h — COM1 and COM2, and the number that names each
#pragma once

#include <cstdint>
#include <optional>

enum class Port : uint8_t { Com1 = 1, Com2 = 2 };
// The one rule for a port number from outside the driver (its operations' callers, the
// configuration): 1 is COM1, 2 is COM2, and any other number is no port at all. Nothing is read
// from or sent to no port, and the operations that report errors say it is not available.
constexpr std::optional<Port> PortNumbered(int number) {
    if (number == 1) return Port::Com1;
    if (number == 2) return Port::Com2;
    return std::nullopt;
}
constexpr int Number(Port port) {
    return static_cast<int>(port);
}
