#include "units/steps/Step.h"
