// src/host/port.h — COM1 and COM2, the number that names each, and a thing kept for each
#pragma once

#include <array>
#include <cstdint>
#include <optional>

enum class Port : uint8_t { Com1 = 1, Com2 = 2 };
constexpr std::array<Port, 2> AllPorts = {Port::Com1, Port::Com2};

// The one rule for a port number read from outside (TMARK.SYS, TMARK.DEV, the set-up's answer):
// 1 is COM1, 2 is COM2, and any other number is no port at all.
constexpr std::optional<Port> PortNumbered(int number) {
    if (number == 1) return Port::Com1;
    if (number == 2) return Port::Com2;
    return std::nullopt;
}
constexpr int Number(Port port) {
    return static_cast<int>(port);
}

// One T for each port, reached by the port; in the ports' order when gone through.
template <typename T>
class PerPort {
public:
    constexpr PerPort() = default;
    constexpr PerPort(T com1, T com2) : items_{com1, com2} {}

    constexpr T& operator[](Port port) { return items_[Index(port)]; }
    constexpr const T& operator[](Port port) const { return items_[Index(port)]; }
    constexpr auto begin() { return items_.begin(); }
    constexpr auto end() { return items_.end(); }
    constexpr auto begin() const { return items_.begin(); }
    constexpr auto end() const { return items_.end(); }

private:
    static constexpr size_t Index(Port port) { return static_cast<size_t>(Number(port) - 1); }
    std::array<T, AllPorts.size()> items_{};
};
