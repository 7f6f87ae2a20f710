#pragma once
// Every message box of the program goes through here: a real modal box, or,
// while ScriptedUi is enabled, a recorded box answered from a queue.
//
// Scripted rules: only questions (Yes/No and Yes/No/Cancel boxes) take an
// answer from the queue; boxes with only "OK" answer Ok and leave the queue
// alone, so a script lists just the answers to questions. A question asked
// with the queue empty is answered No. Every box, question or not, is
// recorded with its kind, caption, text and buttons.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Plain: no icon, no sound, the program's title as caption.
enum class BoxKind { Error, Warning, Information, Confirm, Plain };
// YesNo: "Yes" and "No"; YesNoCancel adds "Cancel". "No" is the default of
// both, since every such question here guards something that cannot be
// undone.
enum class BoxButtons { Ok, YesNo, YesNoCancel };
enum class Answer { Ok, Yes, No, Cancel };

struct BoxRecord {
    BoxKind kind;
    std::string caption;
    std::string text;
    BoxButtons buttons;
};

class MessageService {
public:
    // Shows (or records) one box and returns the button chosen. Closing a
    // real question box without a button counts as No (Cancel when the box
    // offers Cancel).
    static Answer show(BoxKind kind, BoxButtons buttons, std::string_view text);

    // The caption of a box of the given kind: "Error", "Warning",
    // "Information", "Confirm", or "Kelvane '95" for a plain box.
    static std::string caption(BoxKind kind);

    // Appends answers for the next questions.
    static void script(const std::vector<Answer>& answers);
    // The boxes recorded since the last reset, oldest first.
    static const std::vector<BoxRecord>& shown();
    // Answers still queued.
    static std::size_t pendingAnswers();
    // Empties the queue and the record.
    static void reset();
};
