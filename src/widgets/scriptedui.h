#pragma once
// The switch between real modal dialogs and scripted answers. With scripting
// on, message boxes and the other modal dialogs show nothing: they take their
// answers from queues that tests fill and record what they were asked. Test
// programs turn it on once in their main so that no test can hang on a box.

class ScriptedUi {
public:
    static bool enabled();
    static void setEnabled(bool on);
};
