#pragma once
// The viewer's find dialog. There is one for the whole run of the program,
// made with the launcher and shared by every viewer window, so the last
// search text and options carry over from one viewer to the next.

#include <QDialog>
#include <string>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFindDlg : public QDialog {
    Q_OBJECT
public:
    // The first one made becomes the program's find dialog (FindDlg()).
    explicit TFindDlg(QWidget* parent = nullptr);
    ~TFindDlg() override;

    // The search text (UTF-8) and options as last left.
    std::string searchText() const;
    bool backward() const;
    bool matchCase() const;
    bool global() const;

private:
    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
};

// The program's find dialog; nullptr before the launcher has made it.
TFindDlg* FindDlg();
