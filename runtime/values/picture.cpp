#include "runtime/values/picture.h"
