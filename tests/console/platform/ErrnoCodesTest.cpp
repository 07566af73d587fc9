/*
 * Checks IoErrorFromErrno against a table in which several errno values share a code, such as
 * ENOSPC, EDQUOT and EFBIG, which all give 101.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "console/platform/ErrnoCodes.h"

namespace wurp::testing {
namespace {

TEST(ErrnoCodesTest, SystemErrorsBecomeTheCodesTheReportPrints)
{
    const std::pair<int, IoError> cases[] = {
        {ENOSPC, 101}, {EDQUOT, 101}, {EFBIG, 101},
        {EACCES, 5},   {EPERM, 5},    {EISDIR, 5},   {ETXTBSY, 5}, {EEXIST, 5},
        {ENOENT, 3},   {ENOTDIR, 3},
        {EMFILE, 4},   {ENFILE, 4},
        {EROFS, 150},
        {EIO, 162},    {EINVAL, 162}, {ENAMETOOLONG, 162},
    };
    for (const auto& [error, code] : cases) {
        // EXPECT_EQ carries on after a mismatch, so the message names the row.
        EXPECT_EQ(IoErrorFromErrno(error), code) << "errno " << error;
    }
}

} // namespace
} // namespace wurp::testing
