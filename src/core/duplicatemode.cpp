/*
 * Holds the switch the header declares; it starts false here.
 */
#include "core/duplicatemode.h"

bool DuplicateMode = false;
