#pragma once
// The list of temporary file types the quick clean looks for, edited in a
// small dialog: add types through the extension picker, delete some or all,
// put the usual ones back. The list is read from the settings file when the
// dialog shows and written back however it closes; the quick clean reads it
// again afterwards.

#include <QDialog>

class FileTypeList;
class QLabel;
class QPushButton;

class TfrmTempFiles : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTempFiles(QWidget* parent = nullptr);

public slots:
    // Every way of closing (Close, Esc, the title bar) stores the list.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ReadInFromDisk();
    void WriteOutToDisk();
    void btAddClick();
    void btDeleteClick();
    void btClearClick();
    void btDefaultsClick();

    bool shown_ = false;
    QLabel* Label4 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    FileTypeList* PickList1 = nullptr;
    QPushButton* btAdd = nullptr;
    QPushButton* btDelete = nullptr;
    QPushButton* btClear = nullptr;
    QPushButton* btDefaults = nullptr;
    QPushButton* btClose = nullptr;
};
