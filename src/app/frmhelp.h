#pragma once
// The help window: the bundled help pages in a browser, opened at the
// contents page, with Contents, Back and Forward to move between topics.

#include <QDialog>
#include <QUrl>

class QTextBrowser;

class TfrmHelp : public QDialog {
    Q_OBJECT
public:
    explicit TfrmHelp(QWidget* parent = nullptr);

    // The first topic: the contents page.
    static QUrl contentsPage();

private:
    QTextBrowser* browser_ = nullptr;
};
