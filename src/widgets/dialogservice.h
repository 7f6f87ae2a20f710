#pragma once
// The modal dialogs other than message boxes: input box, print dialog,
// printer setup, file-open and font dialogs. Each shows the real dialog, or,
// while ScriptedUi is enabled, records what was asked and takes its answer
// from its own queue. An empty queue answers as if the user pressed Cancel.

#include <QFont>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

// What the print dialog was closed with: Cancel, or OK with the range chosen.
enum class PrintAnswer { Cancel, All, Selection };

enum class DialogKind { Input, Print, PrinterSetup, OpenFile, Font };

struct DialogRecord {
    DialogKind kind;
    std::string caption;         // input box, file dialog
    std::string prompt;          // input box
    std::string defaultText;     // input box; the start folder of a file dialog
    bool offerSelection = false; // print dialog
};

class DialogService {
public:
    // The text typed into an input box, or nothing when it was cancelled.
    static std::optional<std::string> input(QWidget* parent, std::string_view caption, std::string_view prompt,
                                            std::string_view defaultText);
    // The print dialog on the program's printer (PrinterService::printer());
    // "Selection" is offered only when asked for.
    static PrintAnswer print(QWidget* parent, bool offerSelection);
    // Printer and paper settings of the program's printer; true on OK.
    static bool printerSetup(QWidget* parent);
    // A path of an existing file (bytes, as the file system names it).
    static std::optional<std::string> openFile(QWidget* parent, std::string_view caption, std::string_view startFolder);
    static std::optional<QFont> font(QWidget* parent, const QFont& initial, bool fixedPitchOnly);

    // Queues for scripted answers; each appends.
    static void scriptInput(const std::vector<std::optional<std::string>>& answers);
    static void scriptPrint(const std::vector<PrintAnswer>& answers);
    static void scriptPrinterSetup(const std::vector<bool>& answers);
    static void scriptOpenFile(const std::vector<std::optional<std::string>>& answers);
    static void scriptFont(const std::vector<std::optional<QFont>>& answers);

    // The dialogs recorded since the last reset, oldest first.
    static const std::vector<DialogRecord>& asked();
    // Empties every queue and the record.
    static void reset();
};
