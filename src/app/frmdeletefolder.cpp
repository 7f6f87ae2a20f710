/*
 * Carries out folder deletion for the windows that call DeleteFolderAsked. The path is resolved
 * and the folder's identity recorded, and the caller's refusal check runs. TfrmDelDirectory then
 * asks how to delete, and the refusal and identity are checked again before anything is removed,
 * so a path that now leads elsewhere is left alone. RemoveFolderReported takes an empty folder at
 * once; otherwise it hands the tree to DeleteFolderTree, reports the count and bytes, and adds
 * them to the tally as deleted or recycled.
 */
#include "app/frmdeletefolder.h"

#include "app/frmdeldirectory.h"
#include "core/settingsfile.h"
#include "core/texthelpers.h"
#include "platform/listedremoval.h"
#include "widgets/messages.h"

#include <cstdlib>
#include <exception>
#include <memory>

bool AskRecycleAnyway()
{
    return AskYesNo("Note that the recycle bin may be full or that you may have the \"Immediately Remove Files On "
                    "Delete\" option turned on in the recycle bin. If either is true, then you will not be able to "
                    "recover the deleted files from the recycle bin. \n\nSend to the recycle bin anyway?");
}

void AddToTallyReportingErrors(std::int64_t deletedCount, FileSize deletedBytes, std::int64_t recycledCount,
                               FileSize recycledBytes)
{
    // Runs after the files are already gone; a std::exception from the tally write becomes an
    // error box instead of aborting the caller.
    try {
        AddToDeletionTally(deletedCount, deletedBytes, recycledCount, recycledBytes);
    } catch (const std::exception& failure) {
        ShowErrorBox(failure.what());
    }
}

bool ChooseFolder(const std::string& folder, ChosenFolder& out)
{
    // realpath with a null buffer allocates its result, which the unique_ptr frees with std::free
    // on every return; a failed resolution returns false with out unchanged.
    const std::unique_ptr<char, decltype(&std::free)> real(realpath(folder.c_str(), nullptr), &std::free);
    if (!real)
        return false;
    out.path = real.get();
    // The identity is read from the opened descriptor (the empty name means the folder itself), so
    // it describes the object actually opened without links; the result is false when opening or
    // reading fails.
    const FdHandle opened = openFolderNoLinks(out.path);
    return opened.valid() && identityAt(opened.get(), "", out.identity);
}

bool StillChosenReported(const ChosenFolder& chosen)
{
    FileIdentity now;
    if (identityNoLinks(chosen.path, now) && now.sameObject(chosen.identity))
        return true;
    ShowErrorBox(kFolderChangedText + OneLineText(chosen.path));
    return false;
}

FolderDeletionOutcome RemoveFolderReported(const ChosenFolder& folder, bool recycle)
{
    FolderDeletionOutcome outcome;
    outcome.confirmed = true;
    outcome.recycled = recycle;
    if (removeEmptyFolderIfSame(folder.path, folder.identity)) {
        outcome.wasEmpty = true;
        outcome.tree.end = FolderTreeResult::End::Removed;
        outcome.tree.folderRemoved = true;
        return outcome;
    }
    outcome.tree = DeleteFolderTree(
        folder.path, recycle, [](const std::string& question) { return AskYesNoCancel(question) == Answer::Yes; },
        &folder.identity);
    const FolderTreeResult& tree = outcome.tree;
    using End = FolderTreeResult::End;
    const std::string note =
        tree.end == End::Removed ? "" : " (Note: Deletion operation canceled ... not all files deleted)";
    // For example, no files and the folder kept because the user stopped (End::Stopped) shows no
    // box; no files and the folder kept for any other end shows "Deleted 0 files…" with the note.
    if (tree.fileCount > 0 || (!tree.folderRemoved && tree.end != End::Stopped))
        ShowInfoBox((recycle ? "Recycled " : "Deleted ") + FormatThousands(tree.fileCount) +
                    " files for a savings of " + FormatThousands(tree.byteTotal) + " bytes." + note);
    // The tally is updated even for a zero count; recycled files go in the second pair of
    // arguments.
    if (recycle)
        AddToTallyReportingErrors(0, 0, tree.fileCount, tree.byteTotal);
    else
        AddToTallyReportingErrors(tree.fileCount, tree.byteTotal, 0, 0);
    return outcome;
}

FolderDeletionOutcome DeleteFolderAsked(const std::string& folder, QWidget* parent, const FolderRefusalCheck& refused,
                                        const std::function<void()>& beforeRemoval)
{
    ChosenFolder chosen;
    // A path that cannot be resolved or opened gets the same message as a folder that changed
    // later.
    if (!ChooseFolder(folder, chosen)) {
        ShowErrorBox(kFolderChangedText + OneLineText(folder));
        return {};
    }
    // refused shows its own box; the default outcome has confirmed false.
    if (refused && refused(chosen.path))
        return {};
    bool recycle = false;
    {
        TfrmDelDirectory dialog(parent);
        dialog.setDirectory(chosen.path);
        if (dialog.exec() != QDialog::Accepted)
            return {};
        recycle = dialog.UseRecycleBin();
    }
    // Checked again after the modal wait, since the folder or the caller's state may have changed
    // while the dialog was open.
    if ((refused && refused(chosen.path)) || !StillChosenReported(chosen))
        return {};
    // Runs only once every check has passed, just before anything is removed.
    if (beforeRemoval)
        beforeRemoval();
    return RemoveFolderReported(chosen, recycle);
}
