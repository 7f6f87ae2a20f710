#pragma once
// The deletion steps the windows share: the recycle-bin question, adding to
// the deletion tally with a failed write shown rather than thrown, and the
// whole sequence for removing a folder that the browser and the folder hogs
// window run (ask with TfrmDelDirectory, remove, report, count).

#include "core/deletefoldertree.h"

#include <cstdint>
#include <string>

class QWidget;

// Asks whether to send files to the recycle bin even though they may not be
// recoverable from it; true only for "Yes".
bool AskRecycleAnyway();

// AddToDeletionTally; a settings file that cannot be written is reported in
// the error box, so a deletion already done is never cut short by it.
void AddToTallyReportingErrors(std::int64_t deletedCount, FileSize deletedBytes, std::int64_t recycledCount,
                               FileSize recycledBytes);

// What became of a folder the user asked to delete, for the caller's display.
struct FolderDeletionOutcome {
    bool confirmed = false; // false: the user cancelled and nothing changed
    bool recycled = false;  // the recycle bin was chosen
    bool wasEmpty = false;  // removed at once as an empty folder: not reported or counted
    FolderTreeResult tree;  // what the removal of its contents did (when it was not empty)
};

// The steps after the choice: removes an empty folder at once; otherwise
// removes the tree (attribute questions in Yes/No/Cancel boxes), reports
// "Deleted "/"Recycled " + count + " files for a savings of " + bytes +
// " bytes." (with a note when not everything went) when at least one file
// was taken away, and adds the files to the tally.
FolderDeletionOutcome RemoveFolderReported(const std::string& folder, bool recycle);

// Shows TfrmDelDirectory for folder and, unless the user cancels, runs
// RemoveFolderReported with the user's choice.
FolderDeletionOutcome DeleteFolderAsked(const std::string& folder, QWidget* parent = nullptr);
