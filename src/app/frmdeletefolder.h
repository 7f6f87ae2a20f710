#pragma once
// The deletion steps the windows share: the recycle-bin question, adding to
// the deletion tally with a failed write shown rather than thrown, and the
// whole sequence for removing a folder that the browser and the folder hogs
// window run (choose the folder, ask with TfrmDelDirectory, check it is
// still the folder chosen, remove, report, count).

#include "core/deletefoldertree.h"

#include <cstdint>
#include <functional>
#include <string>

class QWidget;

// Asks whether to send files to the recycle bin even though they may not be
// recoverable from it; true only for "Yes".
bool AskRecycleAnyway();

// AddToDeletionTally; a settings file that cannot be written is reported in
// the error box, so a deletion already done is never cut short by it.
void AddToTallyReportingErrors(std::int64_t deletedCount, FileSize deletedBytes, std::int64_t recycledCount,
                               FileSize recycledBytes);

// A folder as the user chose it for deletion: its path with every link
// resolved, and the folder it was then. Whatever the path leads to after the
// dialog, only that folder is removed.
struct ChosenFolder {
    std::string path;
    FileIdentity identity;
};
inline constexpr char kFolderChangedText[] = "The folder was not deleted because it changed since it was chosen:\n";

// Resolves folder and looks at it without following links; false when it
// is not a folder there.
bool ChooseFolder(const std::string& folder, ChosenFolder& out);
// True while the path still leads (without links) to the chosen folder;
// otherwise shows kFolderChangedText with the path in the error box.
bool StillChosenReported(const ChosenFolder& chosen);

// What became of a folder the user asked to delete, for the caller's display.
struct FolderDeletionOutcome {
    bool confirmed = false; // false: the user cancelled (or it was refused) and nothing changed
    bool recycled = false;  // the recycle bin was chosen
    bool wasEmpty = false;  // removed at once as an empty folder: not reported or counted
    FolderTreeResult tree;  // what the removal of its contents did (when it was not empty)
};

// The steps after the choice: removes an empty folder at once; otherwise
// removes the tree (attribute questions in Yes/No/Cancel boxes), reports
// "Deleted "/"Recycled " + count + " files for a savings of " + bytes +
// " bytes." when at least one file was taken away or the folder stayed
// without the user stopping it, with the note whenever the folder is not
// gone, and adds the files to the tally.
FolderDeletionOutcome RemoveFolderReported(const ChosenFolder& folder, bool recycle);

// Shows its refusal box and returns true when a folder may not be deleted.
using FolderRefusalCheck = std::function<bool(const std::string& path)>;

// The whole sequence: chooses the folder, checks refused (when given) on it,
// shows TfrmDelDirectory and, unless the user cancels, checks the refusal
// and the folder again, calls beforeRemoval (when given) and runs
// RemoveFolderReported with the user's choice.
FolderDeletionOutcome DeleteFolderAsked(const std::string& folder, QWidget* parent = nullptr,
                                        const FolderRefusalCheck& refused = {},
                                        const std::function<void()>& beforeRemoval = {});
