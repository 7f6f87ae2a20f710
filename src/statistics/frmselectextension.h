#pragma once
// The extension picker: the user types a file extension, or picks one or
// several lines from the list of registered file types. The lists of file
// types (the quick clean's temporary types, the statistics types) add what
// it answers.
//
// After OK the answer is either one choice, chosenPattern with its
// chosenDescription (chosenPattern empty when the typed text chose nothing),
// or multipleChosen, in which case the caller takes selectedLines().

#include <QDialog>
#include <string>
#include <vector>

class FileTypeList;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmSelectExtension : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelectExtension(QWidget* parent = nullptr);

    bool multipleChosen = false;
    std::string chosenPattern;
    std::string chosenDescription;

    // The selected lines of lBox (pattern, TAB, description) in list order.
    std::vector<std::string> selectedLines() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void lBoxClick();
    // OK and a double click on the list; a double click does not end the
    // dialog when several lines are selected.
    void BitBtn1Click(bool fromDoubleClick);

    std::vector<std::string> patterns_; // the registered patterns, in lBox's order
    bool shown_ = false;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    FileTypeList* lBox = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
};
