#include "platform/core/error.h"
