/*
 * Shows the help pages from the Qt resources in a QTextBrowser, starting at contentsPage. The
 * buttons drive the browser's own history: Back and Forward start disabled and follow
 * backwardAvailable and forwardAvailable, Contents goes home, and Close accepts.
 */
#include "app/frmhelp.h"
#include "widgets/uiscale.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

TfrmHelp::TfrmHelp(QWidget* parent) : QDialog(parent)
{
    // The pages are compiled into a static library; registering them here
    // lets every user of the window (the launcher, tests) find them.
    Q_INIT_RESOURCE(kelvane);

    setWindowTitle(QStringLiteral("Kelvane '95 Help"));
    setSizeGripEnabled(true);

    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("browser"));
    // Links are not passed to the system browser; QTextBrowser tries to follow them itself.
    browser_->setOpenExternalLinks(false);

    auto* btContents = new QPushButton(QStringLiteral("&Contents"), this);
    auto* btBack = new QPushButton(QStringLiteral("&Back"), this);
    auto* btForward = new QPushButton(QStringLiteral("&Forward"), this);
    auto* btClose = new QPushButton(QStringLiteral("Close"), this);
    btBack->setEnabled(false);
    btForward->setEnabled(false);
    btClose->setDefault(true);

    // home() returns to the first source set, which is the contents page set at the end of the
    // constructor.
    connect(btContents, &QPushButton::clicked, browser_, &QTextBrowser::home);
    connect(btBack, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(btForward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, btBack, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, btForward, &QPushButton::setEnabled);
    connect(btClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btContents);
    buttons->addWidget(btBack);
    buttons->addWidget(btForward);
    buttons->addStretch();
    buttons->addWidget(btClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(browser_);
    layout->addLayout(buttons);
    resize(UiScale::size(640, 520));

    browser_->setSource(contentsPage());
}

QUrl TfrmHelp::contentsPage()
{
    return QUrl(QStringLiteral("qrc:/help/index.html"));
}
