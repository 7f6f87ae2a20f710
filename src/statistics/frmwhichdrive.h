#pragma once
// The wizard before each statistics run, "Which drives and file types?":
// page 1 picks the drives, page 2 all files or a list mode, page 3 the type
// lines of the "Include" or "Exclude" list (edited in TfrmStatList). Made
// afresh for every run; the statistics window reads the answer after OK.

#include "typeselection.h"

#include <QDialog>
#include <string>
#include <vector>

class FileTypeList;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;

class TfrmWhichDrive : public QDialog {
    Q_OBJECT
public:
    explicit TfrmWhichDrive(QWidget* parent = nullptr);

    // The answer: the selected drive lines and type lines in list order, and the mode.
    std::vector<std::string> selectedDrives() const;
    TTypeSelection::Mode mode() const { return mode_; }
    std::vector<std::string> selectedTypes() const;

    QListWidget* pckDrive = nullptr;
    QPushButton* btNext1 = nullptr;
    QPushButton* btCancel1 = nullptr;
    QRadioButton* rbAll = nullptr;
    QRadioButton* rbInclude = nullptr;
    QRadioButton* rbExclude = nullptr;
    QPushButton* btPrior2 = nullptr;
    QPushButton* btNext2 = nullptr;
    QLabel* lblSelect = nullptr;
    QLabel* lblOf = nullptr;
    FileTypeList* PickList1 = nullptr;
    QPushButton* btEdit = nullptr;
    QPushButton* btPrior3 = nullptr;
    QPushButton* btOK = nullptr;
    QWidget* Panel1 = nullptr;
    QWidget* Panel2 = nullptr;
    QWidget* Panel3 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void showPanel(QWidget* panel, QPushButton* defaultButton);
    const char* section() const;
    // Loads PickList1 from the section, nothing selected, and resets the count.
    void reloadTypes();
    void pckDriveClick();
    void PickList1Click();
    void btNext2Click();
    void btEditClick();
    void btOKClick();

    TTypeSelection::Mode mode_ = TTypeSelection::Mode::selectAll;
    bool shown_ = false;
};
