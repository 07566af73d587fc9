#pragma once

#include <array>
#include <string>
#include <string_view>

// The sample courier application, from the handle bytewitch, for tests at
// every level.
namespace wurp::testing::courier {

inline constexpr std::array<std::string_view, 16> Answers{
    "bytewitch", "Sam Sample", "17", "Anytown", "ZZ", "555-0100", "Example", "Sample",
    "", "Byte Barn 555-0142", "Modem Hut 555-0177", "555", "14.4k", "3", "none", "",
};

// The answers as typed into the form, from field 1 on: Enter after each but
// the two-character ones, whose fields move on by themselves once full. F1,
// which saves, is left to the caller.
inline constexpr std::string_view Keys = "bytewitch\rSam Sample\r17Anytown\rZZ555-0100\rExample\rSample\r\r"
                                         "Byte Barn 555-0142\rModem Hut 555-0177\r555\r14.4k\r3\rnone";

inline constexpr std::string_view FileName = "BY-WURP.APP";

// What the file holds, 404 bytes.
inline const std::string File = "\xC4\xC4\xC4\xC4\xC4 WURP Application \xC4\xC4\xC4\xC4\xC4\r\n"
                                "\r\n"
                                "Handle       : bytewitch\r\n"
                                "Real Name    : Sam Sample\r\n"
                                "Age          : 17\r\n"
                                "City         : Anytown\r\n"
                                "State        : ZZ\r\n"
                                "Voice Line   : 555-0100\r\n"
                                "Mothers MN   : Example\r\n"
                                "Fathers MN   : Sample\r\n"
                                "Sisters Name : \r\n"
                                "2 boards     : Byte Barn 555-0142\r\n"
                                " you call    : Modem Hut 555-0177\r\n"
                                "Area Codes   : 555\r\n"
                                "Modem Speed  : 14.4k\r\n"
                                "Years        : 3\r\n"
                                "Groups       : none\r\n"
                                " Affiliated  : \r\n";

} // namespace wurp::testing::courier
