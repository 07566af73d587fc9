/*
 * Compares two screens cell by cell, row by row from the top left, and records a difference as a
 * non-fatal failure, so the calling test carries on.
 */
#include "support/ScreenAssertions.h"

#include <gtest/gtest.h>

#include "support/TestBackend.h"

namespace wurp::testing {

void ExpectSameScreen(const ScreenBuffer& actual, const ScreenBuffer& expected)
{
    for (int row = 1; row <= ScreenRows; ++row) {
        for (int column = 1; column <= ScreenColumns; ++column) {
            const Cell a = actual.At(column, row);
            const Cell e = expected.At(column, row);
            if (a == e)
                continue;
            ADD_FAILURE() << "cell " << column << ',' << row << ": got " << int{a.character} << '/'
                          << int{a.attribute} << ", expected " << int{e.character} << '/' << int{e.attribute}
                          << "\n row reads: " << RowText(actual, row);
            // One shifted row could otherwise add a failure for nearly every cell in it.
            return;
        }
    }
}

} // namespace wurp::testing
