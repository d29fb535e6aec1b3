#pragma once

namespace potrina {

// The calling thread, and the threads it starts from now on, yield the processor to the user's: a
// picture being written must not hold up the frames of a stroke drawn meanwhile, on two cores it
// otherwise takes both.
void RunBehindTheUser();

}  // namespace potrina
