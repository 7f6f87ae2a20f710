#pragma once
// The small dialog where the browser's user changes its wildcard: an
// editable list of the registered file types with "*.*" first, and under it
// what the pattern stands for. The caller puts the current wildcard in
// before showing it and reads it back after OK.

#include <QDialog>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;

class TfrmWildCard : public QDialog {
    Q_OBJECT
public:
    explicit TfrmWildCard(QWidget* parent = nullptr);

    // The text of cbWildCard.
    void setWildcard(const std::string& wildcard);
    std::string wildcard() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void cbWildCardClick();

    QLabel* Label3 = nullptr;
    QComboBox* cbWildCard = nullptr;
    QLabel* lblWild = nullptr;
    QLabel* lblType = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
};
