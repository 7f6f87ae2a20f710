/*
 * Builds the about dialog: a plain-text label in a sunken yellow panel above a centred default OK
 * button that accepts the dialog, all on a grey window background, fixed in size and centred on
 * the primary screen.
 */
#include "traymenu/tformabout.h"

#include "widgets/uiscale.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

const char* const kAboutText = "Trayline32  v1.1\n"
                               "\n"
                               "Every file on your desktop and every drive with its free space, one click away.\n"
                               "\n"
                               "Click the icon in the notification area of your panel: choose a file to open it,\n"
                               "or a drive under Drives to look at it in your file manager.";

} // namespace

TFormAbout::TFormAbout(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About"));
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(grey);

    auto* text = new QLabel(QString::fromLatin1(kAboutText), this);
    text->setObjectName(QStringLiteral("MemoAbout"));
    // Plain text keeps the label from reading any of the text as rich text.
    text->setTextFormat(Qt::PlainText);
    text->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    text->setMargin(UiScale::px(6));
    text->setAutoFillBackground(true);
    QPalette yellow = text->palette();
    yellow.setColor(QPalette::Window, QColor(255, 255, 0));
    yellow.setColor(QPalette::WindowText, Qt::black);
    text->setPalette(yellow);

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("ButtonAboutOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    // Stretches on both sides keep the OK button centred.
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(buttons);

    // Fixing the size at the layout's size hint makes the dialog unresizable and gives rect() its
    // final size, which the centring below depends on.
    setFixedSize(sizeHint());
    // Moving by the screen centre minus the dialog's own centre places the dialog so the two
    // centres meet; with no primary screen the dialog stays where Qt puts it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
