#include "layer/forcedfailures.h"

ForcedFailures& forcedFailures() {
  static ForcedFailures failures;
  return failures;
}
