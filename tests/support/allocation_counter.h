#pragma once
// Counts every operator new of the test program that links tests/support/allocation_counter.cpp,
// so a test can show that a sample path allocates nothing: read the count before and after.
namespace melvora::test {

long AllocationCount();

}  // namespace melvora::test
