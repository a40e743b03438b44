// tests/tncsim/command_table_test.cpp — the device's command table: abbreviations, and the
// commands the HF modes are entered by.
#include "command_table.h"

#include <gtest/gtest.h>

#include <optional>

#include "hf_mode_table.h"

namespace tncsim {
namespace {

// Checks two lookups of the simulated device: from typed text to a command, and between an HF mode
// and the command that enters it. Abbreviations are tried in table order, so a short form two
// names share goes to the earlier one. The later tests go through the tables themselves and hold
// them to the rules the lookups rely on.
TEST(CommandTable, AbbreviationsResolveInTableOrder) {
    struct Case {
        const char* typed;
        std::optional<Command> command;
    };
    // "D" gives Disconnect although Daytime starts with it too, and "DA" is enough to tell them
    // apart. Case does not matter, "POR" is too short for PORT, and a letter too many, as in
    // "MYSELCALX", matches nothing.
    for (Case c : {Case{"D", Command::Disconnect},
                   {"DA", Command::Daytime},
                   {"C", Command::Connect},
                   {"CON", Command::Connect},
                   {"CONV", Command::Converse},
                   {"CONO", Command::ConOk},
                   {"M", Command::Monitor},
                   {"MY", Command::MyCall},
                   {"MYS", Command::MySelcal},
                   {"mb", Command::Mb},
                   {"MBE", Command::MBeacon},
                   {"ECH", Command::Echo},
                   {"R", Command::Rtty},
                   {"K", Command::K},
                   {"PORT", Command::Port},
                   {"POR", std::nullopt},
                   {"MYSELCALX", std::nullopt},
                   {"X", std::nullopt},
                   {"", std::nullopt}}) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(CommandTyped(c.typed), c.command);
    }
}

TEST(CommandTable, EveryNameIsTakenInFullAndAtItsShortest) {
    for (const CommandInfo& c : AllCommands()) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(Info(c.command).name, c.name);
        EXPECT_EQ(CommandTyped(c.name), c.command);
        // A shorter form may belong to a command before it in the table, never to none.
        EXPECT_TRUE(CommandTyped(c.name.substr(0, c.shortest)).has_value());
    }
}

TEST(CommandTable, EachHfModeIsEnteredByAnActionOfItsOwn) {
    for (TncMode mode : {TncMode::Rtty, TncMode::Ascii, TncMode::AmtorArq, TncMode::AmtorFec,
                         TncMode::Cw, TncMode::Navtex}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const HfModeInfo* hf = HfMode(mode);
        ASSERT_NE(hf, nullptr);
        EXPECT_EQ(Info(hf->setUp).kind, CommandKind::Action);
        // Looking up the set-up command must lead back to the same entry, so no two of these modes
        // can share one.
        EXPECT_EQ(HfModeSetUpBy(hf->setUp), hf);
    }
    for (TncMode mode : {TncMode::Command, TncMode::Converse}) {
        EXPECT_EQ(HfMode(mode), nullptr);
        EXPECT_FALSE(IsHfMode(mode));
    }
    EXPECT_EQ(HfModeSetUpBy(Command::Connect), nullptr);
}

}  // namespace
}  // namespace tncsim
