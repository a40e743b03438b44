// tests/host/lines/rfc2217_test.cpp — the telnet and port control bytes of a network serial line
#include "host/lines/rfc2217.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

std::string Bytes(const uint8_t* bytes, int length) {
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
}

// IAC SB COM-PORT-OPTION command value IAC SE, as the far side reads it.
std::string Command(uint8_t command, const std::string& value) {
    return std::string("\xff\xfa\x2c", 3) + static_cast<char>(command) + value + "\xff\xf0";
}

// What the reader makes of the far side's bytes, fed in one piece or a byte at a time.
struct Read {
    std::string Data, Reply;
};
Read Feed(TelnetReader& reader, const std::string& in, bool byteByByte = false) {
    Read result;
    size_t step = byteByByte ? 1 : in.size();
    for (size_t at = 0; at < in.size(); at += step) {
        uint8_t data[512], reply[512];
        int replyLength = 0;
        int n =
            ReadTelnet(reader, reinterpret_cast<const uint8_t*>(in.data()) + at,
                       static_cast<int>(std::min(step, in.size() - at)), data, reply, replyLength);
        result.Data += Bytes(data, n);
        result.Reply += Bytes(reply, replyLength);
    }
    return result;
}

TEST(Rfc2217, EachBaudRateGoesAsFourBytesMostSignificantFirst) {
    struct Case {
        int baud;
        std::string value;
    };
    for (const Case& c : {Case{110, std::string("\0\0\0\x6e", 4)},
                          {150, std::string("\0\0\0\x96", 4)},
                          {300, std::string("\0\0\x01\x2c", 4)},
                          {600, std::string("\0\0\x02\x58", 4)},
                          {1200, std::string("\0\0\x04\xb0", 4)},
                          {2400, std::string("\0\0\x09\x60", 4)},
                          {4800, std::string("\0\0\x12\xc0", 4)},
                          {9600, std::string("\0\0\x25\x80", 4)},
                          {19200, std::string("\0\0\x4b\x00", 4)},
                          {38400, std::string("\0\0\x96\x00", 4)},
                          // A value byte that is IAC goes twice, inside the command too.
                          {255, std::string("\0\0\0\xff\xff", 5)}}) {
        SCOPED_TRACE(c.baud);
        uint8_t out[ComPortCommandMax];
        int n = EncodeBaudRate(c.baud, out);
        EXPECT_EQ(Bytes(out, n), Command(Telnet::SetBaudRate, c.value));
    }
}

TEST(Rfc2217, DataSizeParityStopBitsAndModemLinesEachHaveTheirCommand) {
    struct Case {
        const char* what;
        int (*encode)(uint8_t*);
        std::string bytes;
    };
    const Case cases[] = {
        {"5 data bits", [](uint8_t* o) { return EncodeDataSize(5, o); }, Command(2, "\x05")},
        {"6 data bits", [](uint8_t* o) { return EncodeDataSize(6, o); }, Command(2, "\x06")},
        {"7 data bits", [](uint8_t* o) { return EncodeDataSize(7, o); }, Command(2, "\x07")},
        {"8 data bits", [](uint8_t* o) { return EncodeDataSize(8, o); }, Command(2, "\x08")},
        {"no parity", [](uint8_t* o) { return EncodeParity(Parity::None, o); }, Command(3, "\x01")},
        {"odd", [](uint8_t* o) { return EncodeParity(Parity::Odd, o); }, Command(3, "\x02")},
        {"even", [](uint8_t* o) { return EncodeParity(Parity::Even, o); }, Command(3, "\x03")},
        {"mark", [](uint8_t* o) { return EncodeParity(Parity::Mark, o); }, Command(3, "\x04")},
        {"space", [](uint8_t* o) { return EncodeParity(Parity::Space, o); }, Command(3, "\x05")},
        {"1 stop bit", [](uint8_t* o) { return EncodeStopSize(1, o); }, Command(4, "\x01")},
        {"2 stop bits", [](uint8_t* o) { return EncodeStopSize(2, o); }, Command(4, "\x02")},
        {"DTR on", [](uint8_t* o) { return EncodeControl(Telnet::DtrOn, o); }, Command(5, "\x08")},
        {"DTR off", [](uint8_t* o) { return EncodeControl(Telnet::DtrOff, o); },
         Command(5, "\x09")},
        {"RTS on", [](uint8_t* o) { return EncodeControl(Telnet::RtsOn, o); }, Command(5, "\x0b")},
        {"RTS off", [](uint8_t* o) { return EncodeControl(Telnet::RtsOff, o); },
         Command(5, "\x0c")},
        {"carrier asked for", [](uint8_t* o) { return EncodeModemStateMask(0x80, o); },
         Command(11, "\x80")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t out[ComPortCommandMax];
        int n = c.encode(out);
        EXPECT_EQ(Bytes(out, n), c.bytes);
    }
}

TEST(Rfc2217, IacInTheDataIsDoubledGoingOutAndUndoubledComingIn) {
    uint8_t out[2];
    EXPECT_EQ(Bytes(out, EncodeData(0xff, out)), "\xff\xff");
    EXPECT_EQ(Bytes(out, EncodeData('A', out)), "A");
    EXPECT_EQ(Bytes(out, EncodeData(0xfe, out)), "\xfe");  // only IAC itself

    for (bool byteByByte : {false, true}) {
        SCOPED_TRACE(byteByByte);
        TelnetReader reader;
        Read r = Feed(reader, std::string("cmd:\xff\xff\r\n\xfe\xff\xff\xff\xff!", 13), byteByByte);
        EXPECT_EQ(r.Data, std::string("cmd:\xff\r\n\xfe\xff\xff!", 10));
        EXPECT_EQ(r.Reply, "");
    }
}

TEST(Rfc2217, TheServersOpeningIsAnsweredOnlyWhereItAsksForSomethingNew) {
    TelnetReader reader;
    uint8_t opening[BeginTelnetLength];
    ASSERT_EQ(BeginTelnet(reader, opening), BeginTelnetLength);
    // WILL COM-PORT-OPTION, BINARY both ways, SUPPRESS-GO-AHEAD both ways.
    EXPECT_EQ(Bytes(opening, BeginTelnetLength),
              std::string("\xff\xfb\x2c\xff\xfb\x00\xff\xfd\x00\xff\xfb\x03\xff\xfd\x03", 15));
    EXPECT_FALSE(reader.ComPortAgreed);

    // ser2net's opening in telnet mode with RFC 2217: everything but its echo was asked for
    // already; its echo is refused (the TNC echoes for itself).
    Read r = Feed(reader, std::string("\xff\xfb\x03\xff\xfd\x03\xff\xfb\x01\xff\xfe\x01\xff\xfd"
                                      "\x00\xff\xfb\x00\xff\xfd\x2c",
                                      21));
    EXPECT_EQ(r.Reply, "\xff\xfe\x01");
    EXPECT_EQ(r.Data, "");
    EXPECT_TRUE(reader.ComPortAgreed);

    // Options the line has no use for are refused; a refusal of something never on is not
    // answered, so that the two sides never answer each other for ever.
    struct Case {
        std::string in, reply;
    };
    for (const Case& c : {Case{"\xff\xfd\x18", "\xff\xfc\x18"},  // DO TERMINAL-TYPE: WONT
                          {"\xff\xfb\x05", "\xff\xfe\x05"},      // WILL STATUS: DONT
                          {"\xff\xfc\x05", ""},                  // WONT STATUS: nothing
                          {"\xff\xfe\x18", ""},                  // DONT TERMINAL-TYPE: nothing
                          {"\xff\xfc\x03", "\xff\xfe\x03"},      // WONT SGA after it was on
                          {"\xff\xfc\x03", ""}}) {               // ... and once more
        Read answer = Feed(reader, c.in);
        EXPECT_EQ(answer.Reply, c.reply) << testing::PrintToString(c.in);
    }
    Read dont = Feed(reader, "\xff\xfe\x2c");  // DONT COM-PORT-OPTION
    EXPECT_EQ(dont.Reply, "\xff\xfc\x2c");
    EXPECT_FALSE(reader.ComPortAgreed);
}

TEST(Rfc2217, TheModemStateAndFlowControlCome) {
    for (bool byteByByte : {false, true}) {
        SCOPED_TRACE(byteByByte);
        TelnetReader reader;
        EXPECT_FALSE(reader.ModemStateKnown);
        // NOTIFY-MODEMSTATE with the carrier on, amid data.
        Read r = Feed(reader, "ab" + Command(107, "\x80") + "cd", byteByByte);
        EXPECT_EQ(r.Data, "abcd");
        EXPECT_TRUE(reader.ModemStateKnown);
        EXPECT_EQ(reader.ModemState, 0x80);
        // A state byte that is IAC comes doubled.
        Feed(reader, Command(107, "\xff\xff"), byteByByte);
        EXPECT_EQ(reader.ModemState, 0xff);
        Feed(reader, Command(107, std::string("\0", 1)), byteByByte);
        EXPECT_EQ(reader.ModemState, 0x00);
        // The server's answers to the settings change nothing here.
        Feed(reader, Command(101, std::string("\0\0\x25\x80", 4)), byteByByte);
        EXPECT_EQ(reader.ModemState, 0x00);
        Feed(reader, Command(108, ""), byteByByte);  // FLOWCONTROL-SUSPEND
        EXPECT_TRUE(reader.Suspended);
        Feed(reader, Command(109, ""), byteByByte);  // FLOWCONTROL-RESUME
        EXPECT_FALSE(reader.Suspended);
        // Other commands inside the stream are taken and dropped.
        EXPECT_EQ(Feed(reader, "x\xff\xf1y\xff\xf9z", byteByByte).Data, "xyz");  // NOP, GA
    }
}

}  // namespace
