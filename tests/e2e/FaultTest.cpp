// The program under faults from outside: signals, a dead standard output, a
// full disk, a file name taken by a directory, resize storms, pastes and
// random terminal bytes. Whatever comes, it ends with the right status,
// hands the terminal back and loses nothing that was typed.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/ProgramScreens.h"
#include "support/TerminalHarness.h"

namespace wurp::testing {
namespace {

struct FieldPlace {
    int column;
    int row;
    int maxLength;
};

// Where each field's answer stands, in field order.
constexpr FieldPlace Fields[16] = {
    {24, 4, 16},  {24, 5, 16},  {24, 6, 2},   {24, 7, 16},  {24, 8, 2},   {24, 9, 16},
    {64, 4, 12},  {64, 5, 12},  {64, 7, 12},  {24, 12, 30}, {24, 13, 30}, {24, 16, 16},
    {24, 17, 16}, {24, 18, 16}, {24, 19, 16}, {24, 20, 16},
};

// The file's labels for an artist's application, in field order.
const char* const ArtistFileLabels[16] = {
    "Handle       : ", "Real Name    : ", "Age          : ", "City         : ",
    "State        : ", "Voice Line   : ", "Mothers MN   : ", "Fathers MN   : ",
    "Sisters Name : ", "2 boards     : ", " you call    : ", "Years        : ",
    "Favorite     : ", " forms of Art: ", "Groups       : ", " Affiliated  : ",
};

std::string ArtistFile(const std::vector<std::string>& answers)
{
    std::string file = "\xC4\xC4\xC4\xC4\xC4 WURP Application \xC4\xC4\xC4\xC4\xC4\r\n\r\n";
    for (int field = 0; field < 16; ++field)
        file += ArtistFileLabels[field] + answers[static_cast<std::size_t>(field)] + "\r\n";
    return file;
}

// Cuts the intro short with a key that the menu ignores on its first entry.
void ReachMenu(TerminalHarness& terminal)
{
    ASSERT_TRUE(terminal.WaitFor([&] { return !terminal.Output().empty(); }, 10s)) << "no output at all";
    for (int attempt = 0; attempt < 40; ++attempt) {
        terminal.Send("8");
        if (terminal.WaitForText(29, 12, FirstCaption, 500ms))
            return;
    }
    FAIL() << "the menu did not come up";
}

void ReachForm(TerminalHarness& terminal)
{
    ReachMenu(terminal);
    terminal.Send(xterm::Enter);
    ASSERT_TRUE(terminal.WaitForText(2, 4, HandleLabel, 10s)) << "the form did not come up";
}

void ExpectTerminalHandedBack(const TerminalHarness& terminal)
{
    EXPECT_TRUE(terminal.ModesRestored()) << "terminal modes not restored";
    EXPECT_TRUE(terminal.AutowrapOnAtEnd()) << "autowrap left off";
    EXPECT_TRUE(terminal.ColoursResetAtEnd()) << "colours not reset";
    EXPECT_TRUE(terminal.CursorVisible()) << "cursor left hidden";
}

bool ScreenShows(const TerminalHarness& terminal, std::string_view text)
{
    for (int row = 1; row <= terminal.Rows(); ++row) {
        if (terminal.RowText(row).find(text) != std::string::npos)
            return true;
    }
    return false;
}

struct SignalCase {
    int signalNumber;
    int status;
    bool inForm;
};

TEST(FaultTest, TerminationSignalsEndWithTheirStatusAndHandTheTerminalBack)
{
    const SignalCase cases[] = {
        {SIGTERM, 143, false}, {SIGHUP, 129, false}, {SIGQUIT, 131, false},
        {SIGTERM, 143, true},  {SIGHUP, 129, true},  {SIGQUIT, 131, true},
    };
    for (const SignalCase& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signalNumber)) + (c.inForm ? " in the form" : " in the menu"));
        TerminalHarness terminal;
        if (c.inForm) {
            ReachForm(terminal);
            terminal.Send("ab");
            ASSERT_TRUE(terminal.WaitForText(24, 4, "ab"));
        } else {
            ReachMenu(terminal);
        }
        terminal.Signal(c.signalNumber);
        EXPECT_EQ(terminal.WaitExit(), std::optional<int>(c.status)) << "killed by " << terminal.KilledBy();
        ExpectTerminalHandedBack(terminal);
        EXPECT_TRUE(terminal.Files().empty()) << "a file was written";
    }
}

TEST(FaultTest, ClosedPipeOnStandardOutputEndsWithARuntimeError)
{
    // The reader of the pipe is gone before the intro writes its picture.
    TerminalOptions options;
    options.program = "/bin/bash";
    options.arguments = {"-c", "set -o pipefail; { sleep 0.5; exec \"$0\"; } | true", WURPGEN_PATH};
    TerminalHarness terminal(options);
    const std::optional<int> status = terminal.WaitExit(20s);
    ASSERT_TRUE(status.has_value()) << "hung or killed by " << terminal.KilledBy();
    EXPECT_NE(*status, 128 + SIGPIPE) << "died of SIGPIPE instead of reporting the failed write";
    // A device that failed during the write.
    EXPECT_GE(*status, 150);
    EXPECT_LE(*status, 162);
    ExpectTerminalHandedBack(terminal);
    EXPECT_TRUE(terminal.Files().empty());
}

struct FileFaultCase {
    const char* what;
    void (*prepare)(const std::filesystem::path& name);
    int status;
    const char* report;
};

TEST(FaultTest, FileWriterFailuresEndWithTheRuntimeErrorReport)
{
    const FileFaultCase cases[] = {
        {"disk full", [](const std::filesystem::path& name) { std::filesystem::create_symlink("/dev/full", name); },
         101, "Runtime error 101 at 0003:"},
        {"directory", [](const std::filesystem::path& name) { std::filesystem::create_directory(name); }, 5,
         "Runtime error 005 at 0003:"},
    };
    for (const FileFaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        TerminalHarness terminal;
        c.prepare(terminal.Directory() / "AB-WURP.APP");
        ReachForm(terminal);
        terminal.Send("ab");
        ASSERT_TRUE(terminal.WaitForText(24, 4, "ab"));
        terminal.Send(xterm::F1);
        EXPECT_EQ(terminal.WaitExit(15s), std::optional<int>(c.status)) << "killed by " << terminal.KilledBy();
        EXPECT_TRUE(ScreenShows(terminal, c.report)) << "no runtime-error report on the screen";
        ExpectTerminalHandedBack(terminal);
    }
}

TEST(FaultTest, ResizeStormKeepsTheFormAndEveryKey)
{
    TerminalHarness terminal;
    ReachForm(terminal);
    terminal.Settle(200ms);
    std::vector<std::string> before;
    for (int row = 1; row <= 25; ++row)
        before.push_back(terminal.TextAt(1, row, 80));
    const std::pair<int, int> sizes[] = {{100, 30}, {60, 20}, {80, 25}, {79, 25}, {80, 24},
                                         {132, 50}, {40, 10}, {81, 26}, {20, 5},  {200, 60}};
    const std::string handle = "stormy";
    std::size_t typed = 0;
    for (int i = 0; i < 200; ++i) {
        const auto [columns, rows] = sizes[static_cast<std::size_t>(i) % std::size(sizes)];
        terminal.Resize(columns, rows);
        if (i % 30 == 0 && typed < handle.size())
            terminal.Send(handle.substr(typed++, 1));
        terminal.Settle(2ms);
    }
    terminal.Send(handle.substr(typed));
    terminal.Resize(100, 30);

    // Wait for the last repaint as a whole; the checks below then say what differs.
    const auto formAsBefore = [&] {
        for (int row = 1; row <= 25; ++row) {
            std::string expected = before[static_cast<std::size_t>(row - 1)];
            if (row == 4)
                expected.replace(23, handle.size(), handle);
            if (terminal.TextAt(1, row, 80) != expected)
                return false;
        }
        return terminal.Blank(81, 1, 100, 30) && terminal.Blank(1, 26, 100, 30) &&
               terminal.Cursor() == TerminalPosition{24 + static_cast<int>(handle.size()), 4};
    };
    terminal.WaitFor(formAsBefore, 10s);
    ASSERT_TRUE(terminal.WaitForText(24, 4, handle)) << terminal.RowText(4);
    // The form as it was, with the handle typed in.
    for (int row = 1; row <= 25; ++row) {
        if (row != 4) {
            EXPECT_EQ(terminal.TextAt(1, row, 80), before[static_cast<std::size_t>(row - 1)]) << "row " << row;
        }
    }
    EXPECT_EQ(terminal.TextAt(1, 4, 80), std::string(before[3]).replace(23, handle.size(), handle));
    EXPECT_TRUE(terminal.Blank(81, 1, 100, 30) && terminal.Blank(1, 26, 100, 30)) << "stale cells beyond the screen";
    EXPECT_EQ(terminal.Cursor(), (TerminalPosition{24 + static_cast<int>(handle.size()), 4}));
    EXPECT_NE(terminal.Background(24, 4), terminal.Background(24, 5)) << "the field's highlight is gone";

    terminal.Send(xterm::F1);
    EXPECT_EQ(terminal.WaitExit(15s), std::optional<int>(0));
    std::vector<std::string> answers(16);
    answers[0] = handle;
    EXPECT_EQ(terminal.FileBytes("ST-WURP.APP"), std::optional<std::string>(ArtistFile(answers)));
    ExpectTerminalHandedBack(terminal);
}

TEST(FaultTest, PasteOfAThousandCharactersLandsInOrder)
{
    // First every field is typed full, each handing over to the next; then
    // pairs of Backspace and a character rewrite the last character of one
    // field after another, round and round the form.
    std::vector<std::string> answers(16);
    std::string paste;
    const std::string alphabet = "Pa5t3 HPQ8+2hpq.,;!ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz";
    std::size_t next = 0;
    for (int field = 0; field < 16; ++field) {
        for (int i = 0; i < Fields[field].maxLength; ++i) {
            const char c = alphabet[next++ % alphabet.size()];
            answers[static_cast<std::size_t>(field)] += c;
            paste += c;
        }
    }
    const std::string tail = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    int field = 0;
    int lastRewritten = 0;
    for (std::size_t pair = 0; paste.size() < 1000; ++pair) {
        const char c = tail[pair % tail.size()];
        answers[static_cast<std::size_t>(field)].back() = c;
        lastRewritten = field;
        field = (field + 1) % 16;
        paste += xterm::Backspace;
        paste += c;
    }
    ASSERT_EQ(paste.size(), 1000u);
    const FieldPlace& last = Fields[lastRewritten];
    const FieldPlace& current = Fields[field];

    TerminalHarness terminal;
    ReachForm(terminal);
    terminal.Send(paste);
    // Both hold only once the last character has landed.
    ASSERT_TRUE(terminal.WaitFor(
        [&] {
            return terminal.TextAt(last.column, last.row, last.maxLength) == answers[static_cast<std::size_t>(lastRewritten)] &&
                   terminal.Cursor() == TerminalPosition{current.column + current.maxLength, current.row};
        },
        20s))
        << terminal.RowText(last.row);
    // The field now being edited is full: one Backspace makes room, F1 saves.
    answers[static_cast<std::size_t>(field)].pop_back();
    terminal.Send(xterm::Backspace);
    ASSERT_TRUE(terminal.WaitFor(
        [&] { return terminal.Cursor() == TerminalPosition{current.column + current.maxLength - 1, current.row}; }, 5s));
    terminal.Send(xterm::F1);
    EXPECT_EQ(terminal.WaitExit(15s), std::optional<int>(0));
    EXPECT_EQ(terminal.FileBytes("PA-WURP.APP"), std::optional<std::string>(ArtistFile(answers)));
    ExpectTerminalHandedBack(terminal);
}

// Random bytes in chunks of random length for a while; false if the program
// ended meanwhile.
bool SendRandomBytes(TerminalHarness& terminal, std::mt19937& random, const std::vector<char>& allowed,
                     std::chrono::milliseconds duration, std::size_t& sent)
{
    std::uniform_int_distribution<std::size_t> pick(0, allowed.size() - 1);
    std::uniform_int_distribution<int> length(1, 48);
    const auto until = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < until) {
        std::string chunk(static_cast<std::size_t>(length(random)), ' ');
        for (char& c : chunk)
            c = allowed[pick(random)];
        terminal.Send(chunk);
        sent += chunk.size();
        terminal.Settle(5ms);
        if (!terminal.Running())
            return false;
    }
    return true;
}

TEST(FaultTest, RandomTerminalBytesInMenuAndFormEndCleanlyWithEsc)
{
    // No Esc (so no F1 and no Page Down), no Ctrl-C and no Q: nothing in
    // the stream may end the program or save. In the menu no line end
    // either, so that the menu takes its share before Enter starts the form.
    std::vector<char> inForm;
    for (int byte = 0; byte < 256; ++byte) {
        if (byte != 0x1B && byte != 0x03 && byte != 'q' && byte != 'Q')
            inForm.push_back(static_cast<char>(byte));
    }
    std::vector<char> inMenu;
    for (char c : inForm) {
        if (c != '\r' && c != '\n')
            inMenu.push_back(c);
    }
    std::mt19937 random(20240517);
    std::size_t sent = 0;

    TerminalHarness terminal;
    ReachMenu(terminal);
    ASSERT_TRUE(SendRandomBytes(terminal, random, inMenu, 1500ms, sent))
        << "ended in the menu after " << sent << " bytes, status " << terminal.WaitExit(1s).value_or(-1)
        << ", signal " << terminal.KilledBy();
    terminal.Settle(200ms);
    terminal.Send(xterm::Enter);
    ASSERT_TRUE(terminal.WaitForText(2, 4, HandleLabel, 10s)) << "Enter did not start the form";
    ASSERT_TRUE(SendRandomBytes(terminal, random, inForm, 2500ms, sent))
        << "ended in the form after " << sent << " bytes, status " << terminal.WaitExit(1s).value_or(-1)
        << ", signal " << terminal.KilledBy();
    terminal.Settle(200ms);
    terminal.Send(xterm::Esc);
    EXPECT_EQ(terminal.WaitExit(10s), std::optional<int>(0)) << "after " << sent << " bytes, killed by "
                                                             << terminal.KilledBy();
    EXPECT_TRUE(ScreenShows(terminal, "Thanks for aborting the program."));
    ExpectTerminalHandedBack(terminal);
    EXPECT_TRUE(terminal.Files().empty());
}

} // namespace
} // namespace wurp::testing
