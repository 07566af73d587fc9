/*
 * Holds the fixed layout and wording of the form as constant tables and answers lookups into them.
 * Fields 1 to 11 carry their labels in the field table; for 12 to 16 that table gives just place
 * and length, and the words come from the table of the chosen kind. The two label functions hide
 * this split: a caller passes a field number and a kind and gets the text for the screen or for
 * the file. The tables live as long as the program, so the references, pointers and views handed
 * out never dangle.
 */
#include "form/ApplicationTables.h"

namespace wurp {

namespace {

// As wide as the worded labels, so the colons stay in one column where a kind leaves a row without
// words.
constexpr std::string_view BlankScreenLabel = "                    :";
constexpr std::string_view BlankFileLabel = "             : ";

// Indexed from 1; slot 0 is unused.
constexpr std::array<FieldSpec, FieldCount + 1> FieldSpecs{{
    {},
    {"Handle [Alias]      :", {}, 2, 4, 4, 24, 16, "Handle       : "},
    {"Real Name           :", {}, 2, 5, 5, 24, 16, "Real Name    : "},
    {"Age                 :", {}, 2, 6, 6, 24, 2, "Age          : "},
    {"City                :", {}, 2, 7, 7, 24, 16, "City         : "},
    {"State               :", {}, 2, 8, 8, 24, 2, "State        : "},
    {"Voice Line          :", {}, 2, 9, 9, 24, 16, "Voice Line   : "},
    {"Mothers Maiden Name :", {}, 42, 4, 4, 64, 12, "Mothers MN   : "},
    {"Fathers Maiden Name :", {}, 42, 5, 5, 64, 12, "Fathers MN   : "},
    {"Sisters Name", " [If under 12]      :", 42, 6, 7, 64, 12, "Sisters Name : "},
    {"Name & Number of 2  :", {}, 2, 12, 12, 24, 30, "2 boards     : "},
    {" boards you call    :", {}, 2, 13, 13, 24, 30, " you call    : "},
    {{}, {}, 2, 16, 16, 24, 16, {}},
    {{}, {}, 2, 17, 17, 24, 16, {}},
    {{}, {}, 2, 18, 18, 24, 16, {}},
    {{}, {}, 2, 19, 19, 24, 16, {}},
    {{}, {}, 2, 20, 20, 24, 16, {}},
}};

// Indexed from 1; slot 0 is unused.
constexpr std::array<KindSpec, KindCount + 1> KindSpecs{{
    {},
    {"   Apply for Artist",
     {"Years into art      :", "Favorite Forms of   :", " Art                :", "Groups Affiliated   :",
      BlankScreenLabel},
     {"Years        : ", "Favorite     : ", " forms of Art: ", "Groups       : ", " Affiliated  : "}},
    {"  Apply for Couriers",
     {"Area Codes you call :", "Modem Speed         :", "Years on the scene  :", "Groups Affiliated   :",
      BlankScreenLabel},
     {"Area Codes   : ", "Modem Speed  : ", "Years        : ", "Groups       : ", " Affiliated  : "}},
    {"   Apply for Coders",
     {"Languages you know  :", "Languages you speak :", " fluently in        :", "Groups Affiliated   :",
      BlankScreenLabel},
     {"Laguages     : ", "Fluently     : ", " spoken lang.: ", "Groups       : ", " Affiliated  : "}},
    {" Apply for Distro Site",
     {"Board Name          :", "Board Number        :", "Stats               :", BlankScreenLabel,
      BlankScreenLabel},
     {"Board Name   : ", "Board Number : ", "Stats        : ", BlankFileLabel, BlankFileLabel}},
    {" Apply for Other Member",
     {"What the wurp ya    :", " gonna do?          :", BlankScreenLabel, BlankScreenLabel, BlankScreenLabel},
     {"What the     : ", " WURP ya     : ", " gonna do?   : ", BlankFileLabel, BlankFileLabel}},
}};

} // namespace

const FieldSpec& FieldSpecOf(int field)
{
    // The checked access throws std::out_of_range for a field above 16 or below 0, which the cast
    // turns into a huge index. Field 0 yields the empty slot.
    return FieldSpecs.at(static_cast<std::size_t>(field));
}

const KindSpec* KindSpecOf(ApplicationKind kind)
{
    // The test must come before the unchecked index below; it also keeps kind 0 from returning the
    // empty slot as if it were a real kind.
    if (kind < 1 || kind > KindCount)
        return nullptr;
    return &KindSpecs[static_cast<std::size_t>(kind)];
}

std::string_view ScreenLabelOf(int field, ApplicationKind kind)
{
    if (field <= CommonFieldCount)
        return FieldSpecOf(field).label;
    // Fields 12 to 16 map to indexes 0 to 4: field 14 of kind 2 gives 14 - 11 - 1 = 2, "Years on
    // the scene  :".
    const KindSpec* kindSpec = KindSpecOf(kind);
    return kindSpec != nullptr ? kindSpec->screenLabels.at(static_cast<std::size_t>(field - CommonFieldCount - 1))
                           : std::string_view{};
}

std::string_view FileLabelOf(int field, ApplicationKind kind)
{
    if (field <= CommonFieldCount)
        return FieldSpecOf(field).fileLabel;
    // Same mapping as for the screen. With a valid kind a field above 16 throws; with an invalid
    // kind the result is empty whatever the field.
    const KindSpec* kindSpec = KindSpecOf(kind);
    return kindSpec != nullptr ? kindSpec->fileLabels.at(static_cast<std::size_t>(field - CommonFieldCount - 1))
                           : std::string_view{};
}

} // namespace wurp
