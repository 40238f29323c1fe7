#include <gtest/gtest.h>

#include <new>
#include <string>

#include "layer/msgboxrecorder.h"
#include "libsys/csysnew.h"
#include "libsys/csysostream.h"
#include "msgtestsupport.h"

namespace {

constexpr std::size_t Failing = 1000;

// The error sink as start-up installs it, the handler installed and allocations of
// Failing bytes failing.
class AllocationFailureTest : public ::testing::Test {
 protected:
  AllocationFailureTest() {
    previous = std::set_new_handler(allocationFailureHandler);
    failAllocationsOfSizeForTest(Failing);
  }
  ~AllocationFailureTest() override {
    failAllocationsOfSizeForTest(0);
    std::set_new_handler(previous);
  }

  MessageBoxRecorder boxes;
  CBuf errorSink;
  StreamTargets targets{&errorSink, &errorSink, nullptr};
  std::new_handler previous = nullptr;
};

TEST_F(AllocationFailureTest, OneBoxThenBadAlloc) {
  EXPECT_THROW(static_cast<void>(::operator new(Failing)), std::bad_alloc);
  ASSERT_EQ(boxes.records().size(), 1u);
  EXPECT_EQ(boxes.records()[0].text, " Allocation failed with 1000 Bytes!\n");
  EXPECT_EQ(boxes.records()[0].caption, "Zentik");
  EXPECT_EQ(boxes.records()[0].type, 0x2010u);

  EXPECT_EQ(new (std::nothrow) char[Failing], nullptr);
  EXPECT_THROW(static_cast<void>(::operator new (Failing, std::align_val_t{64})), std::bad_alloc);
  EXPECT_EQ(boxes.records().size(), 3u) << "every form reports once";

  char* fine = new char[Failing + 1];  // other sizes are not affected
  delete[] fine;
  EXPECT_EQ(boxes.records().size(), 3u);
}

// A sink whose showing needs exactly the memory that cannot be had.
class GreedySink : public CBuf {
 public:
  void writeLine(const String& line) override {
    try {
      static_cast<void>(::operator new(Failing));
    } catch (const std::bad_alloc&) {
      ++nestedFailures;
    }
    CBuf::writeLine(line);
  }
  int nestedFailures = 0;
};

TEST_F(AllocationFailureTest, FailureWhileReportingShowsNothingMore) {
  GreedySink greedy;
  errStream.setTarget(&greedy);
  EXPECT_THROW(static_cast<void>(::operator new(Failing)), std::bad_alloc);
  EXPECT_EQ(greedy.nestedFailures, 1);
  ASSERT_EQ(boxes.records().size(), 1u);
  EXPECT_EQ(boxes.records()[0].text, " Allocation failed with 1000 Bytes!\n");
}

TEST(AllocationFailureHandlerTest, WithoutHandlerTheAllocationFailsAtOnce) {
  MessageBoxRecorder boxes;
  const std::new_handler previous = std::set_new_handler(nullptr);
  failAllocationsOfSizeForTest(Failing);
  EXPECT_THROW(static_cast<void>(::operator new[](Failing)), std::bad_alloc);
  failAllocationsOfSizeForTest(0);
  std::set_new_handler(previous);
  EXPECT_TRUE(boxes.records().empty());
}

TEST(AllocationFailureHandlerTest, SizeIsWrittenAsSigned32Bit) {
  CaptureStream errors;
  StreamTargets targets(&errors, nullptr, nullptr);
  EXPECT_EQ(allocationFailed(3000000000u), 0);
  EXPECT_EQ(errors.text, " Allocation failed with -1294967296 Bytes!\n");
}

}  // namespace
