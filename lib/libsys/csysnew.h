// The allocation-failure handler.
//
// The program's operator new and operator new[] (all forms) are the base library's: they
// take memory from the C heap and, when it cannot be had, call the installed new-handler
// after noting the size that was asked for. Install allocationFailureHandler with
// std::set_new_handler and a failing allocation shows one error box
// " Allocation failed with <size> Bytes!" and then fails with std::bad_alloc (the nothrow
// forms answer null). It never retries, so an allocation that cannot succeed cannot make
// the program loop. Without a new-handler installed a failing allocation throws
// std::bad_alloc at once, as usual.
#pragma once

#include <cstddef>

// Writes " Allocation failed with <size> Bytes!" (size as a signed 32-bit number) and the
// end of the message to the error stream and answers 0: the allocation is not retried.
// While the message is being written, a further failure writes nothing (the message
// itself needs memory).
int allocationFailed(std::size_t size);

// The new-handler form: reports the allocation that is failing (its size as noted by
// operator new) through allocationFailed, then throws std::bad_alloc.
void allocationFailureHandler();

// Tests only: makes the next allocations of exactly size bytes fail (0: none fail).
void failAllocationsOfSizeForTest(std::size_t size);
