#pragma once

#include "console/ConsoleBackend.h"

namespace wurp {

// The runtime-error code the PC's DOS would have given for a failed file or
// device operation.
IoError IoErrorFromErrno(int error);

} // namespace wurp
