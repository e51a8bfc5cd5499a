#include "runtime/values/decimal.h"
