/*
 * Checks the lookup tables behind the form: which kinds have a spec, how wide the labels are and
 * where the one two-line label puts its input. The tests call the lookups directly, with no
 * console or backend, so a failure points at table data rather than at drawing.
 */
#include <gtest/gtest.h>

#include "form/ApplicationTables.h"

namespace wurp::testing {
namespace {

TEST(ApplicationTables, OnlyTheFiveKindsHaveASpec)
{
    // Kinds next to the valid range and the ends of the 16-bit range must give a null pointer.
    for (const ApplicationKind kind : {0, 6, -1, 32767, -32768})
        EXPECT_EQ(KindSpecOf(static_cast<ApplicationKind>(kind)), nullptr) << kind;
    for (ApplicationKind kind = 1; kind <= KindCount; ++kind)
        EXPECT_NE(KindSpecOf(kind), nullptr) << kind;
    EXPECT_EQ(ScreenLabelOf(12, 0), "");
    EXPECT_EQ(FileLabelOf(16, 6), "");
    EXPECT_EQ(ScreenLabelOf(1, 0), "Handle [Alias]      :") << "the common labels need no kind";
}

// Labels are padded so that answers line up: 21 characters ending in a colon
// on the screen, 15 ending in a colon and a space in the file.
TEST(ApplicationTables, EveryLabelHasItsFixedWidth)
{
    for (ApplicationKind kind = 1; kind <= KindCount; ++kind) {
        for (int field = 1; field <= FieldCount; ++field) {
            const std::string_view file = FileLabelOf(field, kind);
            EXPECT_EQ(file.size(), 15u) << kind << ':' << field;
            EXPECT_TRUE(file.ends_with(": ")) << kind << ':' << field;
            // Field 9 has its colon on a second line; its first line is 12 characters long and
            // would fail the width check.
            if (field == 9)
                continue;
            const std::string_view screen = ScreenLabelOf(field, kind);
            EXPECT_EQ(screen.size(), 21u) << kind << ':' << field;
            EXPECT_TRUE(screen.ends_with(':')) << kind << ':' << field;
        }
        const std::string_view caption = KindSpecOf(kind)->menuCaption;
        EXPECT_GE(caption.size(), 19u) << kind;
        EXPECT_LE(caption.size(), 23u) << kind;
    }
}

TEST(ApplicationTables, TheSistersFieldAsksOverTwoLines)
{
    const FieldSpec& sisters = FieldSpecOf(9);
    EXPECT_EQ(sisters.label, "Sisters Name");
    EXPECT_EQ(sisters.secondLabelLine, " [If under 12]      :");
    EXPECT_EQ(sisters.labelRow, 6);
    EXPECT_EQ(sisters.inputRow, 7);
    // From label column 42, 21 characters and one space lead to input column 64.
    EXPECT_EQ(sisters.labelColumn + static_cast<int>(sisters.secondLabelLine.size()) + 1, sisters.inputColumn);
}

} // namespace
} // namespace wurp::testing
