#pragma once

namespace wurp {

class Console;

// The menu on which the applicant chooses the kind of application. Returns
// once the chosen form has been filled in and saved; Esc or Q end the
// program instead.
void RunKindMenu(Console& console);

} // namespace wurp
