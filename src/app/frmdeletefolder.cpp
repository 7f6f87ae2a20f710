#include "app/frmdeletefolder.h"

#include "app/frmdeldirectory.h"
#include "core/settingsfile.h"
#include "core/texthelpers.h"
#include "platform/fileops.h"
#include "widgets/messages.h"

#include <exception>

bool AskRecycleAnyway()
{
    return AskYesNo("Note that the recycle bin may be full or that you may have the \"Immediately Remove Files On "
                    "Delete\" option turned on in the recycle bin. If either is true, then you will not be able to "
                    "recover the deleted files from the recycle bin. \n\nSend to the recycle bin anyway?");
}

void AddToTallyReportingErrors(std::int64_t deletedCount, FileSize deletedBytes, std::int64_t recycledCount,
                               FileSize recycledBytes)
{
    try {
        AddToDeletionTally(deletedCount, deletedBytes, recycledCount, recycledBytes);
    } catch (const std::exception& failure) {
        ShowErrorBox(failure.what());
    }
}

FolderDeletionOutcome RemoveFolderReported(const std::string& folder, bool recycle)
{
    FolderDeletionOutcome outcome;
    outcome.confirmed = true;
    outcome.recycled = recycle;
    if (removeEmptyFolder(folder)) {
        outcome.wasEmpty = true;
        outcome.tree.folderRemoved = true;
        return outcome;
    }
    outcome.tree = DeleteFolderTree(
        folder, recycle, [](const std::string& question) { return AskYesNoCancel(question) == Answer::Yes; });
    const FolderTreeResult& tree = outcome.tree;
    // Whatever stopped it, a folder still there is not deleted.
    const std::string note =
        tree.completed && tree.folderRemoved ? "" : " (Note: Deletion operation canceled ... not all files deleted)";
    if (tree.fileCount > 0)
        ShowInfoBox((recycle ? "Recycled " : "Deleted ") + FormatThousands(tree.fileCount) +
                    " files for a savings of " + FormatThousands(tree.byteTotal) + " bytes." + note);
    if (recycle)
        AddToTallyReportingErrors(0, 0, tree.fileCount, tree.byteTotal);
    else
        AddToTallyReportingErrors(tree.fileCount, tree.byteTotal, 0, 0);
    return outcome;
}

FolderDeletionOutcome DeleteFolderAsked(const std::string& folder, QWidget* parent)
{
    bool recycle = false;
    {
        TfrmDelDirectory dialog(parent);
        dialog.setDirectory(folder);
        if (dialog.exec() != QDialog::Accepted)
            return {};
        recycle = dialog.UseRecycleBin();
    }
    return RemoveFolderReported(folder, recycle);
}
