// The TNC's modes as the log names them in ADIF and Cabrillo.
#include "log/log_modes.h"

#include <gtest/gtest.h>

// Each TNC mode is looked up, then its ADIF name and its own name are fed to the other two
// lookups, which must give the same answers.
TEST(LogModeOf, GivesAdifsModeSubmodeReportAndCabrilloMode) {
    struct Case {
        Mode mode;
        const char *adif, *submode, *report, *cabrillo;
    };
    // CabrilloModeOf sees the ADIF mode without the submode, so modes that share one, such as Rtty
    // and Ascii, must share the Cabrillo mode. Packet has no report to propose.
    for (Case c : {Case{Mode::Rtty, "RTTY", "", "599", "RY"},
                   {Mode::Ascii, "RTTY", "ASCI", "599", "RY"},
                   {Mode::AmtorFec, "TOR", "AMTORFEC", "599", "RY"},
                   {Mode::AmtorArq, "TOR", "", "599", "RY"},
                   {Mode::Cw, "CW", "", "599", "CW"},
                   {Mode::VhfPacket, "PKT", "", "", "DG"},
                   {Mode::HfPacket, "PKT", "", "", "DG"}}) {
        std::optional<LogMode> mode = LogModeOf(c.mode);
        ASSERT_TRUE(mode);
        SCOPED_TRACE(std::string(mode->Name));
        EXPECT_EQ(mode->Adif, c.adif);
        EXPECT_EQ(mode->Submode, c.submode);
        EXPECT_EQ(mode->Report, c.report);
        EXPECT_EQ(mode->Cabrillo, c.cabrillo);
        EXPECT_EQ(CabrilloModeOf(mode->Adif), c.cabrillo);
        EXPECT_EQ(LogModeNamed(mode->Name)->Adif, c.adif);
    }
    // A mode the log has no name for yields an empty result.
    EXPECT_FALSE(LogModeOf(Mode::Navtex));
    EXPECT_FALSE(LogModeNamed("FT8"));
    EXPECT_EQ(LogModeNamed("amtor fec")->Submode, "AMTORFEC");
}
