#include "appfile/ApplicationFile.h"

#include <cstdint>

#include "app/Shell.h"
#include "console/CodeLocation.h"
#include "console/Console.h"
#include "console/UpperCase.h"

namespace wurp {

namespace {

constexpr std::uint16_t AppFileSegment = 0x0003;

// A line's text, label and answer together, holds at most this many bytes.
constexpr std::size_t MaxLineLength = 255;

constexpr std::string_view TitleLine =
    "\xC4\xC4\xC4\xC4\xC4 WURP Application \xC4\xC4\xC4\xC4\xC4";

// A character of the handle as it goes into the name: upper-cased, and a dash
// where it would name a drive or a directory or is a control character.
char NameCharacter(char character)
{
    const auto code = static_cast<std::uint8_t>(character);
    if (code < 32 || character == ':' || character == '\\' || character == '/')
        return '-';
    return UpperCase(character);
}

void WriteFileLine(Console& console, TextFile& file, std::string_view label, std::string_view answer,
                   std::uint16_t offset)
{
    std::string line;
    line.reserve(label.size() + answer.size() + 2);
    line.append(label).append(answer);
    if (line.size() > MaxLineLength)
        line.resize(MaxLineLength);
    line.append("\r\n");
    file.Write(line);
    console.CheckIo({AppFileSegment, offset});
}

} // namespace

std::string MakeApplicationFileName(std::string_view handle)
{
    std::string name;
    name.push_back(handle.empty() ? '-' : NameCharacter(handle[0]));
    // A missing or blank second character leaves the one dash of the suffix.
    if (handle.size() >= 2 && handle[1] != ' ')
        name.push_back(NameCharacter(handle[1]));
    name.append("-WURP.APP");
    return name;
}

void SaveApplication(Console& console, AnswerSheet sheet, ApplicationKind kind)
{
    console.ClearScreen();
    ShowBanner(console);
    console.WriteLine();
    console.CheckIo({AppFileSegment, 0x0012});
    console.SetTextColor(9);
    console.WriteLine("Saving Application..");
    console.CheckIo({AppFileSegment, 0x0034});
    console.Delay(1000);

    const std::string& handle = sheet.Answer(1);
    if (handle.empty()) {
        console.SetTextColor(7);
        console.WriteLine("Don't want to put a name eh?  Well try again later.");
        console.CheckIo({AppFileSegment, 0x005E});
        console.WriteLine();
        console.CheckIo({AppFileSegment, 0x0077});
        ExitProgram(0);
    }

    TextFile file(console);
    file.Rewrite(MakeApplicationFileName(handle));
    console.CheckIo({AppFileSegment, 0x00A3});
    WriteFileLine(console, file, TitleLine, {}, 0x00C5);
    WriteFileLine(console, file, {}, {}, 0x00DE);
    for (int field = 1; field <= CommonFieldCount; ++field)
        WriteFileLine(console, file, FileLabelOf(field, kind), sheet.Answer(field), 0x0117);
    if (KindSpecOf(kind) != nullptr) {
        for (int field = CommonFieldCount + 1; field <= FieldCount; ++field)
            WriteFileLine(console, file, FileLabelOf(field, kind), sheet.Answer(field), 0x015C);
    }
    file.Close();
    console.CheckIo({AppFileSegment, 0x0188});
}

} // namespace wurp
