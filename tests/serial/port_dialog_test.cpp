// The port dialog: one key per question, the line reprogrammed after a digit.
#include <gtest/gtest.h>

#include <string>

#include "host/port.h"
#include "rig/rig.h"
#include "screen/window_kit.h"
#include "serial/port_dialog.h"
#include "serial/serial_state.h"
#include "text/text.h"

namespace {

// Queues the keys first and then calls PortDialog, which returns only once its questions are
// answered. The cursor starts at 3, 20 so that a test can see it put back there.
struct PortSetup : ::testing::Test {
    Rig rig{1};
    void SetUp() override { SetCursor(3, 20); }
    void Answer(std::string_view keys) {
        // Keys come 200 ms apart: "3327" arrives at 200, 400, 600 and 800 ms.
        for (size_t i = 0; i < keys.size(); ++i)
            rig.Type(std::string(1, keys[i]), 200 * static_cast<int64_t>(i + 1));
        int before = rig.Peer().ModemLineChanges;
        PortDialog(Port::Com1);
        // One reprogramming makes two modem line changes, so a difference of 2 counts as 1. The
        // peer's counter runs on from case to case, hence the difference.
        reprogrammed = (rig.Peer().ModemLineChanges - before) / 2;
    }
    int reprogrammed = 0;
};

}  // namespace

TEST_F(PortSetup, AnswersSetThePortAndReprogramItOnce) {
    struct Case {
        const char* what;
        const char* keys;
        PortSetting result;
        int reprogrammed;
        int baud;
    };
    // In the last case Esc and x are passed over at the baud question, 4 at parity, 9 at stop bits
    // and 4 at data bits. Each Enter then keeps the current value, so nothing is reprogrammed.
    for (Case c :
         {Case{"four Enters change nothing", "\r\r\r\r", {4, 0, 1, 8}, 0, 1200},
          {"4 on 4 still reprograms", "4\r\r\r", {4, 0, 1, 8}, 1, 1200},
          {"9600 baud", "7\r\r\r", {7, 0, 1, 8}, 1, 9600},
          {"parity 2 is stored as 2", "\r2\r\r", {4, 2, 1, 8}, 1, 1200},
          {"every question", "93\x32\x37", {9, 3, 2, 7}, 1, 38400},
          {"keys outside the set wait on", "\x1bx\r\x34\r\x39\r\x34\r", {4, 0, 1, 8}, 0, 1200}}) {
        SCOPED_TRACE(c.what);
        Serial.PortSettings[Port::Com1] = PortSetting{};
        rig.Peer().Configure(1200, 8, Parity::None, 1);
        Answer(c.keys);
        const PortSetting& s = Serial.PortSettings[Port::Com1];
        EXPECT_EQ(s.BaudCode, c.result.BaudCode);
        EXPECT_EQ(s.ParityCode, c.result.ParityCode);
        EXPECT_EQ(s.StopBits, c.result.StopBits);
        EXPECT_EQ(s.DataBits, c.result.DataBits);
        EXPECT_EQ(reprogrammed, c.reprogrammed);
        EXPECT_EQ(rig.Peer().Baud, c.baud);
        EXPECT_EQ(OpenWindowCount(), 0);
        EXPECT_EQ(rig.CursorX(), 3);
        EXPECT_EQ(rig.CursorY(), 20);
        // No key is left over: a dialog that ended early would leave some in the queue.
        EXPECT_EQ(rig.Host.Keys.Next, rig.Host.Keys.Queue.size());
    }
}

TEST_F(PortSetup, TheNewLineSettingsReachTheLine) {
    Answer("3327");  // 600 baud, even parity, 2 stop bits, 7 data bits
    EXPECT_EQ(rig.Peer().Baud, 600);
    EXPECT_EQ(rig.Peer().LineParity, Parity::Even);
    EXPECT_EQ(rig.Peer().StopBits, 2);
    EXPECT_EQ(rig.Peer().DataBits, 7);
}

TEST_F(PortSetup, TheQuestionsShowTheCurrentValues) {
    // Each value differs from the default 4, 0, 1, 8, so a question that showed defaults would
    // fail.
    Serial.PortSettings[Port::Com1] = {6, 1, 2, 7};
    std::string baud, parity, stop, data;
    // The questions are gone when the dialog returns, so their rows are copied while they are on
    // the screen.
    rig.Host.Screen.Watch = [&] {
        if (rig.ScreenShows("Select a baud")) baud = rig.Text(12, 19, 23);
        if (rig.ScreenShows("Select a parity")) parity = rig.Text(11, 14, 26);
        if (rig.ScreenShows("stop bits")) stop = rig.Text(12, 16, 32);
        if (rig.ScreenShows("data bits")) data = rig.Text(12, 18, 32);
    };
    Answer("\r\r\r5");
    EXPECT_EQ(baud, "Select a baud rate [6]:");
    EXPECT_EQ(parity, "Select a parity type [1]: ");
    EXPECT_EQ(stop, "Select number of stop bits [2]: ");
    EXPECT_EQ(data, "Select number of data bits [7]: ");
    EXPECT_EQ(Serial.PortSettings[Port::Com1].DataBits, 5);
}
