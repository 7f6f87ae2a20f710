/*
 * Holds one process-wide flag, false until setEnabled turns it on.
 */
#include "scriptedui.h"

namespace {
bool scripted = false;
}

bool ScriptedUi::enabled()
{
    return scripted;
}

void ScriptedUi::setEnabled(bool on)
{
    scripted = on;
}
