#pragma once

#include <string>
#include <string_view>

#include "form/ApplicationTables.h"

namespace wurp {

class Console;

// Shows the saving screen and writes the application to its file in the
// current directory. An empty handle is refused and ends the program with
// status 0; a failed file operation ends it with the runtime-error report.
void SaveApplication(Console& console, AnswerSheet sheet, ApplicationKind kind);

// The file name made from the first two characters of the handle, e.g.
// AB-WURP.APP or A-WURP.APP, in code page 437.
std::string MakeApplicationFileName(std::string_view handle);

} // namespace wurp
