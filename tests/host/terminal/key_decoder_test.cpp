// The key decoder: terminal byte sequences to PC keys, the lone Escape, the Escape prefix, the
// bracketed paste.
#include "host/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "host/scan_codes.h"
#include "rig/sim_host.h"

namespace {

using namespace std::string_view_literals;

// The decoder's times are microseconds, so 300 * Ms is three tenths of a second.
constexpr int64_t Ms = 1000;
constexpr int64_t Later = 10000 * Ms;  // long after every timeout

// The keys written the PC's way: a character, or 0 and the scan code.
std::vector<int> Drain(KeyDecoder& d) {
    std::vector<int> keys;
    while (d.HasKey()) {
        Key k = d.Take();
        // Drain's numbers cannot say whether a key was pasted, so a pasted one fails here; tests
        // with pastes use TakeAll and compare the keys themselves.
        EXPECT_FALSE(k.Pasted);
        // An extended key makes two entries and a character one: {27, 0, 0x2D} is Escape followed
        // by the extended key with scan code 2Dh.
        if (k.IsExtended()) keys.push_back(0);
        keys.push_back(k.IsExtended() ? static_cast<int>(k.Scan) : int{k.Char});
    }
    return keys;
}

std::vector<Key> TakeAll(KeyDecoder& d) {
    std::vector<Key> keys;
    while (d.HasKey()) keys.push_back(d.Take());
    return keys;
}

// Goes through uint8_t because char may be signed: "\x82" has to become the character 82h, not a
// negative number.
std::vector<Key> PastedText(std::string_view text) {
    std::vector<Key> keys;
    for (char c : text) keys.push_back(Key::PastedChar(static_cast<uint8_t>(c)));
    return keys;
}

// All the bytes carry the same time, so no pause falls between them and the decoder sees a single
// burst.
void Feed(KeyDecoder& d, std::string_view bytes, int64_t micros) {
    for (char c : bytes) d.Feed(static_cast<uint8_t>(c), micros);
}

// Feeds bytes as one burst, as a terminal sends a key, and waits out every timeout.
std::vector<int> Decode(std::string_view bytes) {
    // A new decoder for each call, so no half-read sequence carries over. The Expire settles what
    // is still open at the end: ESC O gives its Alt-O only then, because until the burst ends a P
    // could still make it F1.
    KeyDecoder d;
    for (char c : bytes) d.Feed(static_cast<uint8_t>(c), 0);
    d.Expire(Later);
    return Drain(d);
}

std::vector<int> Ext(int scan) {
    return {0, scan};
}

TEST(KeyDecoder, TerminalSequencesGivePcKeys) {
    struct Case {
        const char* name;
        // Some of the literals below are split, as in "\x1b" "a", because a hex escape takes in
        // all the hex digits after it: "\x1ba" would be one escape of value 1BA. An O, Q or x is
        // no hex digit and needs no split.
        std::string_view bytes;
        std::vector<int> keys;
    };
    // In xterm's form the number after the semicolon is one more than the sum of Shift 1, Alt 2
    // and Ctrl 4. So ESC [ 21 ; 5 ~ is key 21, F10, with Ctrl, and 7 is 1 + 2 + 4, Alt and Ctrl
    // together, for which the PC key with Alt is expected.
    const Case cases[] = {
        // xterm, and tmux with its xterm keys
        {"F1 SS3", "\x1bOP", Ext(Scan::F1)},
        {"F4 SS3", "\x1bOS", Ext(Scan::F4)},
        {"F5", "\x1b[15~", Ext(Scan::F5)},
        {"F10", "\x1b[21~", Ext(Scan::F10)},
        {"F11", "\x1b[23~", Ext(Scan::F11)},
        {"F12", "\x1b[24~", Ext(Scan::F12)},
        {"Shift-F1", "\x1b[1;2P", Ext(Scan::ShiftF1)},
        {"Shift-F10", "\x1b[21;2~", Ext(Scan::ShiftF10)},
        {"Ctrl-F1", "\x1b[1;5P", Ext(Scan::CtrlF1)},
        {"Ctrl-F10", "\x1b[21;5~", Ext(Scan::CtrlF10)},
        {"Alt-F1", "\x1b[1;3P", Ext(Scan::AltF1)},
        {"Alt-F4", "\x1b[1;3S", Ext(Scan::AltF4)},
        {"Alt-F10", "\x1b[21;3~", Ext(Scan::AltF10)},
        {"Shift-F12", "\x1b[24;2~", Ext(Scan::ShiftF12)},
        {"Ctrl-F11", "\x1b[23;5~", Ext(Scan::CtrlF11)},
        {"Alt-F12", "\x1b[24;3~", Ext(Scan::AltF12)},
        {"Ctrl-Alt-F1 takes Alt", "\x1b[1;7P", Ext(Scan::AltF1)},
        {"old xterm Ctrl-F1", "\x1bO5P", Ext(Scan::CtrlF1)},
        {"Up", "\x1b[A", Ext(Scan::Up)},
        {"Down", "\x1b[B", Ext(Scan::Down)},
        {"Right", "\x1b[C", Ext(Scan::Right)},
        {"Left", "\x1b[D", Ext(Scan::Left)},
        {"Up, application mode", "\x1bOA", Ext(Scan::Up)},
        {"Home", "\x1b[H", Ext(Scan::Home)},
        {"End", "\x1b[F", Ext(Scan::End)},
        {"Home SS3", "\x1bOH", Ext(Scan::Home)},
        {"End SS3", "\x1bOF", Ext(Scan::End)},
        {"Ins", "\x1b[2~", Ext(Scan::Ins)},
        {"Del", "\x1b[3~", Ext(Scan::Del)},
        {"PgUp", "\x1b[5~", Ext(Scan::PgUp)},
        {"PgDn", "\x1b[6~", Ext(Scan::PgDn)},
        {"Ctrl-Left", "\x1b[1;5D", Ext(Scan::CtrlLeft)},
        {"Ctrl-Right", "\x1b[1;5C", Ext(Scan::CtrlRight)},
        {"Ctrl-End", "\x1b[1;5F", Ext(Scan::CtrlEnd)},
        {"Ctrl-PgDn", "\x1b[6;5~", Ext(Scan::CtrlPgDn)},
        {"Ctrl-Home", "\x1b[1;5H", Ext(Scan::CtrlHome)},
        {"Ctrl-PgUp", "\x1b[5;5~", Ext(Scan::CtrlPgUp)},
        {"Shift-Up is Up", "\x1b[1;2A", Ext(Scan::Up)},
        {"Alt-Left", "\x1b[1;3D", Ext(Scan::AltLeft)},
        {"Shift-Tab", "\x1b[Z", Ext(Scan::ShiftTab)},
        {"Alt-X as modified character", "\x1b[27;3;120~", Ext(Scan::AltX)},
        // tmux and screen with TERM=screen
        {"screen Home", "\x1b[1~", Ext(Scan::Home)},
        {"screen End", "\x1b[4~", Ext(Scan::End)},
        // the Linux console
        {"console F1", "\x1b[[A", Ext(Scan::F1)},
        {"console F5", "\x1b[[E", Ext(Scan::F5)},
        {"console F6", "\x1b[17~", Ext(Scan::F6)},
        {"console Shift-F3", "\x1b[25~", Ext(Scan::ShiftF3)},
        {"console Shift-F10", "\x1b[34~", Ext(Scan::ShiftF10)},
        // rxvt
        {"rxvt F1", "\x1b[11~", Ext(Scan::F1)},
        {"rxvt F4", "\x1b[14~", Ext(Scan::F4)},
        {"rxvt Home", "\x1b[7~", Ext(Scan::Home)},
        {"rxvt End", "\x1b[8~", Ext(Scan::End)},
        {"rxvt Ctrl-F1", "\x1b[11^", Ext(Scan::CtrlF1)},
        {"rxvt Shift-F11", "\x1b[23$", Ext(Scan::ShiftF11)},
        {"rxvt Ctrl-Home", "\x1b[7^", Ext(Scan::CtrlHome)},
        {"rxvt Ctrl-PgUp", "\x1b[5^", Ext(Scan::CtrlPgUp)},
        {"rxvt Ctrl-Left", "\x1bOd", Ext(Scan::CtrlLeft)},
        {"rxvt Shift-Left is Left", "\x1b[d", Ext(Scan::Left)},
        // Meta sending Escape
        {"Alt-x", "\x1bx", Ext(Scan::AltX)},
        {"Alt-Q", "\x1bQ", Ext(Scan::AltQ)},
        {"Alt-a",
         "\x1b"
         "a",
         Ext(Scan::AltA)},
        {"Alt-M", "\x1bM", Ext(Scan::AltM)},
        {"Alt-O, not the start of SS3", "\x1bO", Ext(Scan::AltO)},
        {"Alt-1",
         "\x1b"
         "1",
         Ext(Scan::Alt1)},
        {"Alt-9",
         "\x1b"
         "9",
         Ext(Scan::Alt9)},
        {"Alt-0",
         "\x1b"
         "0",
         Ext(Scan::Alt0)},
        {"Alt-minus", "\x1b-", Ext(Scan::AltMinus)},
        {"Alt-equals", "\x1b=", Ext(Scan::AltEquals)},
        {"Alt with a character that has no Alt key", "\x1b!", {27, '!'}},
        {"Alt-F1 from Meta", "\x1b\x1bOP", Ext(Scan::AltF1)},
        {"Alt-F10 from Meta", "\x1b\x1b[21~", Ext(Scan::AltF10)},
        {"Alt-F1 from Meta, console", "\x1b\x1b[[A", Ext(Scan::AltF1)},
        {"Alt-Up from Meta", "\x1b\x1b[A", Ext(Scan::AltUp)},
        // plain bytes
        {"Enter", "\r", {13}},
        {"Ctrl-J, a line feed", "\n", {10}},
        {"Backspace as DEL", "\x7f", {8}},
        {"Backspace as BS", "\b", {8}},
        {"Tab", "\t", {9}},
        {"Ctrl-C", "\x03", {3}},
        {"printable", "a~", {'a', '~'}},
        {"two keys in one read", "\x1b[A\x1b[B", {0, 0x48, 0, 0x50}},
        {"UTF-8 with a CP437 glyph", "\xC3\xA9", {0x82}},
        {"UTF-8 box line", "\xE2\x95\x90", {205}},
        {"UTF-8 without a CP437 glyph", "\xE2\x82\xAC", {}},
        {"mouse report", "\x1b[<0;10;5M", {}},
        {"unknown sequence", "\x1b[99~x", {'x'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole list is compared, so stray keys fail as well as lost ones: an empty list means
        // the bytes are swallowed, and the unknown ESC [ 99 ~ may leave nothing in front of its x.
        EXPECT_EQ(Decode(c.bytes), c.keys);
    }
}

TEST(KeyDecoder, LoneEscapeBecomesAKeyAfterTheTimeout) {
    KeyDecoder d;
    // -1 stands for no deadline: nothing is pending, and a caller has no time to wait for.
    EXPECT_EQ(d.Deadline(), -1);
    d.Feed(27, 5 * Ms);
    EXPECT_EQ(d.Deadline(), 5 * Ms + KeyDecoder::SequenceGapMicros);
    // The first deadline only ends the burst: it rules out that the Escape began a terminal's
    // sequence. The Escape stays pending as a prefix, and the second deadline counts from when it
    // was fed, 5 ms, not from this call.
    d.Expire(d.Deadline());
    EXPECT_FALSE(d.HasKey()) << "a person's Escape waits for the key it modifies";
    EXPECT_EQ(d.Deadline(), 5 * Ms + KeyDecoder::EscapeTimeoutMicros);
    // The deadline is exact: a microsecond before it there is no key, and at it there is one.
    d.Expire(d.Deadline() - 1);
    EXPECT_FALSE(d.HasKey());
    d.Expire(d.Deadline());
    EXPECT_EQ(Drain(d), std::vector<int>{27});
    EXPECT_EQ(d.Deadline(), -1);
}

TEST(KeyDecoder, MetaWithOGivesAltOAsSoonAsTheBurstEnds) {
    KeyDecoder d;
    d.Feed(27, 0);
    d.Feed('O', 0);
    // ESC O may be the start of a function key such as ESC O P, so it has to wait for the burst to
    // end. It need not wait for the longer Escape timeout, since the O already is the key that the
    // Escape modifies.
    d.Expire(KeyDecoder::SequenceGapMicros);
    EXPECT_EQ(Drain(d), Ext(Scan::AltO));
}

TEST(KeyDecoder, EscapeTypedByAPersonIsAPrefix) {
    struct Press {
        int64_t micros;
        std::string_view bytes;  // one burst
    };
    struct Case {
        const char* name;
        std::vector<Press> presses;
        // Two Escapes wait for a key to give its Ctrl form. If none comes, or the key has no such
        // form, they come out as a single 27. With three, the first two are that 27 and the third
        // is a new prefix, so a following x gives {27, 0, 0x2D}.
        std::vector<int> keys;
    };
    const std::string_view F10 = "\x1b[21~", Left = "\x1b[D", F1 = "\x1bOP";
    // The times bracket the timeout and show that it counts from the latest Escape. After a second
    // Escape at 300 ms, F1 at 1200, 900 later, still becomes Ctrl-F1, though the first Escape is
    // 1200 old; F10 at 1400, 1100 later, comes out plain. In the last row the begun ESC [ 1 is
    // dropped after the pause, and 5 and ~ are typed characters.
    const Case cases[] = {
        {"Esc x = Alt-X", {{0, "\x1b"}, {300 * Ms, "x"}}, Ext(Scan::AltX)},
        {"Esc 5 = Alt-5", {{0, "\x1b"}, {300 * Ms, "5"}}, Ext(Scan::Alt5)},
        {"Esc O = Alt-O", {{0, "\x1b"}, {100 * Ms, "O"}}, Ext(Scan::AltO)},
        {"Esc F10 = Alt-F10", {{0, "\x1b"}, {300 * Ms, F10}}, Ext(Scan::AltF10)},
        {"Esc F1 = Alt-F1", {{0, "\x1b"}, {900 * Ms, F1}}, Ext(Scan::AltF1)},
        {"Esc Left = Alt-Left", {{0, "\x1b"}, {300 * Ms, Left}}, Ext(Scan::AltLeft)},
        {"Esc Esc F10 = Ctrl-F10",
         {{0, "\x1b"}, {300 * Ms, "\x1b"}, {600 * Ms, F10}},
         Ext(Scan::CtrlF10)},
        {"Esc Esc F1 = Ctrl-F1",
         {{0, "\x1b"}, {300 * Ms, "\x1b"}, {1200 * Ms, F1}},
         Ext(Scan::CtrlF1)},
        {"Esc Esc Left = Ctrl-Left",
         {{0, "\x1b"}, {300 * Ms, "\x1b"}, {600 * Ms, Left}},
         Ext(Scan::CtrlLeft)},
        {"Esc Esc x = Escape, x", {{0, "\x1b"}, {300 * Ms, "\x1b"}, {600 * Ms, "x"}}, {27, 'x'}},
        {"Esc Esc, nothing = one Escape", {{0, "\x1b"}, {300 * Ms, "\x1b"}}, {27}},
        {"Esc Esc Esc x = Escape, Alt-X",
         {{0, "\x1b"}, {300 * Ms, "\x1b"}, {600 * Ms, "\x1b"}, {900 * Ms, "x"}},
         {27, 0, 0x2D}},
        {"Esc, then x too late", {{0, "\x1b"}, {1500 * Ms, "x"}}, {27, 'x'}},
        {"Esc Esc, then F10 too late",
         {{0, "\x1b"}, {300 * Ms, "\x1b"}, {1400 * Ms, F10}},
         {27, 0, 0x44}},
        {"Esc ! has no Alt form", {{0, "\x1b"}, {300 * Ms, "!"}}, {27, '!'}},
        {"Esc Enter has no Alt form", {{0, "\x1b"}, {300 * Ms, "\r"}}, {27, 13}},
        {"Esc Shift-Tab has no Alt form", {{0, "\x1b"}, {300 * Ms, "\x1b[Z"}}, {27, 0, 0x0F}},
        {"a sequence cut by a pause", {{0, "\x1b[1"}, {500 * Ms, "5~"}}, {'5', '~'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyDecoder d;
        // Expire is not called between presses, so Feed itself has to notice from the new time
        // that a prefix has run out: an x at 1500 ms must first release the Escape from 0 and then
        // come as a plain x.
        for (const Press& p : c.presses)
            for (char b : p.bytes) d.Feed(static_cast<uint8_t>(b), p.micros);
        d.Expire(Later);
        EXPECT_EQ(Drain(d), c.keys);
    }
}

TEST(KeyDecoder, FullQueueDropsWholeKeys) {
    KeyDecoder d;
    // The count has to exceed the queue's size, or the Room check below fails. The literal is a
    // string_view because a range-for over a plain one would also feed its closing zero byte.
    for (int i = 0; i < 300; ++i)
        for (char b : "\x1bOP"sv) d.Feed(static_cast<uint8_t>(b), 0);
    EXPECT_EQ(d.Room(), 0) << "more keys than the queue holds";
    // No room is left, so this z is lost; the check that each key read is F1 would find it.
    d.Feed('z', 0);
    std::vector<Key> keys = TakeAll(d);
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(keys.empty());
    // A sequence that finds no room must vanish as a whole; a part of it left over would show up
    // here as an Escape, an O or a P.
    for (const Key& k : keys) EXPECT_EQ(k, Key::Extended(Scan::F1));
    d.Feed('z', 0);
    EXPECT_EQ(Drain(d), std::vector<int>{'z'}) << "room again once the keys were read";
}

TEST(KeyDecoder, APasteIsTextWithItsEscapesAndControlCharacters) {
    struct Case {
        const char* name;
        std::string_view bytes;
        std::vector<Key> keys;
    };
    std::string every;  // every control character, and DEL, which stays itself
    // Starts at 0, so the text holds a zero byte. It has to stay a std::string, which keeps its
    // length; a view made from a plain char pointer would end at that byte.
    for (int c = 0; c < 0x20; ++c) every += static_cast<char>(c);
    // Typed, this byte is Backspace and gives 8, as in the table of sequences above; pasted, it
    // stays 7Fh.
    every += '\x7f';
    // Has a name because Case::bytes is only a view: a temporary built inside the table would be
    // gone before the loop reads it.
    const std::string everyPasted = "\x1b[200~" + every + "\x1b[201~";
    // Bytes that could begin the end mark are held back and must come out as text, in order, once
    // the match breaks: ESC [ 201 breaks at the x. The byte that breaks a match may itself start
    // the real mark, as the Escape after ESC [ 20 does, or the third of three Escapes.
    const Case cases[] = {
        {"Escape x in a paste", "\x1b[200~hello \x1bx world\x1b[201~",
         PastedText("hello \x1bx world")},
        {"a key's sequence in a paste", "\x1b[200~\x1bOP\x1b[21~\x1b[<0;10;5M\x1b[201~",
         PastedText("\x1bOP\x1b[21~\x1b[<0;10;5M")},
        {"every control character", everyPasted, PastedText(every)},
        {"what is almost the end mark", "\x1b[200~\x1b[201x\x1b[20\x1b[201~",
         PastedText("\x1b[201x\x1b[20")},
        {"Escape Escape, then the end", "\x1b[200~\x1b\x1b\x1b[201~", PastedText("\x1b\x1b")},
        {"UTF-8 as the PC's characters", "\x1b[200~\xc3\xa9\xe2\x95\x97\x1b[201~",
         PastedText("\x82\xbb")},
        {"an empty paste", "\x1b[200~\x1b[201~", {}},
        {"an end mark alone is nothing", "\x1b[201~a", {Key::Typed('a')}},
        {"keys again after the paste",
         "\x1b[200~x\x1b[201~\x1bOPy",
         {Key::PastedChar('x'), Key::Extended(Scan::F1), Key::Typed('y')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyDecoder d;
        Feed(d, c.bytes, 0);
        d.Expire(Later);
        std::vector<Key> keys = TakeAll(d);
        // Stops the test on a mismatch, since the loop below uses one index for both lists.
        ASSERT_EQ(keys.size(), c.keys.size());
        for (size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(keys[i], c.keys[i]) << i;
            // Checked by itself, so that the result does not rest on whether comparing two keys
            // takes the paste flag into account.
            EXPECT_EQ(keys[i].Pasted, c.keys[i].Pasted) << i;
        }
        EXPECT_FALSE(d.Pasting());
    }
}

// A terminal's paste comes in several reads, each mark in pieces of its own.
TEST(KeyDecoder, PasteMarksSplitAcrossReadsAreFound) {
    const std::string_view paste = "\x1b[200~a\x1bx b\x1b[201~c";
    // Tries each way to cut the 18 bytes into two non-empty pieces and a third that may be empty,
    // 153 in all. With cuts at 3 and 8 the pieces are ESC [ 2, then 00~a and the pasted Escape,
    // then the rest.
    for (size_t cut = 1; cut < paste.size(); ++cut) {
        for (size_t second = cut + 1; second <= paste.size(); ++second) {
            SCOPED_TRACE(std::to_string(cut) + " " + std::to_string(second));
            KeyDecoder d;
            // A read a moment after the one before, within the burst of an escape sequence.
            Feed(d, paste.substr(0, cut), 0);
            // With the cut after the first byte the decoder holds a lone Escape here, and must
            // neither give it out as a key nor forget it.
            d.Expire(Ms);
            Feed(d, paste.substr(cut, second - cut), Ms);
            d.Expire(2 * Ms);
            Feed(d, paste.substr(second), 2 * Ms);
            d.Expire(Later);
            std::vector<Key> keys = TakeAll(d);
            std::vector<Key> expected = PastedText("a\x1bx b");
            expected.push_back(Key::Typed('c'));
            ASSERT_EQ(keys.size(), expected.size());
            for (size_t i = 0; i < keys.size(); ++i) {
                EXPECT_EQ(keys[i], expected[i]) << i;
                // Only the last key, the c after the end mark, is typed.
                EXPECT_EQ(keys[i].Pasted, i + 1 < keys.size()) << i;
            }
        }
    }
}

// Within a paste the end mark may wait as long as it takes; pieces of it that stay apart for
// longer than an escape sequence's burst are still the mark.
TEST(KeyDecoder, AnEndMarkSlowInComingIsStillTheEnd) {
    KeyDecoder d;
    Feed(d, "\x1b[200~ab\x1b[20", 0);
    // Outside a paste such a pause drops a begun sequence, as the ESC [ 1 cut by 500 ms shows
    // above. Here a and b still wait in the queue, so the paste's own gap does not run either.
    d.Expire(500 * Ms);
    Feed(d, "1~c", 500 * Ms);
    d.Expire(Later);
    std::vector<Key> keys = TakeAll(d);
    // A fourth key would mean that part of the end mark had leaked out as text.
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_TRUE(keys[0].Pasted && keys[1].Pasted);
    EXPECT_EQ(keys[2], Key::Typed('c'));
    EXPECT_FALSE(keys[2].Pasted);
}

// An end mark that never comes: once the terminal has sent nothing for the paste's gap while
// every key had been taken, what follows are keys again. While keys wait, the terminal is not
// read, and the time counts for nothing.
TEST(KeyDecoder, APasteWithoutItsEndMarkEndsAfterItsGap) {
    KeyDecoder d;
    Feed(d, "\x1b[200~ab\x1b[2", 0);
    EXPECT_EQ(d.Deadline(), -1) << "the pasted keys wait to be taken";
    // However late it is, this must not end the paste: a and b have not been taken, so the silence
    // may only mean that nobody read the terminal.
    d.Expire(Later);
    EXPECT_TRUE(d.Pasting());
    std::vector<Key> keys = TakeAll(d);
    // Only a and b: the ESC [ 2 is held back as the possible start of an end mark.
    EXPECT_EQ(keys.size(), 2u);
    // Taking keys passes no time to the decoder, so the gap counts from the last byte, fed at 0,
    // and the Expire(Later) above has not moved it.
    EXPECT_EQ(d.Deadline(), KeyDecoder::PasteGapMicros);
    d.Expire(KeyDecoder::PasteGapMicros - 1);
    EXPECT_TRUE(d.Pasting());
    d.Expire(KeyDecoder::PasteGapMicros);
    EXPECT_FALSE(d.Pasting());
    EXPECT_EQ(d.Deadline(), -1);
    // What had come of an end mark is text of the paste.
    keys = TakeAll(d);
    // The Escape, the [ and the 2 that were held back, released when the paste was given up.
    ASSERT_EQ(keys.size(), 3u);
    for (const Key& k : keys) EXPECT_TRUE(k.Pasted);
    Feed(d, "\x1bOP", KeyDecoder::PasteGapMicros + Ms);
    EXPECT_EQ(Drain(d), Ext(Scan::F1));
}

// A person's Escape just before a paste is an Escape, not Alt with the paste's first character.
TEST(KeyDecoder, AnEscapeTypedBeforeAPasteStaysAnEscape) {
    KeyDecoder d;
    Feed(d, "\x1b", 0);
    // The paste's mark begins with an Escape of its own, 300 ms after the typed one and so within
    // its timeout. The decoder must not read the two as a prefix for a key; it has to recognize
    // the mark and let the first Escape out ahead of the text.
    Feed(d, "\x1b[200~x\x1b[201~", 300 * Ms);
    d.Expire(Later);
    std::vector<Key> keys = TakeAll(d);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0], Key::Typed(27));
    // The typed Escape must not take on the paste flag, although it comes out only once the paste
    // has begun.
    EXPECT_FALSE(keys[0].Pasted);
    EXPECT_EQ(keys[1], Key::PastedChar('x'));
    EXPECT_TRUE(keys[1].Pasted);
}

}  // namespace
