#pragma once
// Asks how to delete a whole folder: for good, into the recycle bin, or not
// at all. The caller reads the modal result and UseRecycleBin and does the
// removal itself (see DeleteFolderAsked).

#include <QDialog>
#include <string>

class QLabel;
class QPushButton;

class TfrmDelDirectory : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDelDirectory(QWidget* parent = nullptr);

    // The folder to delete, shown in lblDirectory.
    void setDirectory(const std::string& folder);
    const std::string& directory() const { return folder_; }
    // True when the user chose the recycle bin.
    bool UseRecycleBin() const { return useRecycleBin_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void btDeleteClick();
    void btRecycleClick();

    std::string folder_;
    bool useRecycleBin_ = false;
    QLabel* lblDirectory = nullptr;
    QPushButton* btDelete = nullptr;
    QPushButton* btRecycle = nullptr;
    QPushButton* btCancel = nullptr;
};
