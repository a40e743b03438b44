// The set-up dialog: each question and its keys, the TMARK.SYS and TMARK.DEV it writes, the
// confirmation before a file is replaced, and the way out without writing.
#include "core/setup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/startup_notices.h"
#include "core/configuration.h"
#include "core/device_file.h"
#include "core/startup.h"
#include "editor/line_field.h"
#include "editor/typed_keys.h"
#include "rig/rig.h"
#include "rig/temp_dir.h"
#include "screen/window_kit.h"

namespace {

// K makes the press of a character and X that of an extended key, which has a scan code and no
// character.
const Press Enter = K('\r'), Esc = K('\x1b'), Up = X(Scan::Up), Down = X(Scan::Down);

bool IsDirectory(const char* name) {
    return std::filesystem::is_directory(name);
}

// The entries of the current directory, hidden ones (a replacement's temporary) too.
int DirectoryEntries() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(".")) ++n;
    return n;
}

// The bytes of a literal, NUL bytes included.
template <std::size_t N>
std::string Bytes(const char (&bytes)[N]) {
    // The array's size counts the NUL that ends the literal, hence N - 1. A string made from the
    // bare pointer would stop at the first NUL inside, and the cases with one in the middle would
    // lose their rest.
    return std::string(bytes, N - 1);
}

// An Enter takes the answer that stands in the field. The dialog asks eight things in this order:
// call, SELCAL, COM port, device, baud code, CQ lines, listen time, CW speed. So a typed call and
// Enters(8) lead to the (Y/N) question, the first Enter ending the call.
std::vector<Press> Enters(int n) {
    return std::vector<Press>(static_cast<size_t>(n), Enter);
}

// A TMARK.SYS as the dialog writes it: what it asks for in its lines, the rest fixed.
std::string Written(const std::string& call, const std::string& selcal, const std::string& port,
                    const std::string& baud, const std::string& cq, const std::string& listen,
                    const std::string& cw) {
    return call + "\r\n" + selcal + "\r\n\r\n" + listen + "\r\n\r\n" + call + "\r\n" + port +
           "\r\n" + baud + "\r\n1\r\n8\r\n0\r\n" + cq + "\r\nRM\r\n" + cw + "\r\n1\r\n";
}

// The port, baud code, CQ lines, listen time and CW speed (2, 7, 3, 30, 13) all differ from the
// usual proposals (1, 4, 2, 20, 20), so a test can tell which of the two a field was filled from.
// The serial number 41 and the line after it are there to be lost in a replacement.
constexpr const char* OldConfig =
    "N0OLD\r\nNOLD\r\nC\r\n30\r\nkept\r\nbeacon\r\n2\r\n7\r\n1\r\n8\r\n0\r\n3\r\nR\r\n13\r\n"
    "41\r\nBTEXT an init line\r\n";

// Runs the whole dialog in one call: the presses are queued first, RunSetup takes them until it
// ends, and the screen watch looks at the dialog while it stands. The tests use bare file names,
// so they rely on dir being the current directory. Queue, tones and files last for the whole test,
// and a loop over cases has to reset them itself.
struct Setup : ::testing::Test {
    Rig rig{1, false};
    TempDir dir;
    DeviceList devices;
    std::string question;  // the last row of the dialog when it asked for its last word

    void SetUp() override {
        // The order gives the numbers the dialog takes: 1 is the by-id name, 2 /dev/ttyACM0, 3
        // /dev/ttyS0. A case that wants fewer devices lowers Count and leaves the paths as they
        // are.
        for (const char* path : {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0",
                                 "/dev/ttyACM0", "/dev/ttyS0"})
            devices.Paths[devices.Count++] = path;
        rig.Host.Screen.Watch = [this] {
            if (rig.ScreenShows("(Y/N)")) question = rig.Text(4, 24, 72);
        };
    }
    // The keys must come out exactly: a press left in the queue fails the test, so a case whose
    // dialog ends a question early is caught even when its files are right.
    SetupResult Run(const std::vector<Press>& keys) {
        TypeKeys(rig, keys);
        SetupResult result = RunSetup(0, nullptr, devices);
        EXPECT_EQ(rig.Host.Keys.Next, rig.Host.Keys.Queue.size()) << "every key was taken";
        return result;
    }
    int Beeps() const {
        int beeps = 0;
        for (const auto& t : rig.Host.Speaker.Tones) beeps += t.Hz == 800;
        return beeps;
    }
};

}  // namespace

TEST_F(Setup, WritesWhatEachQuestionWasAnswered) {
    struct Case {
        const char* what;
        std::vector<Press> keys;
        int devicesFound;
        std::string config;
        std::string deviceFile;  // empty: no TMARK.DEV
    };
    // The SELCAL proposed comes from the call: N0XYZ gives NXYZ and QA1XYZ gives QXYZ, the first
    // letter before the last three; Q1XY gives QQXY, with the first letter twice; Q1X gives none.
    // In the case with Up, three presses go from the device back to the call, the new call
    // replaces the old one whole, and Down goes on to the SELCAL like an Enter, so seven Enters
    // are left.
    std::vector<Case> cases = {
        {"a call, and every proposal taken: the first device found",
         Typed("n0xyz") + Enters(8) + std::vector{K('y')}, 3,
         Written("N0XYZ", "NXYZ", "1", "4", "2", "20", "20"),
         "COM1=/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0\n"},
        {"every answer typed over its proposal; the device by its number, on COM2",
         Typed("qa1xy\r") + Typed("qqax\r") + Typed("2\r") + Typed("3\r") + Typed("7\r") +
             Typed("3\r") + Typed("45\r") + Typed("13\r") + std::vector{K('Y')},
         3, Written("QA1XY", "QQAX", "2", "7", "3", "45", "13"), "COM2=/dev/ttyS0\n"},
        {"a device typed: a port on another machine",
         Typed("q1xy\r\r\r") + Typed("rfc2217:shack-pi:2000\r") + Enters(4) + std::vector{K('y')},
         3, Written("Q1XY", "QQXY", "1", "4", "2", "20", "20"), "COM1=rfc2217:shack-pi:2000\n"},
        {"the bundled simulator",
         Typed("q1xy\r\r\r") + Typed("sim:\r") + Enters(4) + std::vector{K('y')}, 3,
         Written("Q1XY", "QQXY", "1", "4", "2", "20", "20"), "COM1=sim:\n"},
        {"no device found and none typed: no TMARK.DEV, the defaults stand",
         Typed("q1xy") + Enters(8) + std::vector{K('y')}, 0,
         Written("Q1XY", "QQXY", "1", "4", "2", "20", "20"), ""},
        {"a device taken out of its field: no TMARK.DEV",
         Typed("q1xy\r\r\r") + std::vector{X(Scan::AltD)} + Enters(5) + std::vector{K('y')}, 3,
         Written("Q1XY", "QQXY", "1", "4", "2", "20", "20"), ""},
        {"a short call has no SELCAL; blanks around the answers go",
         Typed(" q1x \r\r\r\r\r") + Typed(" 5\r") + Typed("30 \r\r") + std::vector{K('y')}, 3,
         Written("Q1X", "", "1", "4", "5", "30", "20"),
         "COM1=/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0\n"},
        {"Up goes back a question; a changed call proposes its SELCAL anew",
         Typed("q1xy\r\r\r") + std::vector{Up, Up, Up} + Typed("qa1xyz") + std::vector{Down} +
             Enters(7) + std::vector{K('y')},
         3, Written("QA1XYZ", "QXYZ", "1", "4", "2", "20", "20"),
         "COM1=/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0\n"},
        {"an edit that keeps the call keeps the SELCAL typed",
         Typed("q1xy\r") + Typed("abcd") + std::vector{Up, Enter} + Enters(7) + std::vector{K('y')},
         3, Written("Q1XY", "ABCD", "1", "4", "2", "20", "20"),
         "COM1=/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        devices.Count = c.devicesFound;
        SetupResult result = Run(c.keys);
        EXPECT_EQ(result.ExitCode, 0);
        EXPECT_EQ(Visible(dir.Read("TMARK.SYS")), Visible(c.config));
        // Without a device the file must be absent, not empty.
        EXPECT_EQ(dir.Exists("TMARK.DEV"), !c.deviceFile.empty());
        if (!c.deviceFile.empty()) {
            EXPECT_EQ(dir.Read("TMARK.DEV"), c.deviceFile);
        }
        // It asks to write, not to replace, because the files of the case before have been
        // removed.
        EXPECT_EQ(question.substr(0, 40), "Write TMARK.SYS in this directory? (Y/N)");
        EXPECT_EQ(Beeps(), 0);
        EXPECT_EQ(OpenWindowCount(), 0);
        // Left in place, these files would give the next case its proposals and turn the last
        // question into one about replacing.
        std::remove("TMARK.SYS");
        std::remove("TMARK.DEV");
        // Next is an index into Queue, so the two are reset together.
        rig.Host.Keys.Queue.clear();
        rig.Host.Keys.Next = 0;
    }
}

// Each case answers one question wrongly and then rightly. The refusal beeps once, shows its
// reason on row 24 and stays at the question, and the right answer replaces the refused one: 3 and
// then 2 for the port gives 2, not 32.
TEST_F(Setup, RefusesAnswersTheFileCannotTakeWithABeepAndSaysWhy) {
    struct Case {
        const char* what;
        std::vector<Press> before;  // the keys up to the question
        std::vector<Press> wrong;
        std::string right;
        int questionsAfter;
        const char* refusal;
        std::string config;
    };
    // Call, SELCAL and port are taken with three Enters, then device 3 is chosen by its number;
    // the next key lands in the baud code.
    const std::vector<Press> toBaud = Typed("q1xy") + Enters(3) + std::vector{K('3'), Enter};
    std::vector<Case> cases = {
        {"no call",
         {},
         {},
         "q1xy",
         7,
         "The own call sign is needed",
         Written("Q1XY", "QQXY", "1", "4", "2", "20", "20")},
        {"COM3", Typed("q1xy\r\r"), Typed("3"), "2", 5, "The COM port is 1 or 2",
         Written("Q1XY", "QQXY", "2", "4", "2", "20", "20")},
        {"a device number past the list", Typed("q1xy\r\r\r"), Typed("4"), "2", 4,
         "There is no device of that number", Written("Q1XY", "QQXY", "1", "4", "2", "20", "20")},
        {"a letter for the baud code", toBaud, Typed("x"), "9", 3, "The baud code is 0 to 9",
         Written("Q1XY", "QQXY", "1", "9", "2", "20", "20")},
        {"no CQ line", toBaud + Typed("\r"), Typed("0"), "1", 2, "The CQ lines are 1 to 99",
         Written("Q1XY", "QQXY", "1", "4", "1", "20", "20")},
        {"an empty listen time",
         toBaud + Typed("\r\r"),
         {X(Scan::AltD)},
         "15",
         1,
         "The listen time is 1 to 999 seconds",
         Written("Q1XY", "QQXY", "1", "4", "2", "15", "20")},
        {"a device pasted past the field's end", Typed("q1xy\r\r\r"),
         Typed("/dev/serial/by-id/usb-Silicon_Labs_CP2102N_USB_to_UART_Bridge_Controller_"
               "0001-if00-port0"),
         "2", 4, "A name this long may be cut: give its number, or write it in TMARK.DEV",
         Written("Q1XY", "QQXY", "1", "4", "2", "20", "20")},
        {"a CW speed past 50", toBaud + Typed("\r\r\r"), Typed("51"), "50", 0,
         "The CW speed is 5 to 50 words per minute",
         Written("Q1XY", "QQXY", "1", "4", "2", "20", "50")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string shown;
        rig.Host.Screen.Watch = [&] {
            if (rig.ScreenShows(c.refusal)) shown = rig.Text(4, 24, 74);
        };
        // For the CQ lines the keys are those up to the question, 0 and an Enter that is refused,
        // then 1 and 1 + 2 Enters: one for the answer itself and two for the listen time and the
        // CW speed. Then y writes the files.
        SetupResult result = Run(c.before + c.wrong + std::vector{Enter} + Typed(c.right) +
                                 Enters(1 + c.questionsAfter) + std::vector{K('y')});
        EXPECT_EQ(result.ExitCode, 0);
        EXPECT_EQ(shown.substr(0, std::string(c.refusal).size()), c.refusal);
        EXPECT_EQ(Beeps(), 1);
        EXPECT_EQ(Visible(dir.Read("TMARK.SYS")), Visible(c.config));
        std::remove("TMARK.SYS");
        std::remove("TMARK.DEV");
        rig.Host.Keys.Queue.clear();
        rig.Host.Keys.Next = 0;
        // The tones add up over the cases, and each case expects exactly one beep.
        rig.Host.Speaker.Tones.clear();
    }
}

// Esc, the right mouse button, Alt-X and Ctrl-C (character 3) all end the dialog alike: exit code
// 1, the same message, no window left open, no TMARK.DEV, and a TMARK.SYS that was there keeps its
// bytes.
TEST_F(Setup, EscLeavesWithoutWriting) {
    struct Case {
        const char* what;
        bool existing;
        std::vector<Press> keys;
        bool rightButton = false;  // after the keys, the mouse's right button
    };
    std::vector<Case> cases = {
        {"at the first question", false, {Esc}},
        {"after some answers, in the device", false,
         Typed("q1xy\r\r\r") + Typed("sim:") + std::vector{Esc}},
        {"at the last word", false, Typed("q1xy") + Enters(8) + std::vector{Esc}},
        {"at the last word, a TMARK.SYS here", true, Typed("q1xy") + Enters(8) + std::vector{Esc}},
        {"the right mouse button", true, Typed("q1xy\r"), true},
        {"Alt-X in a field", false, Typed("q1xy\r\r") + std::vector{X(Scan::AltX)}},
        {"Ctrl-C in the device", false,
         Typed("q1xy\r\r\r") + Typed("/dev/tty") + std::vector{K(3)}},
        {"Alt-X at the last word", true, Typed("q1xy") + Enters(8) + std::vector{X(Scan::AltX)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.existing) dir.Write("TMARK.SYS", OldConfig);
        rig.Host.Pointer.Available = c.rightButton;
        // The click is set before the dialog runs and timed by the number of keys: five keys put
        // it 100 * (5 + 2) = 700 ms ahead, so that it comes after they have been taken.
        if (c.rightButton)
            rig.Host.Pointer.ClickAt(rig.Now() + Ms(100 * (c.keys.size() + 2)), MouseReport::Right,
                                     40, 12);
        SetupResult result = Run(c.keys);
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_EQ(result.Message.view(), "tidemark: set-up left; TMARK.SYS not written");
        EXPECT_EQ(dir.Exists("TMARK.SYS"), c.existing);
        if (c.existing) {
            EXPECT_EQ(dir.Read("TMARK.SYS"), OldConfig);
        }
        EXPECT_FALSE(dir.Exists("TMARK.DEV"));
        EXPECT_EQ(OpenWindowCount(), 0);
        std::remove("TMARK.SYS");
        rig.Host.Keys.Queue.clear();
        rig.Host.Keys.Next = 0;
    }
}

// Eight Enters accept the old values as far as the question, and n leads back to the call. There
// n0new replaces N0OLD, which also makes the SELCAL anew as NNEW, while the other answers stay
// through the second round.
TEST_F(Setup, ATmarkSysHereGivesTheStartValuesAndIsReplacedOnlyOnY) {
    dir.Write("TMARK.SYS", OldConfig);
    ASSERT_EQ(link("TMARK.SYS", "OLD.SYS"), 0);  // a second name keeps the file it had
    std::string fields;
    // Both strings are overwritten each time the question is on the screen, so what is compared
    // below is the second asking, after the call was changed.
    rig.Host.Screen.Watch = [&] {
        if (rig.ScreenShows("(Y/N)")) {
            question = rig.Text(4, 24, 72);
            fields = rig.Text(44, 5, 12) + "|" + rig.Text(44, 6, 12) + "|" + rig.Text(44, 7, 1) +
                     "|" + rig.Text(44, 18, 1) + "|" + rig.Text(44, 20, 2) + "|" +
                     rig.Text(44, 21, 3) + "|" + rig.Text(44, 22, 2);
        }
    };
    // N goes back to the first question; the answers stay, and Y then replaces the file.
    SetupResult result =
        Run(Enters(8) + std::vector{K('n')} + Typed("n0new") + Enters(8) + std::vector{K('y')});
    EXPECT_EQ(question, "Replace TMARK.SYS? Its serial number and initialisation lines go (Y/N)  ");
    // Character 250 fills the places of a field that its answer leaves free, so a 12-column field
    // with N0NEW in it ends in seven of them.
    const char dot = static_cast<char>(250);
    EXPECT_EQ(fields, "N0NEW" + std::string(7, dot) + "|NNEW" + std::string(8, dot) + "|2|7|3" +
                          dot + "|30" + dot + "|13");
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(Visible(dir.Read("TMARK.SYS")),
              Visible(Written("N0NEW", "NNEW", "2", "7", "3", "30", "13")));
    // Both names were links to one file. Had the new text been written into that file, it would
    // show here too; the old text shows that TMARK.SYS now names a new file.
    EXPECT_EQ(dir.Read("OLD.SYS"), OldConfig);
    EXPECT_EQ(dir.Read("TMARK.DEV"),
              "COM2=/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0\n");
}

TEST_F(Setup, AValueOfTmarkSysThatTheFieldCannotShowWholeOrTakeIsNotProposed) {
    // Numbers past what the questions take: the fields would show "50" for 500 CQ lines and "10"
    // for 1000 words a minute, and Enter refuse them. A long call is the 12 characters the
    // program takes of it.
    dir.Write("TMARK.SYS", "N0" + std::string(200, 'X') +
                               "\r\nNOLD\r\n\r\n1000\r\n\r\n\r\n2\r\n7\r\n1\r\n8\r\n0\r\n500\r\n"
                               "RM\r\n1000\r\n41\r\n");
    std::string fields;
    rig.Host.Screen.Watch = [&] {
        // Taken once, from the first screen with the key help, before a typed key can change a
        // proposal.
        if (fields.empty() && rig.ScreenShows("Enter: next"))
            fields = rig.Text(44, 5, 12) + "|" + rig.Text(44, 6, 12) + "|" + rig.Text(44, 7, 1) +
                     "|" + rig.Text(44, 18, 1) + "|" + rig.Text(44, 20, 3) + "|" +
                     rig.Text(44, 21, 4) + "|" + rig.Text(44, 22, 3);
    };
    SetupResult result = Run(Typed("n0new") + Enters(8) + std::vector{K('y')});
    const char dot = static_cast<char>(250);
    // The call is N0 and ten X, 12 characters in all. Port 2 and baud code 7 are in range and
    // stay, while 500, 1000 and 1000 give way to the usual 2, 20 and 20: one value out of range
    // does not cost the others.
    EXPECT_EQ(fields, "N0XXXXXXXXXX|NOLD" + std::string(8, dot) + "|2|7|2" + std::string(2, dot) +
                          "|20" + std::string(2, dot) + "|20" + dot);
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(Visible(dir.Read("TMARK.SYS")),
              Visible(Written("N0NEW", "NNEW", "2", "7", "2", "20", "20")));
}

// A file that is not text proposes nothing, even lines that would read as answers; in a text
// file, a call or SELCAL of characters no call has is not proposed, and the numbers are.
TEST_F(Setup, NothingOfAFileThatIsNotTextNorACallOfOtherCharactersIsProposed) {
    // The lines after call and SELCAL, starting with the empty third one: listen time 30, port 2,
    // baud code 7, 3 CQ lines and CW speed 13. Where a case expects these in the fields, the file
    // was taken as text.
    const std::string numbers = "\r\n30\r\n\r\n\r\n2\r\n7\r\n1\r\n8\r\n0\r\n3\r\nRM\r\n13\r\n1\r\n";
    // The seed is fixed, so the noise is the same on each run.
    std::mt19937 random(25);
    std::string noise(4096, ' ');
    for (char& c : noise) c = static_cast<char>(random() & 0xFF);
    const char dot = static_cast<char>(250);
    const std::string none(12, dot),
        usual = "1|4|2" + std::string(2, dot) + "|20" + std::string(2, dot) + "|20" + dot;
    struct Case {
        const char* what;
        std::string file, fields;
    } cases[] = {
        {"random bytes", noise, none + "|" + none + "|" + usual},
        {"a control character after lines that read as answers",
         "N0OLD\r\nNOLD\r\n" + numbers + Bytes("\x05\r\n"), none + "|" + none + "|" + usual},
        {"a NUL byte in the call", Bytes("N0\0LD\r\nNOLD\r\n") + numbers,
         none + "|" + none + "|" + usual},
        {"high characters in the call and SELCAL of a text file",
         "\xC9\xCD\xBB\r\nN\xB0\xB1\r\n" + numbers,
         none + "|" + none + "|2|7|3" + std::string(2, dot) + "|30" + std::string(2, dot) + "|13" +
             dot},
        {"blanks and a dot in them", "N0 OLD\r\nN.LD\r\n" + numbers,
         none + "|" + none + "|2|7|3" + std::string(2, dot) + "|30" + std::string(2, dot) + "|13" +
             dot},
        {"a call with a portable mark and an SSID", "N0OLD/P-7\r\nNOLD\r\n" + numbers,
         "N0OLD/P-7" + std::string(3, dot) + "|NOLD" + std::string(8, dot) + "|2|7|3" +
             std::string(2, dot) + "|30" + std::string(2, dot) + "|13" + dot},
    };
    // There are two degrees of refusal. A control character or NUL byte anywhere makes the whole
    // file count as no text, and even its good numbers are dropped for the usual ones. In a text
    // file, blanks, a dot or high characters cost only the call and SELCAL they stand in; a slash
    // and a hyphen are taken, as in N0OLD/P-7.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.Write("TMARK.SYS", c.file);
        std::string fields;
        rig.Host.Screen.Watch = [&] {
            if (fields.empty() && rig.ScreenShows("Enter: next"))
                fields = rig.Text(44, 5, 12) + "|" + rig.Text(44, 6, 12) + "|" +
                         rig.Text(44, 7, 1) + "|" + rig.Text(44, 18, 1) + "|" +
                         rig.Text(44, 20, 3) + "|" + rig.Text(44, 21, 4) + "|" +
                         rig.Text(44, 22, 3);
        };
        // Leaving with Esc keeps the file out of play: the fields are judged as proposed, and the
        // file must still hold the same bytes afterwards.
        EXPECT_EQ(Run({Esc}).ExitCode, 1);
        EXPECT_EQ(fields, c.fields);
        EXPECT_EQ(dir.Read("TMARK.SYS"), c.file);
        rig.Host.Keys.Queue.clear();
        rig.Host.Keys.Next = 0;
    }
}

// A proposed device belongs to its port and changes with it: going from COM2 to COM1 brings up
// /dev/ttyUSB3. A device the operator chose is an answer and stays: number 3, then Up and port 1,
// keeps /dev/ttyS0 for COM1. Only the line of the chosen port is rewritten; the other port's line
// keeps its small letters and blanks.
TEST_F(Setup, TheDeviceKeptForThePortIsProposedAndReplacedBesideTheOtherLines) {
    const std::string kept = "# the shack\nCOM1=/dev/ttyUSB3\ncom2 = /dev/ttyUSB7 \n";
    struct Case {
        const char* what;
        std::vector<Press> keys;
        std::string deviceFile;
        const char* message;
    };
    std::vector<Case> cases = {
        {"a device chosen for the port of TMARK.SYS", Enters(3) + Typed("2") + Enters(5),
         "# the shack\nCOM1=/dev/ttyUSB3\nCOM2=/dev/ttyACM0\n",
         "tidemark: TMARK.SYS written; COM2 kept in TMARK.DEV: /dev/ttyACM0"},
        {"another port proposes its own device", Enters(2) + Typed("1") + Enters(6),
         "# the shack\nCOM1=/dev/ttyUSB3\ncom2 = /dev/ttyUSB7 \n",
         "tidemark: TMARK.SYS written; COM1 kept in TMARK.DEV: /dev/ttyUSB3"},
        {"a device chosen before the port changes stays",
         Enters(3) + Typed("3") + std::vector{Up} + Typed("1") + Enters(6),
         "# the shack\nCOM1=/dev/ttyS0\ncom2 = /dev/ttyUSB7 \n",
         "tidemark: TMARK.SYS written; COM1 kept in TMARK.DEV: /dev/ttyS0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files are written afresh, since the case before has replaced them.
        dir.Write("TMARK.SYS", OldConfig);  // COM2
        dir.Write("TMARK.DEV", kept);
        std::string proposed;
        rig.Host.Screen.Watch = [&] {
            // The first screen shows what TMARK.DEV gives for COM2. The 14 columns read take in
            // the 12 of /dev/ttyUSB7 and two fill characters, so a longer name would be noticed.
            if (proposed.empty() && rig.ScreenShows("Enter: next")) proposed = rig.Text(4, 16, 14);
        };
        SetupResult result = Run(c.keys + std::vector{K('y')});
        EXPECT_EQ(result.ExitCode, 0);
        EXPECT_EQ(proposed, "/dev/ttyUSB7" + std::string(2, static_cast<char>(250)));
        EXPECT_EQ(dir.Read("TMARK.DEV"), c.deviceFile);
        EXPECT_EQ(result.Message.view(), c.message);
        rig.Host.Keys.Queue.clear();
        rig.Host.Keys.Next = 0;
    }
}

// Both files are looked at before either is written, so a bad TMARK.DEV also keeps TMARK.SYS from
// changing. On POSIX a rename over a read-only file needs only a writable directory; these cases
// expect the read-only mark to be respected all the same.
TEST_F(Setup, AFileThatCannotBeWrittenIsNamedAndNeitherFileIsWritten) {
    struct Case {
        const char* what;
        std::function<void()> make, mend;
        std::string shown;
        int beeps = 1;  // a file that cannot be read is named at the start too
    };
    std::vector<Case> cases = {
        {"TMARK.DEV a directory", [] { ASSERT_EQ(mkdir("TMARK.DEV", 0755), 0); },
         [] { ASSERT_EQ(rmdir("TMARK.DEV"), 0); }, "TMARK.DEV could not be written: Is a directory",
         2},
        {"TMARK.DEV read-only",
         [this] {
             dir.Write("TMARK.DEV", "COM2=/dev/two\n");
             ASSERT_EQ(chmod("TMARK.DEV", 0444), 0);
         },
         [] { ASSERT_EQ(chmod("TMARK.DEV", 0644), 0); },
         "TMARK.DEV could not be written: Permission denied"},
        {"TMARK.SYS read-only",
         [this] {
             dir.Write("TMARK.SYS", OldConfig);
             ASSERT_EQ(chmod("TMARK.SYS", 0444), 0);
         },
         [] { ASSERT_EQ(chmod("TMARK.SYS", 0644), 0); },
         "TMARK.SYS could not be written: Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        const std::string config = dir.Exists("TMARK.SYS") ? dir.Read("TMARK.SYS") : "";
        // A directory has no text to read, so it counts as empty here and the comparison at the
        // end still works.
        const std::string deviceFile =
            dir.Exists("TMARK.DEV") && !IsDirectory("TMARK.DEV") ? dir.Read("TMARK.DEV") : "";
        const int entries = DirectoryEntries();
        std::string shown;
        bool unchanged = false;
        rig.Host.Screen.Watch = [&] {
            // Acts once, on the first screen with the failure. Later screens may show the same
            // line after the file has been mended, and mending twice would fail its own
            // assertions.
            if (!shown.empty() || !rig.ScreenShows("could not be written")) return;
            shown = rig.Text(4, 24, static_cast<int>(c.shown.size()));
            // Seen while the dialog still stands: neither file written, no temporary left.
            unchanged = (dir.Exists("TMARK.SYS") ? dir.Read("TMARK.SYS") : "") == config &&
                        DirectoryEntries() == entries;
            // The obstacle is taken away from within the watch, while the dialog still runs; the
            // second y then finds both files writable.
            c.mend();
        };
        // Y meets the file that cannot be written; the answers stay, and Y again writes both.
        SetupResult result =
            Run(Typed("n0xyz") + Enters(8) + std::vector{K('y')} + Enters(8) + std::vector{K('y')});
        EXPECT_EQ(shown, c.shown);
        EXPECT_TRUE(unchanged);
        EXPECT_EQ(Beeps(), c.beeps);
        EXPECT_EQ(result.ExitCode, 0);
        // The answers of the second round come from what the case had at the start: the usual
        // values without a TMARK.SYS, those of OldConfig with one. Only the call is typed, and the
        // SELCAL follows from it.
        EXPECT_EQ(Visible(dir.Read("TMARK.SYS")),
                  Visible(config.empty() ? Written("N0XYZ", "NXYZ", "1", "4", "2", "20", "20")
                                         : Written("N0XYZ", "NXYZ", "2", "7", "3", "30", "13")));
        EXPECT_NE(dir.Read("TMARK.DEV"), deviceFile);
        // An unreadable file is named at the start of the dialog; the notices are dropped so that
        // the next case does not begin with one from this case.
        ForgetStartupNotices();
        std::remove("TMARK.SYS");
        std::remove("TMARK.DEV");
        rig.Host.Keys.Queue.clear();
        rig.Host.Keys.Next = 0;
        rig.Host.Speaker.Tones.clear();
    }
}

// Elsewhere an empty device field means that no device is kept. Here the dialog itself left it
// empty because the name does not fit, so an Enter must not take the line out: the file keeps its
// bytes, and the message still gives the whole name.
TEST_F(Setup, AKeptDeviceTooLongForTheFieldStaysWhenTheFieldIsLeftEmpty) {
    // Not among the devices found, so there is no number to show it by.
    const std::string device =
        "/dev/serial/by-id/usb-Silicon_Labs_CP2102N_USB_to_UART_Bridge_Controller_0001-if00-port0";
    const std::string kept = "COM2=" + device + "\n# the shack\n";
    dir.Write("TMARK.SYS", OldConfig);  // COM2
    dir.Write("TMARK.DEV", kept);
    std::string proposed;
    rig.Host.Screen.Watch = [&] {
        if (proposed.empty() && rig.ScreenShows("Enter: next")) proposed = rig.Text(4, 16, 4);
    };
    SetupResult result = Run(Enters(8) + std::vector{K('y')});
    EXPECT_EQ(proposed, std::string(4, static_cast<char>(250)));
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(dir.Read("TMARK.DEV"), kept);
    EXPECT_EQ(result.Message.view(),
              "tidemark: TMARK.SYS written; COM2 kept in TMARK.DEV: " + device);
}

TEST_F(Setup, ADiskThatFillsBetweenTheFilesSaysWhatWasWritten) {
    const std::string config = Written("N0XYZ", "NXYZ", "1", "4", "2", "20", "20");
    // The config text is 57 bytes, so 62 are free: TMARK.SYS goes through, and the 5 left are too
    // few for the device line. This also fixes the order of writing, TMARK.SYS first.
    rig.Host.Disk.FreeBytes = static_cast<int64_t>(config.size()) + 5;
    std::string shown, written;
    rig.Host.Screen.Watch = [&] {
        if (!shown.empty() || !rig.ScreenShows("TMARK.DEV could not be")) return;
        shown = rig.Text(4, 24, 74);
        // Read while the failure is on the screen, because the second y writes TMARK.SYS again and
        // would hide a first one cut short.
        written = dir.Read("TMARK.SYS");
        // A value of -1 lifts the limit, so the second round can write both files.
        rig.Host.Disk.FreeBytes = -1;
    };
    SetupResult result =
        Run(Typed("n0xyz") + Enters(8) + std::vector{K('y')} + Enters(8) + std::vector{K('y')});
    const std::string line =
        "TMARK.SYS written, but TMARK.DEV could not be: No space left on device";
    EXPECT_EQ(shown, line + std::string(74 - line.size(), ' '));
    EXPECT_EQ(Visible(written), Visible(config));
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(dir.Read("TMARK.DEV"),
              "COM1=/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0\n");
}

// The rows are read 70 columns wide and compared with their trailing blanks, and the last expected
// row is empty: a list that ran on, or text left behind a name, would fail.
TEST_F(Setup, ListsTheDevicesFoundByNumber) {
    struct Case {
        int found;
        std::vector<std::string> rows;  // rows 9 on, from column 4
    };
    for (const Case& c :
         {Case{3,
               {"Serial devices found:",
                "  1  /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0",
                "  2  /dev/ttyACM0", "  3  /dev/ttyS0", ""}},
          Case{0, {"No serial devices found.", ""}}}) {
        SCOPED_TRACE(c.found);
        devices.Count = c.found;
        std::vector<std::string> seen;
        rig.Host.Screen.Watch = [&] {
            // Only the first screen counts, so the list has to be complete as soon as the dialog
            // appears.
            if (!seen.empty()) return;
            for (size_t i = 0; i < c.rows.size(); ++i)
                seen.push_back(rig.Text(4, 9 + static_cast<int>(i), 70));
        };
        Run({Esc});
        ASSERT_EQ(seen.size(), c.rows.size());
        for (size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(seen[i], c.rows[i] + std::string(70 - c.rows[i].size(), ' '));
        rig.Host.Keys.Queue.clear();
        rig.Host.Keys.Next = 0;
    }
}

// The name is split before 2J because a hex escape takes all the hex digits that follow it; \x9B2
// would be read as one character.
TEST_F(Setup, ADeviceNamedWithControlCharactersIsShownAndSaidAsText) {
    // A link's name may hold anything but a slash: a line feed or a backspace would move the
    // dialog's cursor, an escape sequence on standard error would act on the terminal.
    const std::string name =
        "/dev/serial/by-id/usb-\x1B]0;X\x07\r\n\b\x7F\x9B"
        "2J-if00";
    devices.Paths[0] = name;
    devices.Count = 1;
    std::string row;
    rig.Host.Screen.Watch = [&] {
        if (row.empty() && rig.ScreenShows("Enter: next")) row = rig.Text(4, 10, 50);
    };
    SetupResult result = Run(Typed("n0xyz") + Enters(8) + std::vector{K('y')});
    // The byte 9Bh is a CP437 character on the screen, but no UTF-8 on standard error.
    const std::string shown =
        "  1  /dev/serial/by-id/usb-?]0;X?????\x9B"
        "2J-if00";
    EXPECT_EQ(Visible(row), Visible(shown + std::string(50 - shown.size(), ' ')));
    // One question mark more than on the screen: after the X, the bytes 07, 0D, 0A, 08 and 7F give
    // five, and 9B, which the screen can show, is the sixth here.
    EXPECT_EQ(result.Message.view(),
              "tidemark: TMARK.SYS written; COM1 kept in TMARK.DEV: "
              "/dev/serial/by-id/usb-?]0;X??????2J-if00");
    // The file gets the name byte for byte, since only the true name opens the device; the
    // replacement is for display alone.
    EXPECT_EQ(dir.Read("TMARK.DEV"), "COM1=" + name + "\n");
}

// A port's line is its name in either case, an equals sign and the device, with blanks around them
// dropped. A colon in place of the sign, a leading # or another port makes it a line that names
// nothing.
TEST(KeptDevices, AreReadFromThePortsLinesOfTmarkDev) {
    struct Case {
        const char* what;
        const char* file;  // nullptr: no TMARK.DEV
        const char* com1;
        const char* com2;
    };
    for (Case c :
         {Case{"no file", nullptr, "", ""},
          {"one line a port", "COM1=/dev/ttyUSB0\nCOM2=rfc2217:pi:2000\n", "/dev/ttyUSB0",
           "rfc2217:pi:2000"},
          {"CR LF, blanks around, either case", " com2 =  sim:k.world \r\n", "", "sim:k.world"},
          {"the first line of a port counts", "COM1=/dev/a\nCOM1=/dev/b\n", "/dev/a", ""},
          {"other lines name nothing", "# COM1=/dev/x\nCOM3=/dev/y\nCOM1\nCOM1:/dev/z\n", "", ""},
          {"an empty device", "COM1=\n", "", ""}}) {
        SCOPED_TRACE(c.what);
        Rig rig{1, false};
        TempDir dir;
        if (c.file) dir.Write("TMARK.DEV", c.file);
        KeptDevices kept = ReadKeptDevices();
        EXPECT_EQ(kept.Devices[Port::Com1].view(), c.com1);
        EXPECT_EQ(kept.Devices[Port::Com2].view(), c.com2);
    }
}

// The file is read before there is a receive window to report in, so the failure is kept as a
// notice and StartProgram shows it. Both ports come back without a device, and the program starts
// all the same.
TEST(KeptDevices, ATmarkDevThatCannotBeReadIsNamedInTheReceiveWindow) {
    Rig rig{1, false};
    TempDir dir;
    dir.Write("TMARK.SYS", Written("N0XYZ", "NXYZ", "1", "4", "2", "20", "20"));
    ASSERT_EQ(mkdir("TMARK.DEV", 0755), 0);
    rig.Peer().AnswerWith("X\r", "\r\ncmd:", Ms(100), false);
    KeptDevices kept = ReadKeptDevices();  // as the host does when it opens the ports
    EXPECT_TRUE(kept.Devices[Port::Com1].empty());
    EXPECT_TRUE(kept.Devices[Port::Com2].empty());
    const char* parameters[] = {"N"};
    ASSERT_TRUE(StartProgram(1, parameters));
    EXPECT_EQ(rig.Row(3).substr(0, 40), "TMARK.DEV could not be read: Is a direct");
    ShutDownProgram();
}

// The long COM2 line is followed by a good one, which is not used: the first line of a port counts
// even when its device is refused. Falling through to the second would open a device the file does
// not put first.
TEST(KeptDevices, ANameCutShortOrAtANulByteNamesNoDevice) {
    Rig rig{1, false};
    TempDir dir;
    dir.Write("TMARK.SYS", Written("N0XYZ", "NXYZ", "1", "4", "2", "20", "20"));
    // The device a cut name would open is another one: /dev/ttyUSB0 for "/dev/ttyUSB0\0...".
    dir.Write("TMARK.DEV", Bytes("COM1=/dev/ttyUSB0\0.bak\n") + "COM2=/dev/" +
                               std::string(2000, 'a') + "\nCOM2=/dev/ttyUSB1\n");
    rig.Peer().AnswerWith("X\r", "\r\ncmd:", Ms(100), false);
    KeptDevices kept = ReadKeptDevices();
    EXPECT_TRUE(kept.Devices[Port::Com1].empty());
    EXPECT_TRUE(kept.Devices[Port::Com2].empty());
    const char* parameters[] = {"N"};
    ASSERT_TRUE(StartProgram(1, parameters));
    // The two notices stand in the order of their lines in the file, one to a row.
    EXPECT_EQ(rig.Row(3).substr(0, 70),
              "TMARK.DEV: the device of COM1 holds a NUL byte; it is not used        ");
    EXPECT_EQ(rig.Row(4).substr(0, 70),
              "TMARK.DEV: the device of COM2 is too long; it is not used             ");
    ShutDownProgram();
}

// The port's first line is rewritten where it stands and keeps its own line end, and a later line
// of the same port goes, as /dev/older does. Bytes in other lines are left as they are. A Ctrl-Z
// ends the text: the new COM2 line goes in before it, and the COM2=x behind it is not taken for
// the port's line.
TEST(KeepDevice, WritesThePortsLineInPlaceAndTakesAnEmptyOneOut) {
    const std::string comment = "# " + std::string(10000, 'c');
    struct Case {
        const char* what;
        std::optional<std::string> before;  // none: no TMARK.DEV
        Port port;
        const char* device;
        std::optional<std::string> after;  // none: none made
    };
    for (const Case& c : std::vector<Case>{
             {"a new file", {}, Port::Com1, "/dev/ttyUSB0", "COM1=/dev/ttyUSB0\n"},
             {"nothing to keep makes no file", {}, Port::Com2, "", {}},
             {"the line where it stood, the rest as it was",
              "# shack\r\ncom1=/dev/old\r\nCOM2=/dev/two\r\nCOM1=/dev/older\r\n", Port::Com1,
              "sim:", "# shack\r\nCOM1=sim:\r\nCOM2=/dev/two\r\n"},
             {"a port not there yet goes at the end", "COM1=/dev/one\n", Port::Com2, "tcp:h:1",
              "COM1=/dev/one\nCOM2=tcp:h:1\n"},
             {"an empty device takes the line out", "COM1=/dev/one\nCOM2=/dev/two\n", Port::Com1,
              "", "COM2=/dev/two\n"},
             {"a long line stays whole", comment + "\nCOM1=/dev/one\n" + comment + "\r\n",
              Port::Com1, "/dev/two", comment + "\nCOM1=/dev/two\n" + comment + "\r\n"},
             {"a last line without its end, a lone CR", "# a\r# b", Port::Com2, "/dev/two",
              "# a\r# b\nCOM2=/dev/two\n"},
             {"a byte-order mark, control bytes, and what follows a Ctrl-Z",
              Bytes("\xEF\xBB\xBF# \x1b[2J\0x\nCOM1=/dev/one\n\x1A\nCOM2=x\n"), Port::Com2,
              "/dev/two",
              Bytes("\xEF\xBB\xBF# \x1b[2J\0x\nCOM1=/dev/one\nCOM2=/dev/two\n\x1A\nCOM2=x\n")}}) {
        SCOPED_TRACE(c.what);
        Rig rig{1, false};
        TempDir dir;
        if (c.before) dir.Write("TMARK.DEV", *c.before);
        // A value that is neither success nor a real errno, so the 0 below shows that KeepDevice
        // set it, even when there was nothing to write.
        int error = -2;
        EXPECT_TRUE(KeepDevice(c.port, c.device, error));
        EXPECT_EQ(error, 0);
        ASSERT_EQ(dir.Exists("TMARK.DEV"), c.after.has_value());
        if (c.after) {
            EXPECT_EQ(Visible(dir.Read("TMARK.DEV")), Visible(*c.after));
        }
    }
}

// The errno tells the two failures apart: EISDIR for a directory under the name, EACCES for a
// read-only file. The caller can word its message from it, and the old line stays in both cases.
TEST(KeepDevice, ATmarkDevThatCannotBeReplacedStaysAsItWas) {
    Rig rig{1, false};
    TempDir dir;
    ASSERT_EQ(mkdir("TMARK.DEV", 0755), 0);
    int error = 0;
    EXPECT_FALSE(KeepDevice(Port::Com1, "/dev/ttyUSB0", error));
    EXPECT_EQ(error, EISDIR);
    ASSERT_EQ(rmdir("TMARK.DEV"), 0);
    dir.Write("TMARK.DEV", "COM1=/dev/one\n");
    ASSERT_EQ(chmod("TMARK.DEV", 0444), 0);
    EXPECT_FALSE(KeepDevice(Port::Com1, "/dev/ttyUSB0", error));
    EXPECT_EQ(error, EACCES);
    EXPECT_EQ(dir.Read("TMARK.DEV"), "COM1=/dev/one\n");
}

// A rig given with the set-up (--rig) goes into TMARK.DEV beside the port's device.
TEST_F(Setup, ARigGivenIsKeptInTmarkDev) {
    dir.Write("TMARK.DEV", "# the shack\nRIG=old:1\n");
    // The keys are queued by hand because Run passes no rig to RunSetup.
    TypeKeys(rig, Typed("n0xyz") + Enters(8) + std::vector{K('y')});
    SetupResult result = RunSetup(0, nullptr, devices, "127.0.0.1:4532");
    EXPECT_EQ(result.ExitCode, 0);
    // The RIG line is replaced in place, and the port, which had no line yet, goes at the end.
    EXPECT_EQ(dir.Read("TMARK.DEV"),
              "# the shack\nRIG=127.0.0.1:4532\n"
              "COM1=/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0\n");
    EXPECT_NE(result.Message.view().find("; the rig kept in TMARK.DEV: 127.0.0.1:4532"),
              std::string_view::npos)
        << result.Message.view();
}

// After a refusal the field is the operator's to mend: Backspace takes the refused answer's
// characters, and what is typed then is the whole new answer, never joined to part of the old.
TEST_F(Setup, ARefusedAnswerIsMendedWithBackspaceOrTypedOverWhole) {
    // Five Enters take the call, SELCAL, port, device and baud code, so the next key lands in the
    // CQ lines.
    const std::vector<Press> toCq = Typed("q1xy") + Enters(5);
    const Press Backspace = K('\b');
    struct Case {
        const char* what;
        std::vector<Press> mend;
        std::string cq;
    };
    // The 0 stays in the field after its refusal. Typing 99 replaces it, giving 99 and not 099;
    // Backspace removes it and typing goes on from the empty field; a second Backspace there does
    // nothing.
    std::vector<Case> cases = {
        {"0 refused, then 99 typed", Typed("99"), "99"},
        {"0 refused, Backspace, then 12", std::vector{Backspace} + Typed("12"), "12"},
        {"0 refused, Backspace, Backspace, then 7", std::vector{Backspace, Backspace} + Typed("7"),
         "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string field;
        rig.Host.Screen.Watch = [&] {
            if (rig.ScreenShows("(Y/N)")) field = rig.Text(44, 20, 2);
        };
        SetupResult result = Run(toCq + Typed("0\r") + c.mend + Enters(3) + std::vector{K('y')});
        EXPECT_EQ(result.ExitCode, 0);
        EXPECT_EQ(Visible(dir.Read("TMARK.SYS")),
                  Visible(Written("Q1XY", "QQXY", "1", "4", c.cq, "20", "20")));
        EXPECT_EQ(Beeps(), 1);
        std::remove("TMARK.SYS");
        std::remove("TMARK.DEV");
        rig.Host.Keys.Queue.clear();
        rig.Host.Keys.Next = 0;
        rig.Host.Speaker.Tones.clear();
    }
}

// The dialog opens whatever stands under the name TMARK.SYS: one it cannot read is named with
// the reason at once, the usual answers are proposed, and the answers stay when it cannot be
// written either.
TEST_F(Setup, OpensWhateverTmarkSysIsAndNamesOneItCannotReadOrWrite) {
    struct Case {
        const char* what;
        std::function<void()> make, mend;
        const char* unread;  // empty: it reads
        const char* unwritten;
    };
    // Opening a FIFO to read waits until someone writes to it, so the dialog must see that the
    // name is no regular file before it reads, or it would hang here. The garbage is a regular
    // file: it reads without complaint, is replaced like any other, and only its contents are
    // passed over.
    std::vector<Case> cases = {
        {"a directory", [] { ASSERT_EQ(mkdir("TMARK.SYS", 0755), 0); },
         [] { ASSERT_EQ(rmdir("TMARK.SYS"), 0); }, "TMARK.SYS could not be read: Is a directory",
         "TMARK.SYS could not be written: Is a directory"},
        {"a FIFO", [] { ASSERT_EQ(mkfifo("TMARK.SYS", 0644), 0); },
         [] { ASSERT_EQ(std::remove("TMARK.SYS"), 0); },
         "TMARK.SYS could not be read: Not a regular file",
         "TMARK.SYS could not be written: Not a regular file"},
        {"garbage: nothing of it is proposed",
         [this] { dir.Write("TMARK.SYS", Bytes("\x01\x02\xff\r\n\x1b[2J\r\n\0\0\0\r\n")); }, [] {},
         "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        std::string first, failed, fields;
        rig.Host.Screen.Watch = [&] {
            // The reason must already stand on the first screen of the dialog, before a key is
            // taken.
            if (first.empty() && rig.ScreenShows("Set-up")) {
                first = rig.Text(4, 24, 74);
                fields = rig.Text(44, 5, 4) + "|" + rig.Text(44, 7, 1) + "|" + rig.Text(44, 20, 1);
            }
            if (*c.unwritten && failed.empty() && rig.ScreenShows("could not be written")) {
                failed = rig.Text(4, 24, static_cast<int>(std::strlen(c.unwritten)));
                c.mend();
            }
        };
        // The second round is queued only where a failed write is expected; otherwise its keys
        // would be left over, and Run expects the queue to be used up.
        SetupResult result =
            Run(Typed("n0xyz") + Enters(8) + std::vector{K('y')} +
                (*c.unwritten ? Enters(8) + std::vector{K('y')} : std::vector<Press>{}));
        EXPECT_EQ(first.substr(0, std::strlen(c.unread)), c.unread) << first;
        // When the file could be read, row 24 holds the key help, which begins with Enter.
        if (!*c.unread) {
            EXPECT_EQ(first.substr(0, 5), "Enter") << first;
        }
        const char dot = static_cast<char>(250);
        EXPECT_EQ(fields, std::string(4, dot) + "|1|2");
        EXPECT_EQ(failed, c.unwritten);
        EXPECT_EQ(result.ExitCode, 0);
        EXPECT_EQ(Visible(dir.Read("TMARK.SYS")),
                  Visible(Written("N0XYZ", "NXYZ", "1", "4", "2", "20", "20")));
        std::remove("TMARK.SYS");
        std::remove("TMARK.DEV");
        ForgetStartupNotices();
        rig.Host.Keys.Queue.clear();
        rig.Host.Keys.Next = 0;
        rig.Host.Speaker.Tones.clear();
    }
}

// In a field its answer fills, Backspace takes the last character.
TEST_F(Setup, BackspaceMendsARefusedAnswerThatFillsItsField) {
    // The port 22 is refused with the one beep, and two Backspaces clear both digits. Had one
    // digit stayed, the 2 typed next would make 22 again, with a second beep.
    SetupResult result = Run(Typed("q1xy\r\r") + Typed("22\r") + std::vector{K('\b'), K('\b')} +
                             Typed("2\r") + Enters(5) + std::vector{K('y')});
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(Visible(dir.Read("TMARK.SYS")),
              Visible(Written("Q1XY", "QQXY", "2", "4", "2", "20", "20")));
    EXPECT_EQ(Beeps(), 1);
}

// What the set-up writes reads back through the same names of the lines.
TEST_F(Setup, WhatItWritesReadsBackAsItsAnswers) {
    SetupResult result =
        Run(Typed("qa1xy\r") + Typed("qqax\r") + Typed("2\r") + Typed("3\r") + Typed("7\r") +
            Typed("3\r") + Typed("45\r") + Typed("13\r") + std::vector{K('Y')});
    ASSERT_EQ(result.ExitCode, 0);
    TextFile file;
    ASSERT_TRUE(TryOpenText(file, ConfigFileName, FileMode::Read));
    // The check goes through the program's own reader, so a line written in the wrong place shows
    // up as a wrong value even where the test's layout in Written has the same mistake.
    Configuration config = ReadConfiguration(file);
    CloseText(file);
    EXPECT_EQ(config.Station.MyCall.str(), "QA1XY");
    EXPECT_EQ(config.Station.MySelcal.str(), "QQAX");
    // The dialog does not ask for a beacon text; it writes the own call there.
    EXPECT_EQ(config.Station.BeaconText.str(), "QA1XY");
    EXPECT_EQ(config.ComPort, Port::Com2);
    EXPECT_EQ(config.Settings.BaudCode, 7);
    EXPECT_EQ(config.Station.CqRepeat, 3);
    EXPECT_EQ(config.Station.ListenTime, 45);
    EXPECT_EQ(config.CwWpm, 13);
    EXPECT_EQ(config.Station.MailReadCommand.str(), "RM");
    EXPECT_EQ(config.Station.SerialNumber, 0);  // the first number sent is 1
    EXPECT_EQ(config.Noticed, 0);
}
