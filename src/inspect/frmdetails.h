#pragma once
// The file details window: name, type, size and clusters, the three dates
// with how long ago they were, attributes, icon and version information of
// one file, with buttons to run it, view it and print the details. The
// caller sets FileName, shows it modally and frees it afterwards.

#include "detailsreport.h"

#include "widgets/valuefit.h"

#include <QDialog>
#include <string>
#include <vector>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TfrmDetails : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDetails(QWidget* parent = nullptr);

    // Full path of the file to show, set before showing.
    std::string FileName;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* valueLabel(QFrame* panel, const char* name, int y, ValueFit fit);
    QFrame* panel(const char* name, int y, int height, const char* captionName, const char* caption);

    void FormShow();
    void btLaunchClick();
    void btViewClick();
    void btPrintClick();

    bool shown_ = false;
    FileDetails details_;
    std::vector<std::string> lb; // the lines of the printed report

    QLabel* Image1 = nullptr;
    QFrame* Panel1 = nullptr;
    QFrame* Panel6 = nullptr;
    QFrame* Panel2 = nullptr;
    QFrame* Panel3 = nullptr;
    QFrame* Panel4 = nullptr;
    QLabel* lblFileName = nullptr;
    QLabel* lblFileType = nullptr;
    QLabel* lblSizeBytes = nullptr;
    QLabel* lblSizeK = nullptr;
    QLabel* lblCreate = nullptr;
    QLabel* lblModify = nullptr;
    QLabel* lblAccess = nullptr;
    QLabel* lblAttributes = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* btLaunch = nullptr;
    QPushButton* btView = nullptr;
    QPushButton* btPrint = nullptr;
    QPushButton* btClose = nullptr;
};
