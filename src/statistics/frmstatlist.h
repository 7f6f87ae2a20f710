#pragma once
// The list editor of the statistics type lists ("Include" or "Exclude"):
// adds lines through the extension picker, deletes and clears them, and
// saves the list only when closed with Close (or Esc). Closed by its title
// bar it saves nothing and answers Cancel.

#include <QDialog>
#include <string>

class FileTypeList;
class QLabel;
class QPushButton;

class TfrmStatList : public QDialog {
    Q_OBJECT
public:
    explicit TfrmStatList(QWidget* parent = nullptr);

    // The settings section of the list; set before the dialog is shown.
    std::string section;

    FileTypeList* PickList1 = nullptr;
    QLabel* lblCount = nullptr;
    QPushButton* btAdd = nullptr;
    QPushButton* btDelete = nullptr;
    QPushButton* btClear = nullptr;
    QPushButton* btClose = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormShow();
    void updateCount();
    void btAddClick();
    void btDeleteClick();
    void btClearClick();
    void btCloseClick();

    bool shown_ = false;
};
