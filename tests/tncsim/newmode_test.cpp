// tests/tncsim/newmode_test.cpp — what follows "*** DISCONNECTED": NEWMODE decides.
#include "sim_run.h"
#include "text_util.h"

namespace tncsim {
namespace {

TEST(Newmode, ChoosesCommandModeOrConverseAfterTheLinkEnds) {
    struct Case {
        const char* world;  // added to the test world
        const char* typed;  // after ECHO OFF
        const char* afterDisconnect;
        const char* thenMycall;  // the answer to "MYCALL" typed next
    };
    for (Case c :
         {Case{"", "", "*** DISCONNECTED\r\ncmd:", "\r\nMYCALL N0CALL\r\ncmd:"},
          {"set newmode on\n", "", "*** DISCONNECTED\r\ncmd:", "\r\nMYCALL N0CALL\r\ncmd:"},
          // Staying in converse: the line goes to nobody, and no prompt comes.
          {"set newmode off\n", "", "*** DISCONNECTED\r\n", ""},
          {"", "NEWMODE OFF\r", "*** DISCONNECTED\r\n", ""},
          {"set newmode off\n", "NE ON\r",
           "*** DISCONNECTED\r\ncmd:", "\r\nMYCALL N0CALL\r\ncmd:"}}) {
        SCOPED_TRACE(std::string(c.world) + c.typed);
        SimRun run(std::string(kTestWorld) + c.world);
        run.Type("ECHO OFF\r");
        run.Type(c.typed);
        EXPECT_TRUE(run.Exchange("C N0BOX-1\r").ends_with("Help >\r\n"));
        EXPECT_EQ(run.Exchange("B\r"), c.afterDisconnect);
        EXPECT_EQ(run.Exchange("MYCALL\r"), c.thenMycall);
        // Ctrl-C is the way back to command mode from converse.
        bool converse = std::string_view(c.thenMycall).empty();
        EXPECT_EQ(run.Type("\x03"), converse ? "\r\ncmd:" : "");
    }
}

TEST(Newmode, ShowsAsASettingAndLeavesAFailedConnectInCommandMode) {
    for (const char* setting : {"on", "off"}) {
        SCOPED_TRACE(setting);
        SimRun run(std::string(kTestWorld) + "set newmode " + setting + "\n");
        run.Type("ECHO OFF\r");
        EXPECT_EQ(run.Type("NEWMODE\r"), "\r\nNEWMODE " + Upper(setting) + "\r\ncmd:");
        // The connect was given in command mode, and there the device still is.
        EXPECT_EQ(run.Exchange("C N0NONE\r", 5000),
                  "\r\ncmd:*** RETRY COUNT EXCEEDED\r\n*** DISCONNECTED\r\ncmd:");
    }
}

}  // namespace
}  // namespace tncsim
