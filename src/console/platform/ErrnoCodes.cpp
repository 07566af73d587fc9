#include "console/platform/ErrnoCodes.h"

#include <cerrno>

namespace wurp {

// A write that stores fewer bytes than asked is also a full disk (101); the
// backend reports that itself, as no errno comes with it.
IoError IoErrorFromErrno(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return IoDiskFull;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
        return IoAccessDenied;
    case ENOENT:
    case ENOTDIR:
        return IoPathNotFound;
    case EMFILE:
    case ENFILE:
        return IoTooManyOpenFiles;
    case EROFS:
        return IoWriteProtected;
    default:
        return IoGeneralFailure;
    }
}

} // namespace wurp
