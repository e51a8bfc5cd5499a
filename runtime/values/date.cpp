#include "runtime/values/date.h"
