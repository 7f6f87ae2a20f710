/*
 * Defines the global DuplicateMode flag, false until some code sets it.
 */
#include "app/duplicatemode.h"

bool DuplicateMode = false;
