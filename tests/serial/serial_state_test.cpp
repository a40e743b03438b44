// tests/serial/serial_state_test.cpp — the ports' part and the operations that change it
#include <gtest/gtest.h>

#include "host/port.h"
#include "rig/rig.h"
#include "serial/serial_state.h"

// Alt-C's switch: to a port the machine has, and to no other.
TEST(SerialState, TheActivePortSwitchesOnlyToAPortTheMachineHas) {
    struct Case {
        int ports;
        Port to;
        bool taken;
    };
    for (Case c : {Case{0, Port::Com1, false},
                   {0, Port::Com2, false},
                   {1, Port::Com1, true},
                   {1, Port::Com2, false},
                   {2, Port::Com2, true}}) {
        SCOPED_TRACE(testing::Message() << c.ports << " ports, to COM" << Number(c.to));
        Rig rig(c.ports, false);
        EXPECT_EQ(Serial.PortCount, c.ports);  // counted from the host's lines
        EXPECT_EQ(SwitchActivePort(c.to), c.taken);
        EXPECT_EQ(Serial.ActivePort, c.taken ? c.to : Port::Com1);
    }
}

TEST(SerialState, TheConfiguredPortBecomesTheActiveOneWithItsSettingsAlone) {
    Rig rig(2, false);
    TakeConfiguredPort(Port::Com2, PortSetting{9, 3, 2, 7});
    EXPECT_EQ(Serial.ConfigPort, Port::Com2);
    EXPECT_EQ(Serial.ActivePort, Port::Com2);
    const PortSetting& taken = Serial.PortSettings[Port::Com2];
    EXPECT_EQ(taken.BaudCode, 9);
    EXPECT_EQ(taken.ParityCode, 3);
    EXPECT_EQ(taken.StopBits, 2);
    EXPECT_EQ(taken.DataBits, 7);
    const PortSetting& other = Serial.PortSettings[Port::Com1];  // an unconfigured port's
    EXPECT_EQ(other.BaudCode, 4);
    EXPECT_EQ(other.ParityCode, 0);
    EXPECT_EQ(other.StopBits, 1);
    EXPECT_EQ(other.DataBits, 8);
}

TEST(SerialState, AStartForgetsTheConfiguredPortTheSwitchAndTheCount) {
    Rig rig(2, false);
    TakeConfiguredPort(Port::Com2, PortSetting{9, 3, 2, 7});
    StartSerial();
    EXPECT_EQ(Serial.ConfigPort, Port::Com1);
    EXPECT_EQ(Serial.ActivePort, Port::Com1);
    EXPECT_EQ(Serial.PortSettings[Port::Com2].BaudCode, 4);
    EXPECT_EQ(Serial.PortCount, 0);
    EXPECT_FALSE(SwitchActivePort(Port::Com2));  // no port is counted until the lines are
    CountPorts();
    EXPECT_TRUE(SwitchActivePort(Port::Com2));
}
