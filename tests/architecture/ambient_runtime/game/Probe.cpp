// A game file that asks for the ambient runtime: the check must refuse it.
#include "runtime/display/Runtime.h"

void probe() {
  if (auto* r = rt::Runtime::current()) r->quit();
}
