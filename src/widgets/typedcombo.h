#pragma once
// An editable combo box whose typed text is the value (wildcards, patterns,
// numbers): the list offers entries, but nothing the user types is ever
// completed into something else. Qt's default completer would fill in the
// rest of a matching entry inline, so "*." became "*.*" and "*.ab" became
// "*.abw" on OK; matching entries show in a popup instead, and the text
// stays as typed until the user picks one. A click outside that popup, on
// OK say, closes it and also reaches what was clicked.

class QComboBox;

void makeTypedTextBox(QComboBox* box);
