#include "tui/fields.h"

uint8_t lastKey = 0;
