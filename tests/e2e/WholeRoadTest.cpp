// The program as a user meets it on a terminal: intro, menu, form, save and
// closing screen, and the early ends from the menu.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/BoardSettings.h"
#include "support/CourierExample.h"
#include "support/ProgramScreens.h"
#include "support/TerminalHarness.h"

namespace wurp::testing {
namespace {

// The sample courier application, as typed after Enter on the second entry:
// the two-character fields move on by themselves.
const std::string CourierKeys = std::string(courier::Keys) + std::string(xterm::F1);


// Builds the saved file for a form whose fields were filled in order from `answers`; fields beyond
// the end of the list keep their label and stay empty. CourierFile({"bytewitch"}) gives the
// heading, the handle line with that name, and fifteen labels with nothing after them.
std::string CourierFile(const std::vector<std::string>& answers)
{
    const char* const labels[16] = {
        "Handle       : ", "Real Name    : ", "Age          : ", "City         : ",
        "State        : ", "Voice Line   : ", "Mothers MN   : ", "Fathers MN   : ",
        "Sisters Name : ", "2 boards     : ", " you call    : ", "Area Codes   : ",
        "Modem Speed  : ", "Years        : ", "Groups       : ", " Affiliated  : ",
    };
    // 0xC4 is the horizontal line of DOS code page 437, so the file is compared as bytes, not as
    // UTF-8.
    std::string file = "\xC4\xC4\xC4\xC4\xC4 WURP Application \xC4\xC4\xC4\xC4\xC4\r\n\r\n";
    for (std::size_t field = 0; field < 16; ++field)
        file += labels[field] + (field < answers.size() ? answers[field] : "") + "\r\n";
    return file;
}

// The closing screen's fifteen rows, trailing blanks left out.
std::vector<std::string> ClosingRows()
{
    return {
        std::string(25, ' ') + "WURP Application Generator",
        std::string(23, ' ') + "Programmed by : Quenbar [WURP].",
        "",
        "",
        "Send all applications for WURP to :",
        "",
        "Gloam Pit",
        std::string(BoardDialNumber),
        "14.4k / 24 Hours",
        "System Password : " + std::string(BoardSystemPassword),
        "NUP : " + std::string(BoardNewUserPassword),
        "WURP WHQ",
        "",
        "Include application & artwork in a .ZIP file if you would like.",
        "",
    };
}

// Fills a text up to a full terminal row, as RowText returns it. The text must be plain ASCII and
// no longer than `width`: the subtraction is unsigned, and size() counts bytes, not cells.
std::string Padded(const std::string& text, std::size_t width = 80)
{
    return text + std::string(width - text.size(), ' ');
}

// Waits through the whole intro, which no key cuts short, until the menu
// waits for a key: all captions written and the bar on the first.
bool WaitForMenu(TerminalHarness& terminal)
{
    return terminal.WaitFor(
        [&] {
            // All four must hold at once, because the screen may be read between two writes of the
            // program. Different colours on rows 12 and 13 show that the bar is drawn.
            return terminal.TextAt(29, 12, 19) == FirstCaption &&
                   terminal.TextAt(29, 16, 23) == " Apply for Other Member" &&
                   terminal.Cursor() == TerminalPosition{1, 17} &&
                   terminal.Foreground(35, 12) != terminal.Foreground(35, 13);
        },
        15s);
}

void ExpectClosingScreen(const TerminalHarness& terminal)
{
    const std::vector<std::string> rows = ClosingRows();
    for (int row = 1; row <= 25; ++row) {
        const std::string expected = row <= 15 ? rows[static_cast<std::size_t>(row - 1)] : "";
        EXPECT_EQ(terminal.RowText(row), Padded(expected)) << "row " << row;
    }
    EXPECT_EQ(terminal.Cursor(), (TerminalPosition{1, 16}));
    // Colours are compared with each other, not with fixed values: column 26 of row 1 is the W
    // after 25 blanks, and column 24 of row 2 the P after 23.
    EXPECT_EQ(terminal.Foreground(1, 5), terminal.Foreground(26, 1)) << "both light blue";
    EXPECT_NE(terminal.Foreground(1, 5), terminal.Foreground(1, 7));
    EXPECT_EQ(terminal.Foreground(1, 7), terminal.Foreground(24, 2)) << "both light grey";
    EXPECT_EQ(terminal.Background(1, 7), (Rgb{0, 0, 0}));
}

TEST(WholeRoad, IntroMenuFormSaveAndClosingScreen)
{
    TerminalHarness terminal;
    ASSERT_TRUE(WaitForMenu(terminal));
    EXPECT_EQ(terminal.Glyph(25, 11), "\u2554");
    EXPECT_EQ(terminal.Glyph(55, 16), "\u2551");
    EXPECT_EQ(terminal.TextAt(29, 13, 20), "  Apply for Couriers");
    EXPECT_EQ(terminal.TextAt(29, 16, 23), " Apply for Other Member");
    EXPECT_EQ(terminal.Cursor(), (TerminalPosition{1, 17}));
    // The bar's colour is kept from before the key, so its move can be recognised on row 13 and
    // row 12 can be checked for the plain colour.
    const Rgb bar = terminal.Foreground(35, 12);
    const Rgb entry = terminal.Foreground(35, 13);
    EXPECT_NE(bar, entry) << "the bar stands out on the first entry";

    terminal.Send(xterm::Down);
    ASSERT_TRUE(terminal.WaitFor([&] { return terminal.Foreground(35, 13) == bar; }));
    EXPECT_EQ(terminal.Foreground(35, 12), entry);

    terminal.Send(xterm::Enter);
    // Typing starts only once the form shows this label. Row 16 of the Artist form reads
    // differently, so the wait also proves which entry was opened.
    ASSERT_TRUE(terminal.WaitForText(2, 16, "Area Codes you call :")) << "the Courier form";
    EXPECT_EQ(terminal.TextAt(2, 4, 21), HandleLabel);

    terminal.Send(CourierKeys);
    // The notice has to be caught while it stands, since the closing screen leaves row 4 blank.
    ASSERT_TRUE(terminal.WaitForText(1, 4, "Saving Application..", 15s));
    ASSERT_EQ(terminal.WaitExit(15s), std::optional<int>(0));

    ExpectClosingScreen(terminal);
    EXPECT_EQ(terminal.Files(), std::vector<std::string>{"BY-WURP.APP"});
    EXPECT_EQ(terminal.FileBytes("BY-WURP.APP"), std::optional<std::string>(courier::File));
    EXPECT_TRUE(terminal.ModesRestored());
    EXPECT_EQ(terminal.StdErr(), "");
}

TEST(WholeRoad, EscQAndPageDownAtTheMenuGiveTheAbortScreenAndNoFile)
{
    const std::string_view keys[] = {xterm::Esc, "Q", "q", xterm::PageDown};
    // Started together; each goes on as far as its output is read.
    std::vector<std::unique_ptr<TerminalHarness>> terminals;
    // Held by pointer, because the emulator's callbacks keep the address of each harness and a
    // growing vector would move the objects.
    for (std::size_t i = 0; i < std::size(keys); ++i)
        terminals.push_back(std::make_unique<TerminalHarness>());
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        SCOPED_TRACE(i);
        TerminalHarness& terminal = *terminals[i];
        ASSERT_TRUE(WaitForMenu(terminal));
        terminal.Send(keys[i]);
    }
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        SCOPED_TRACE(i);
        TerminalHarness& terminal = *terminals[i];
        ASSERT_EQ(terminal.WaitExit(), std::optional<int>(0));
        ExpectAbortScreen(terminal);
        EXPECT_TRUE(terminal.Files().empty());
        EXPECT_TRUE(terminal.ModesRestored());
    }
}

// The key waits in the terminal's input until the menu reads it, and the bar then stands on the
// first entry.
TEST(WholeRoad, EnterTypedDuringTheIntroOpensTheArtistForm)
{
    TerminalHarness terminal;
    ASSERT_TRUE(terminal.WaitFor([&] { return !terminal.Output().empty(); }, 10s));
    terminal.Settle(300ms);
    ASSERT_TRUE(terminal.Running());
    ASSERT_NE(terminal.TextAt(29, 12, 19), FirstCaption) << "the key must come while the intro plays";
    terminal.Send(xterm::Enter);

    // The form waits in the handle field.
    ASSERT_TRUE(terminal.WaitFor(
        [&] {
            // Column 24 fits the label: its 21 characters from column 2 end at column 22, and one
            // column lies between it and the field.
            return terminal.TextAt(2, 16, 21) == "Years into art      :" &&
                   terminal.Cursor() == TerminalPosition{24, 4};
        },
        10s))
        << terminal.RowText(16);
    EXPECT_EQ(terminal.TextAt(2, 4, 21), HandleLabel);

    terminal.Send(xterm::Esc);
    ASSERT_EQ(terminal.WaitExit(), std::optional<int>(0));
    ExpectAbortScreen(terminal);
    EXPECT_TRUE(terminal.Files().empty());
}

TEST(WholeRoad, CtrlCInTheMenuEndsWithCaretCAnd255)
{
    TerminalHarness terminal;
    ASSERT_TRUE(WaitForMenu(terminal));
    terminal.Send(xterm::CtrlC);

    // WaitExit gives no value for a program killed by a signal, so 255 shows that it ended by
    // itself.
    ASSERT_EQ(terminal.WaitExit(), std::optional<int>(255));
    EXPECT_EQ(terminal.TextAt(1, 17, 2), "^C");
    EXPECT_EQ(terminal.Cursor(), (TerminalPosition{1, 18}));
    EXPECT_EQ(terminal.TextAt(29, 12, 19), FirstCaption) << "the menu stays on the screen";
    EXPECT_TRUE(terminal.Files().empty());
    EXPECT_TRUE(terminal.ModesRestored());
}

TEST(WholeRoad, AnEmptyHandleIsRefusedWithoutAFile)
{
    TerminalHarness terminal;
    ASSERT_TRUE(WaitForMenu(terminal));
    terminal.Send(xterm::Enter);
    ASSERT_TRUE(terminal.WaitForText(2, 4, HandleLabel));
    // Nothing is typed into the form, so F1 saves with an empty handle; the refusal still ends
    // with status 0.
    terminal.Send(xterm::F1);

    ASSERT_EQ(terminal.WaitExit(), std::optional<int>(0));
    EXPECT_EQ(terminal.RowText(4), Padded("Saving Application.."));
    EXPECT_EQ(terminal.RowText(5), Padded("Don't want to put a name eh?  Well try again later."));
    EXPECT_TRUE(terminal.Blank(1, 6, 80, 25)) << "no closing screen";
    EXPECT_EQ(terminal.Cursor(), (TerminalPosition{1, 7}));
    EXPECT_TRUE(terminal.Files().empty());
}

TEST(WholeRoad, RedirectedOutputHoldsBothPicturesWhileTheScreensStillShow)
{
    TerminalOptions options;
    options.stdOutFile = "pictures.ans";
    TerminalHarness terminal(options);
    ASSERT_TRUE(WaitForMenu(terminal));
    EXPECT_TRUE(terminal.Blank(1, 1, 80, 11)) << "the picture went to the file, not the screen";
    terminal.Send(xterm::Down);
    terminal.Send(xterm::Enter);
    ASSERT_TRUE(terminal.WaitForText(2, 16, "Area Codes you call :"));
    terminal.Send(CourierKeys);
    ASSERT_EQ(terminal.WaitExit(15s), std::optional<int>(0));

    ExpectClosingScreen(terminal);
    EXPECT_EQ(terminal.FileBytes("BY-WURP.APP"), std::optional<std::string>(courier::File));
    const std::optional<std::string> pictures = terminal.FileBytes("pictures.ans");
    ASSERT_TRUE(pictures.has_value());
    // The intro, then the menu: each clears the screen first and resets the
    // colours last, with no line break anywhere.
    const std::string start = "\x1b[40m\x1b[2J";
    const std::string reset = "\x1b[0m";
    ASSERT_EQ(pictures->compare(0, start.size(), start), 0);
    // The search starts behind the first clear sequence, so it finds the second picture. The
    // offset is at least 9, the length of that sequence, which keeps the subtraction of the 4
    // reset bytes below from going under zero.
    const std::size_t menu = pictures->find(start, start.size());
    ASSERT_NE(menu, std::string::npos) << "no second picture";
    EXPECT_EQ(pictures->find(start, menu + start.size()), std::string::npos) << "more than two pictures";
    EXPECT_EQ(pictures->compare(menu - reset.size(), reset.size(), reset), 0);
    EXPECT_EQ(pictures->compare(pictures->size() - reset.size(), reset.size(), reset), 0);
    EXPECT_NE(pictures->find("Wurp Me!", menu), std::string::npos);
    EXPECT_EQ(pictures->find_first_of("\r\n"), std::string::npos);
}

// ---- tmux, a second real terminal ----

std::string Quoted(const std::string& text)
{
    // Inside single quotes the shell takes everything literally but the quote itself, which has to
    // close the string, be escaped and open it again: it's becomes 'it'\''s'.
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs a shell command line; its standard output, or nothing if it failed.
std::optional<std::string> Shell(const std::string& command)
{
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return std::nullopt;
    std::string out;
    std::array<char, 4096> buffer{};
    while (std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe))
        out.append(buffer.data(), got);
    const int status = ::pclose(pipe);
    // pclose returns a wait status, not an exit code. A failed wait, death by a signal and a
    // non-zero exit all count as failure, and the output read so far is dropped.
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return out;
}

// Makes a directory for one test and removes it with its contents at the end. `path` stays empty
// when it could not be made, which the user has to check.
struct TemporaryDirectory {
    TemporaryDirectory()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "wurp-tmux-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            path = pattern;
    }
    ~TemporaryDirectory()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

// A tmux server of its own running the program in an 80 x 25 pane; the
// server goes when the object does.
class Tmux {
public:
    explicit Tmux(std::filesystem::path directory) : directory_(std::move(directory)) {}
    // Sent even when no server came up; the command's failure is ignored. It must run while the
    // socket's directory still exists.
    ~Tmux() { Shell(Base() + " kill-server"); }

    // The server's socket lives in the working directory and goes with it.
    std::string Base() const
    {
        // The timeout keeps a hanging tmux from stalling the test, the separate socket keeps a
        // user's own server out of it, and the empty configuration leaves the defaults in force.
        return "timeout 10 tmux -S " + Quoted((directory_ / "tmux.socket").string()) + " -f /dev/null";
    }
    bool Start()
    {
        // The path is quoted twice, here for the shell in the pane and again with the whole line
        // for the shell that calls tmux. The status goes to a file because new-session -d returns
        // without waiting for the program, and the sleep keeps the pane open so that the closing
        // screen can still be captured.
        const std::string run = "cd " + Quoted(directory_.string()) + " && " + Quoted(WURPGEN_PATH) +
                                "; echo $? > status; sleep 30";
        return Shell(Base() + " new-session -d -x 80 -y 25 " + Quoted(run)).has_value();
    }
    // `keys` enters the command as it stands: key names such as Down and Enter, or -l with quoted
    // text to be typed letter by letter.
    bool SendKeys(const std::string& keys) { return Shell(Base() + " send-keys -t 0 " + keys).has_value(); }
    // The visible text, row by row, without colours or trailing blanks; empty when the capture
    // fails.
    std::vector<std::string> Pane() const
    {
        std::vector<std::string> rows;
        std::istringstream lines(Shell(Base() + " capture-pane -p -t 0").value_or(""));
        for (std::string line; std::getline(lines, line);)
            rows.push_back(line);
        return rows;
    }
    // Waits until the row (1-based) of the pane holds `text`.
    bool WaitForRow(std::size_t row, const std::string& text, std::chrono::milliseconds timeout) const
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            const std::vector<std::string> rows = Pane();
            if (rows.size() >= row && rows[row - 1].find(text) != std::string::npos)
                return true;
            ::usleep(50'000);
        }
        return false;
    }

private:
    std::filesystem::path directory_;
};

TEST(WholeRoad, RunsInsideTmux)
{
    if (!Shell("command -v tmux"))
        GTEST_SKIP() << "tmux is not installed";
    const TemporaryDirectory scratch;
    const std::filesystem::path& directory = scratch.path;
    ASSERT_FALSE(directory.empty());
    {
        // The inner block ends the server before `scratch` removes the directory that holds its
        // socket.
        Tmux tmux(directory);
        ASSERT_TRUE(tmux.Start());

        ASSERT_TRUE(tmux.WaitForRow(12, std::string(FirstCaption), 15s));
        ASSERT_TRUE(tmux.SendKeys("Down Enter"));
        ASSERT_TRUE(tmux.WaitForRow(16, " Area Codes you call :", 10s));
        ASSERT_TRUE(tmux.SendKeys("-l " + Quoted("bytewitch")));
        ASSERT_TRUE(tmux.SendKeys("Enter F1"));
        ASSERT_TRUE(tmux.WaitForRow(5, "Send all applications for WURP to :", 10s));

        const std::vector<std::string> rows = tmux.Pane();
        const std::vector<std::string> expected = ClosingRows();
        ASSERT_GE(rows.size(), expected.size());
        for (std::size_t row = 0; row < expected.size(); ++row)
            EXPECT_EQ(rows[row], expected[row]) << "row " << row + 1;
        // The shell writes the status only after the program has ended, so the file is tried up to
        // 100 times, 50 ms apart, for about five seconds. A missing or still empty file leaves the
        // value at -1, which keeps the loop going.
        int exitStatus = -1;
        for (int i = 0; i < 100 && exitStatus < 0; ++i) {
            std::ifstream status(directory / "status");
            if (!(status >> exitStatus))
                ::usleep(50'000);
        }
        EXPECT_EQ(exitStatus, 0);
        std::ifstream file(directory / "BY-WURP.APP", std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        EXPECT_EQ(bytes, CourierFile({"bytewitch"}));
    }
}

} // namespace
} // namespace wurp::testing
