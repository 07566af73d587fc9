/*
 * Turns a byte stream into screen cells with a three-state machine. Plain bytes are drawn, ESC and
 * '[' open a sequence, digits and semicolons fill the parameter list, and a final byte makes
 * Perform act on it. State, parameters, colours and saved cursor persist between Feed calls, so a
 * sequence may be split across chunks. Screen and cursor belong to the caller and are changed in
 * place.
 */
#include "console/AnsiInterpreter.h"

#include <algorithm>

namespace wurp {

namespace {

// ANSI colour order (black, red, green, yellow, blue, magenta, cyan, white)
// as PC colour numbers.
constexpr int PcColourOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::uint8_t Esc = 27;

} // namespace

// The background goes into bits 4 to 6 and brightness adds 8 to the foreground. After ESC[1;33;44m
// that is 1 << 4 and 6 + 8, giving 0x1E.
std::uint8_t AnsiInterpreter::Attribute() const
{
    return static_cast<std::uint8_t>((background_ << 4) | (foreground_ + (bright_ ? 8 : 0)));
}

int AnsiInterpreter::Parameter(int index, int fallback) const
{
    // An explicit 0 counts as omitted, so ESC[0C moves one column just like ESC[C.
    if (index >= parameterCount_ || parameters_[index] == 0)
        return fallback;
    return parameters_[index];
}

void AnsiInterpreter::Feed(std::string_view bytes, ScreenBuffer& screen, CursorPosition& cursor)
{
    for (char byte : bytes) {
        const auto b = static_cast<std::uint8_t>(byte);
        switch (state_) {
        case State::Text:
            if (b == Esc) {
                state_ = State::Escape;
                break;
            }
            screen.At(cursor.column, cursor.row) = Cell{b, Attribute()};
            if (++cursor.column > ScreenColumns) {
                cursor.column = 1;
                if (++cursor.row > ScreenRows) {
                    // The cursor stays on the last row and the contents move up instead.
                    cursor.row = ScreenRows;
                    screen.ScrollUp(Cell{' ', Attribute()});
                }
            }
            break;
        case State::Escape:
            if (b == '[') {
                state_ = State::Sequence;
                parameterCount_ = 0;
                parameters_[0] = 0;
                sequenceBroken_ = false;
            } else {
                // Not a control sequence: the escape and the byte after it are dropped.
                state_ = State::Text;
            }
            break;
        case State::Sequence:
            if (b >= '0' && b <= '9') {
                if (parameterCount_ == 0)
                    parameterCount_ = 1;
                int& p = parameters_[parameterCount_ - 1];
                // The cap keeps a long run of digits from overflowing: the largest intermediate
                // value is 9999 * 10 + 9.
                p = std::min(p * 10 + (b - '0'), 9999);
            } else if (b == ';') {
                // A leading semicolon stands for an omitted first parameter: ESC[;5H stores 0 and
                // 5 and so goes to row 1, column 5.
                if (parameterCount_ == 0)
                    parameterCount_ = 1;
                if (parameterCount_ < MaxParameters)
                    parameters_[parameterCount_++] = 0;
                else
                    sequenceBroken_ = true;
            } else if (b >= 0x40 && b <= 0x7E) {
                if (!sequenceBroken_)
                    Perform(static_cast<char>(b), screen, cursor);
                state_ = State::Text;
            } else if (b < 0x20 || b > 0x7E) {
                // A byte that cannot belong to a sequence ends it unperformed and is dropped with it.
                state_ = State::Text;
            } else {
                sequenceBroken_ = true; // intermediates and private markers: not ours
            }
            break;
        }
    }
}

void AnsiInterpreter::Perform(char final, ScreenBuffer& screen, CursorPosition& cursor)
{
    switch (final) {
    case 'H':
        cursor.row = std::clamp(Parameter(0, 1), 1, ScreenRows);
        cursor.column = std::clamp(Parameter(1, 1), 1, ScreenColumns);
        break;
    case 'C':
        cursor.column = std::min(cursor.column + Parameter(0, 1), ScreenColumns);
        break;
    case 'J':
        // Only ESC[2J clears the screen; the other forms of erase are ignored.
        if (parameterCount_ >= 1 && parameters_[0] == 2) {
            screen.Fill(Cell{' ', Attribute()});
            cursor = CursorPosition{1, 1};
        }
        break;
    case 's':
        saved_ = cursor;
        break;
    case 'u':
        cursor = saved_;
        break;
    case 'm':
        SelectColours();
        break;
    default:
        break;
    }
}

void AnsiInterpreter::SelectColours()
{
    if (parameterCount_ == 0) {
        foreground_ = 7;
        background_ = 0;
        bright_ = false;
        return;
    }
    // Parameters apply from left to right, so 1;0;31 ends in plain colour 4 because the 0 takes
    // the brightness back.
    for (int i = 0; i < parameterCount_; ++i) {
        const int p = parameters_[i];
        if (p == 0) {
            foreground_ = 7;
            background_ = 0;
            bright_ = false;
        } else if (p == 1) {
            bright_ = true;
        } else if (p >= 30 && p <= 37) {
            foreground_ = PcColourOfAnsi[p - 30];
        } else if (p >= 40 && p <= 47) {
            background_ = PcColourOfAnsi[p - 40];
        }
    }
}

} // namespace wurp
