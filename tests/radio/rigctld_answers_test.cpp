// What rigctld answers in its extended form, read byte by byte.
#include "radio/rigctld_answers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds the bytes and gives every result that is not More, with the answers it completed.
struct Fed {
    std::vector<RigRead> Results;
    std::vector<RigAnswer> Answers;
};

Fed Feed(RigAnswerReader& reader, const std::string& bytes) {
    Fed fed;
    for (char c : bytes) {
        RigRead read = reader.Take(c);
        if (read == RigRead::More) continue;
        fed.Results.push_back(read);
        if (read == RigRead::Answer) fed.Answers.push_back(reader.Answer());
    }
    return fed;
}

TEST(RigctldAnswers, TheFrequencyAndTheModeAsTheDummyRigAnswersThem) {
    RigAnswerReader reader;
    Fed fed = Feed(reader,
                   "get_freq:\nFrequency: 14085000\nRPRT 0\n"
                   "get_mode:\nMode: PKTLSB\nPassband: 2400\nRPRT 0\n");
    ASSERT_EQ(fed.Answers.size(), 2u);
    EXPECT_EQ(fed.Answers[0].Command, "get_freq");
    EXPECT_EQ(fed.Answers[0].FrequencyHz, 14085000);
    EXPECT_EQ(fed.Answers[0].Result, 0);
    EXPECT_EQ(fed.Answers[1].Command, "get_mode");
    EXPECT_EQ(fed.Answers[1].Mode, "PKTLSB");
    EXPECT_EQ(fed.Answers[1].FrequencyHz, -1);
}

// The forms other versions and rigs give: a fraction of a Hz, CR LF, a set command's echo of
// its values, a VFO line, an error without its command's name.
TEST(RigctldAnswers, TheFormsTheAnswersTake) {
    struct Case {
        const char* bytes;
        const char* command;
        int64_t hz;
        int result;
    };
    const Case cases[] = {
        {"get_freq:\nFrequency: 7040000.000000\nRPRT 0\n", "get_freq", 7040000, 0},
        {"get_freq:\r\nFrequency: 3580000\r\nRPRT 0\r\n", "get_freq", 3580000, 0},
        {"get_freq: VFOA\nVFO: VFOA\nFrequency: 10136000\nRPRT 0\n", "get_freq", 10136000, 0},
        {"set_mode: RTTY 0\nRPRT 0\n", "set_mode", -1, 0},
        {"get_freq:\nRPRT -11\n", "get_freq", -1, -11},
        {"RPRT -1\n", "", -1, -1},
    };
    for (const Case& c : cases) {
        RigAnswerReader reader;
        Fed fed = Feed(reader, c.bytes);
        ASSERT_EQ(fed.Answers.size(), 1u) << c.bytes;
        EXPECT_EQ(fed.Answers[0].Command, c.command) << c.bytes;
        EXPECT_EQ(fed.Answers[0].FrequencyHz, c.hz) << c.bytes;
        EXPECT_EQ(fed.Answers[0].Result, c.result) << c.bytes;
    }
}

// What no rigctld answers: each is named at the byte that shows it, before anything is taken
// for an answer, and the reader begins afresh, so that a good answer after the line reads again.
TEST(RigctldAnswers, WhatNoAnswerHoldsIsNamed) {
    struct Case {
        std::string bytes;
        RigRead result;
    };
    const Case cases[] = {
        {"hello there\n", RigRead::Garbage},
        {"get_freq:\nFrequency: fourteen\nRPRT 0\n", RigRead::Garbage},
        {"get_freq:\nFrequency: 99999999999999\n", RigRead::Garbage},
        {"get_freq:\nFrequency: -5\n", RigRead::Garbage},
        {"get_mode:\nMode: U$B\n", RigRead::Garbage},
        {"get_freq:\njust words\n", RigRead::Garbage},
        {"RPRT zero\n", RigRead::Garbage},
        {"get_freq:\nFreq\rency: 1\n", RigRead::Garbage},
        {std::string("get_freq:\nFrequency: 1\0\n", 24), RigRead::Garbage},
        {"\x1b[2J", RigRead::Garbage},
        {std::string(RigAnswerReader::LineMax + 1, 'x'), RigRead::LongLine},
        {std::string(RigAnswerReader::LineMax + 1, '\r'), RigRead::LongLine},
    };
    for (const Case& c : cases) {
        RigAnswerReader reader;
        Fed fed = Feed(reader, c.bytes);
        ASSERT_FALSE(fed.Results.empty()) << c.bytes;
        EXPECT_EQ(fed.Results[0], c.result) << c.bytes;  // nothing before it was an answer
        Fed after = Feed(reader, "\nget_freq:\nFrequency: 14085000\nRPRT 0\n");
        ASSERT_FALSE(after.Answers.empty()) << c.bytes;
        EXPECT_EQ(after.Answers.back().FrequencyHz, 14085000) << c.bytes;
    }
}

TEST(RigctldAnswers, ALineOfTheLongestLengthIsStillALine) {
    RigAnswerReader reader;
    std::string note = "Note: " + std::string(RigAnswerReader::LineMax - 6, 'a');
    Fed fed = Feed(reader, "get_freq:\n" + note + "\nFrequency: 5\nRPRT 0\n");
    ASSERT_EQ(fed.Answers.size(), 1u);
    EXPECT_EQ(fed.Answers[0].FrequencyHz, 5);
}

TEST(RigctldAnswers, TheFrequencyAsText) {
    int64_t hz = 0;
    EXPECT_TRUE(ParseRigFrequency("1000000000000", hz));
    EXPECT_EQ(hz, 1000000000000);
    EXPECT_FALSE(ParseRigFrequency("1000000000001", hz));
    EXPECT_FALSE(ParseRigFrequency("", hz));
    EXPECT_FALSE(ParseRigFrequency("14085000.", hz));
    EXPECT_FALSE(ParseRigFrequency(".5", hz));
    EXPECT_FALSE(ParseRigFrequency("14 085 000", hz));
}

}  // namespace
