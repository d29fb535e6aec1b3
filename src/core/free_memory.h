#pragma once

namespace potrina {

// Gives the pages of memory freed since back to the system. The C library keeps what a program frees
// for its next allocations, and once a few full-screen pictures have come and gone (a grab, a save,
// an undo step) it would hold tens of megabytes for as long as the program runs. A walk over the
// heap: for a pause in drawing, not for every pointer move.
void GiveBackFreeMemory();

}  // namespace potrina
