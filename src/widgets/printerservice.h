#pragma once
// The program's one printer and the text printer reports write to. The print
// dialogs configure printer(); textPrinter() prints on it unless a test has
// installed a stand-in.

class QPrinter;
class TextPrinter;

class PrinterService {
public:
    // Made on first use: the system's default printer until a print dialog
    // chooses another (or a PDF file).
    static QPrinter& printer();
    static TextPrinter& textPrinter();
    // Puts a stand-in in place of the real printer; nullptr restores it. The
    // caller keeps ownership and uninstalls it before destroying it.
    static void install(TextPrinter* standIn);
};
