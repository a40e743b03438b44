// tests/tncsim/command_mode_test.cpp — command lines, settings and the prompt.
#include "sim_run.h"

namespace tncsim {
namespace {

// Types command lines into the simulated TNC and compares all or the end of what comes back, line
// ends and prompt included. Echo is on at the start, so most tests first send ECHO OFF to keep
// typed characters out of the answers. Table tests build a new SimRun for each case, so no setting
// or mode carries over from one to the next.
TEST(CommandMode, CommandLineIsAnsweredByLineEndAndPrompt) {
    SimRun run;
    run.Type("ECHO OFF\r");
    EXPECT_EQ(run.Type("MONITOR OFF\r"), "\r\ncmd:");
    // A LF right after the CR ends no second line; a LF alone ends one.
    EXPECT_EQ(run.Type("MONITOR OFF\r\n"), "\r\ncmd:");
    EXPECT_EQ(run.Type("MONITOR OFF\n"), "\r\ncmd:");
    EXPECT_EQ(run.Type("\r"), "\r\ncmd:");
}

TEST(CommandMode, EchoesTypedCharactersWhileEchoIsOn) {
    SimRun run;
    EXPECT_EQ(run.Type("monitor off\r"), "monitor off\r\ncmd:");
    // A backspace is echoed as back, blank, back, which wipes the X from the screen; it is also
    // taken out of the line, so MYCALL is what gets carried out.
    EXPECT_EQ(run.Type("MYX\bCALL\r"), "MYX\b \bCALL\r\nMYCALL N0CALL\r\ncmd:");
    run.Type("E OFF\r");
    EXPECT_EQ(run.Type("MYCALL\r"), "\r\nMYCALL N0CALL\r\ncmd:");
}

TEST(CommandMode, AbbreviationsSetTheCommandTheyStandFor) {
    struct Case {
        const char* typed;
        const char* query;
        const char* shown;
    };
    // Each case sets a value by a short form and reads it back by another name. Commands and calls
    // may be typed in lower case, trailing blanks are dropped ("SH 170  " gives 170), and BTEXT
    // keeps its case. MB is a command of its own, not short for MBEACON. DA takes year, month,
    // day, hour and minute, and shows month/day/year with the seconds at 00.
    for (Case c : {Case{"MYS NCAL", "MYSELCAL", "MYSELCAL NCAL"},
                   {"my n0xyz", "MYCALL", "MYCALL N0XYZ"},
                   {"HE ON", "HEADERLN", "HEADERLN ON"},
                   {"SH 170  ", "SHIFT", "SHIFT 170"},
                   {"MS ON", "MSTAMP", "MSTAMP ON"},
                   {"LO ON", "LOWTONES", "LOWTONES ON"},
                   {"USO OFF", "USOS", "USOS OFF"},
                   {"MB ON", "MB", "MB ON"},
                   {"MBE ON", "MBEACON", "MBEACON ON"},
                   {"MCON ON", "MCON", "MCON ON"},
                   {"MCOM ON", "MCOM", "MCOM ON"},
                   {"xm on", "XMITECHO", "XMITECHO ON"},
                   {"FRACK 4/8", "FRACK", "FRACK 4/8"},
                   {"PACLEN 40/128", "PACL", "PACLEN 40/128"},
                   {"BEACON Every 0/Every 10", "B", "BEACON Every 0/Every 10"},
                   {"BTEXT Station up", "BT", "BTEXT Station up"},
                   {"NAVMSG ALL", "NAVM", "NAVMSG ALL"},
                   {"CONOK ON", "CONO", "CONOK ON"},
                   {"~A", "PORT", "PORT ~A"},
                   {"DA 0701211000", "DA", "DAYTIME 01/21/07 10:00:00"}}) {
        SCOPED_TRACE(c.typed);
        SimRun run;
        run.Type("ECHO OFF\r");
        EXPECT_EQ(run.Type(std::string(c.typed) + "\r"), "\r\ncmd:");
        EXPECT_EQ(run.Type(std::string(c.query) + "\r"),
                  "\r\n" + std::string(c.shown) + "\r\ncmd:");
    }
}

TEST(CommandMode, BadCommandShowsDollarUnderTheFaultAndEh) {
    struct Case {
        const char* typed;
        size_t column;  // of the fault, counted from the start of "cmd:"
    };
    // The dollar stands under the first character that could not be understood, after the four of
    // "cmd:". For MONITOR MAYBE that is 4 + 8 = 12, the M of MAYBE; leading blanks count too, so "
    // FOO BAR" gives 6. A lone X is refused although XM is accepted for XMITECHO.
    for (Case c : {Case{"FOO", 4},
                   {"  FOO BAR", 6},
                   {"MONITOR MAYBE", 12},
                   {"X", 4},
                   {"DA 07012", 7},
                   {"RTTY FAST", 9}}) {
        SCOPED_TRACE(c.typed);
        SimRun run;
        run.Type("ECHO OFF\r");
        EXPECT_EQ(run.Type(std::string(c.typed) + "\r"),
                  "\r\n" + std::string(c.column, ' ') + "$\r\nEH?\r\ncmd:");
    }
}

TEST(CommandMode, CtrlCXGivesThePromptInEveryMode) {
    // The empty entry leaves the device in command mode, where the directive must give its prompt
    // as well.
    for (const char* entry :
         {"", "RTTY 45\r", "ASCII 110\r", "AMTOR\r", "LAMTOR\r", "CW 20\r", "NAVTEX\r"}) {
        SCOPED_TRACE(entry);
        SimRun run;
        run.Type("ECHO OFF\r");
        run.Type(entry);
        EXPECT_EQ(run.Type("\x03X"), "\r\ncmd:");
        // The CR the terminal sends behind the directive is an empty command line.
        EXPECT_EQ(run.Type("\r"), "\r\ncmd:");
        // A query is answered again, so the device has really left the mode and not just printed a
        // prompt.
        EXPECT_EQ(run.Type("MONITOR\r"), "\r\nMONITOR ON\r\ncmd:");
    }
}

TEST(CommandMode, EmptyLinesAfterADirectiveEachGiveAPrompt) {
    SimRun run;
    run.Type("ECHO OFF\r");
    // Three prompts: one for the directive and one for each empty line.
    EXPECT_EQ(run.Type("\x03X\r\r"), "\r\ncmd:\r\ncmd:\r\ncmd:");
    // Any other letter after Ctrl-C is typed as usual, and its line ends at the CR.
    EXPECT_EQ(run.Type("\x03MYCALL\r"), "\r\nMYCALL N0CALL\r\ncmd:");
}

TEST(CommandMode, ModeCommandsPrintTheirBanner) {
    struct Case {
        const char* typed;
        const char* banner;
    };
    // Blanks behind the speed are ignored, and R alone enters RTTY at 45.
    for (Case c : {Case{"RTTY 45  ", "-RTTY 45-"},
                   {"R", "-RTTY 45-"},
                   {"ASCII 110  ", "-ASCII 110-"},
                   {"CW 13  ", "-CW 13-"},
                   {"AMTOR", "-AMTOR ARQ-"},
                   {"LAMTOR", "-AMTOR FEC-"},
                   {"NAVTEX", "-NAVTEX-"}}) {
        SCOPED_TRACE(c.typed);
        SimRun run;
        run.Type("ECHO OFF\r");
        // No prompt follows the banner: the device is now in the mode and takes typed text for the
        // air.
        EXPECT_EQ(run.Type(std::string(c.typed) + "\r"), "\r\n" + std::string(c.banner) + "\r\n");
    }
}

TEST(CommandMode, StartUpExchangeOfTheTerminal) {
    SimRun run;
    std::string answer = run.Type("MONITOR OFF\r") + run.Type("\x03X") + run.Type("\r");
    EXPECT_TRUE(answer.ends_with("cmd:")) << answer;
    // Four commands arrive in one go; only the end is compared, which shows that the last was
    // answered too.
    EXPECT_TRUE(run.Type("MYCALL N0USR\rMYS NUSR\rDA 070121100000\rHE ON\r").ends_with("\r\ncmd:"));
    // The line that turns echo off is still echoed itself; MY behind it is not.
    EXPECT_EQ(run.Type("E OFF\rMY\r"), "E OFF\r\ncmd:\r\nMYCALL N0USR\r\ncmd:");
}

TEST(CommandMode, AbaudShowsTheSpeedOfTheSerialPort) {
    struct Case {
        const char* world;
        const char* shown;
    };
    // With nothing set in the world the port runs at 1200.
    for (Case c : {Case{"", "ABAUD 1200"}, {"set speed 38400\n", "ABAUD 38400"}}) {
        SCOPED_TRACE(c.world);
        SimRun run(c.world);
        run.Type("ECHO OFF\r");
        EXPECT_EQ(run.Type("ABAUD\r"), "\r\n" + std::string(c.shown) + "\r\ncmd:");
    }
}

}  // namespace
}  // namespace tncsim
