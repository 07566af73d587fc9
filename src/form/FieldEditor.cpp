/*
 * Runs the keyboard loop for one answer of the form. An object that lives for a single call refers
 * to the caller's answer, field number and done flag, so results land directly in the caller's
 * variables. An answer that already fills its field starts in a loop that accepts just leaving and
 * Backspace; once there is room, the typing loop takes over. Leaving by a key or by filling the
 * field restores light grey on black first.
 */
#include "form/FieldEditor.h"

#include <string_view>

#include "app/Shell.h"
#include "console/CodeLocation.h"
#include "console/Console.h"
#include "console/Keystroke.h"

namespace wurp {

namespace {

constexpr std::uint16_t FormSegment = 0x0002;

constexpr std::string_view Digits = "0123456789ABCDEF";

// The scan codes of F1, Up and Down, which `ReadKey` also delivers as the
// second step of an extended key.
constexpr std::uint8_t F1Code = 0x3B;
constexpr std::uint8_t UpCode = 0x48;
constexpr std::uint8_t DownCode = 0x50;
// The separate cursor block reports this character with its scan code.
constexpr std::uint8_t CursorBlockCharacter = 224;

// The state of one call of the editor.
class FieldEdit {
public:
    FieldEdit(Console& console, std::int16_t maxLength, std::int16_t& fieldNumber, std::int16_t fieldCount,
              std::string& answer, bool& done)
        : console_(console), maxLength_(maxLength), fieldNumber_(fieldNumber), fieldCount_(fieldCount),
          answer_(answer), done_(done), length_(static_cast<std::int16_t>(answer.size()))
    {
    }

    void Run()
    {
        // Foreground 15 on background 1 is attribute 0x1F, the same that RunForm paints over the
        // field, so typed and erased cells keep the highlight.
        console_.SetTextColor(15);
        console_.SetTextBackground(1);
        // False means that the field has been left and the results are set, so typing must not
        // start.
        if (length_ >= maxLength_ && !EditFullField())
            return;
        TypeIntoField();
    }

private:
    // A field that holds its maximum; only leaving and Backspace act here.
    // Returns true when Backspace has made room for typing.
    bool EditFullField()
    {
        // Remembers the 0 that precedes an extended key. Without it the character ';', which is
        // also 0x3B, would count as F1 and end the form.
        bool extended = false;
        for (;;) {
            const std::uint8_t key = console_.ReadKey();
            if (key == 0) {
                extended = true;
                continue;
            }
            if (extended && key == F1Code) {
                Save();
                return false;
            }
            extended = false;
            switch (key) {
            case EscKey:
                // Does not return, so Esc never runs on into the Enter case.
                Abort();
            case EnterKey:
            case DownCode:
                NextField();
                RestoreColours();
                return false;
            case UpCode:
                PreviousField();
                RestoreColours();
                return false;
            case BackspaceKey:
                Erase();
                return true;
            default:
                break;
            }
        }
    }

    void TypeIntoField()
    {
        while (length_ < maxLength_) {
            const Keystroke key = console_.ReadKeystroke();
            // The scan code is compared as four-digit text: 0x3B becomes "003B".
            const std::string scanText = HexWord(key.scanCode);
            if (key.character == EscKey)
                Abort();
            if (scanText == "003B") {
                Save();
                return;
            }
            if (key.character == EnterKey || scanText == "0050") {
                NextField();
                break;
            }
            if (scanText == "0048") {
                PreviousField();
                break;
            }
            if (key.character == BackspaceKey) {
                if (length_ > 0)
                    Erase();
            } else if (IsCharacter(key)) {
                Echo(static_cast<char>(key.character), 0x0120);
                answer_.push_back(static_cast<char>(key.character));
                ++length_;
            } else {
                // Not echoed, but a break must still end the program now.
                console_.CheckBreak();
            }
        }
        // Enter, Down and Up leave the loop with the length still below the maximum, so this step
        // is taken just when the last character filled the field. Typing both digits of a
        // two-character age therefore moves on without Enter, and no key advances twice.
        if (length_ >= maxLength_)
            NextField();
        RestoreColours();
    }

    // Whether a keystroke produces a character to append: not an extended
    // key and not a control character.
    static bool IsCharacter(Keystroke key)
    {
        // Character 224 is dropped as a cursor key's marker when a scan code comes with it; with
        // scan code 0 it is text like any other from 32 up.
        if (key.character == 0 || (key.character == CursorBlockCharacter && key.scanCode != 0))
            return false;
        return key.character >= 32;
    }

    void Echo(char character, std::uint16_t offset)
    {
        console_.WriteText(character);
        console_.CheckIo({FormSegment, offset});
    }

    // Needs a non-empty answer, since pop_back on an empty string is undefined; the typing loop
    // tests the length first. Stepping back, writing a blank and stepping back again clears the
    // cell and leaves the cursor on it.
    void Erase()
    {
        Echo('\b', 0x0145);
        Echo(' ', 0x0151);
        Echo('\b', 0x015D);
        answer_.pop_back();
        --length_;
    }

    void NextField()
    {
        // Wraps at the end: after field 16 of 16 comes field 1.
        fieldNumber_ = fieldNumber_ == fieldCount_ ? std::int16_t{1} : static_cast<std::int16_t>(fieldNumber_ + 1);
    }

    void PreviousField()
    {
        // Wraps the other way: before field 1 comes the last field.
        fieldNumber_ = fieldNumber_ == 1 ? fieldCount_ : static_cast<std::int16_t>(fieldNumber_ - 1);
    }

    void Save()
    {
        RestoreColours();
        done_ = true;
    }

    [[noreturn]] void Abort()
    {
        RestoreColours();
        AbortProgram(console_);
    }

    void RestoreColours()
    {
        console_.SetTextColor(7);
        console_.SetTextBackground(0);
    }

    Console& console_;
    const std::int16_t maxLength_;
    std::int16_t& fieldNumber_;
    const std::int16_t fieldCount_;
    std::string& answer_;
    bool& done_;
    // Must stay equal to the size of the answer, so it changes together with each push_back and
    // pop_back.
    std::int16_t length_;
};

} // namespace

void EditField(Console& console, const std::int16_t& maxLength, std::int16_t& fieldNumber,
               const std::int16_t& fieldCount, std::string& answer, bool& done)
{
    FieldEdit(console, maxLength, fieldNumber, fieldCount, answer, done).Run();
}

std::string HexByte(std::uint8_t value)
{
    // The high four bits pick the first digit and the low four the second: 0x3B gives 3 and 11, so
    // "3B".
    return {Digits[value >> 4], Digits[value & 0x0F]};
}

std::string HexWord(std::uint16_t value)
{
    return HexByte(static_cast<std::uint8_t>(value >> 8)) + HexByte(static_cast<std::uint8_t>(value & 0xFF));
}

} // namespace wurp
