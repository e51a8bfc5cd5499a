#include "runtime/values/text.h"
