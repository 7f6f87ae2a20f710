/*
 * Shows an About dialog with a fixed layout, an animated picture and a scrolling marquee. One
 * timer raises frame_ every tick and asks both custom areas to repaint. The dialog's event filter
 * catches their paint events and draws both from frame_, so the two animations stay in step. The
 * picture is painted wholly by the filter. The marquee frame draws its own sunken border after the
 * filter's drawing.
 */
#include "app/frmabout.h"
#include "widgets/uiscale.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtMath>
#include <cmath>

namespace {

// With 40 ms ticks and 2 pixels per tick, the marquee moves 50 pixels a second.
constexpr int tickMs = 40;
constexpr int marqueeStep = 2; // pixels per tick
constexpr int pictureSize = 72;

const char* const marqueeText =
    "Kelvane '95 Version 2.7  \u2022  Duplicate files  \u2022  File hogs  \u2022  Files accessed  \u2022  "
    "Folder hogs  \u2022  Quick clean  \u2022  Statistics  \u2022  Browse  \u2022  Win back your disk space!  "
    "\u2022  ";

} // namespace

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Kelvane '95"));

    picture_ = new QWidget(this);
    picture_->setFixedSize(pictureSize, pictureSize);
    picture_->installEventFilter(this);

    auto* title = new QLabel(QStringLiteral("Kelvane '95"), this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.8);
    title->setFont(titleFont);
    auto* version = new QLabel(QStringLiteral("Version 2.7"), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    auto* text = new QLabel(QStringLiteral("Finds duplicate files, file hogs, old and temporary files, ranks the "
                                           "folders that take the most space and counts what lies on your "
                                           "disks, so that you can win back disk space safely."),
                            this);
    text->setWordWrap(true);

    auto* words = new QVBoxLayout;
    words->addWidget(title);
    words->addWidget(version);
    words->addSpacing(6);
    words->addWidget(text);
    words->addStretch();

    auto* top = new QHBoxLayout;
    top->addWidget(picture_, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(words, 1);

    marquee_ = new QFrame(this);
    static_cast<QFrame*>(marquee_)->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Room for one line of text plus 8 pixels for the border and margin.
    marquee_->setFixedHeight(fontMetrics().height() + 8);
    marquee_->installEventFilter(this);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addWidget(marquee_);
    layout->addWidget(buttons);
    // Width scaled through UiScale, height taken from the laid-out hint, so the dialog cannot be
    // resized.
    setFixedSize(UiScale::px(420), sizeHint().height());

    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, &TfrmAbout::timerTick);
    // The timer is a child of the dialog, so it goes away with the dialog.
    timer_->start(tickMs);
}

bool TfrmAbout::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        if (watched == picture_) {
            paintPicture();
            // True stops the plain widget from painting over the picture.
            return true;
        }
        if (watched == marquee_) {
            paintMarquee();
            // The frame still draws its own sunken border.
            return false;
        }
    }
    // Every other event, and paints of other widgets, go to the base filter.
    return QDialog::eventFilter(watched, event);
}

void TfrmAbout::timerTick()
{
    ++frame_;
    picture_->update();
    marquee_->update();
}

// A disk platter turning under a magnifier that slowly circles over it.
void TfrmAbout::paintPicture()
{
    QPainter p(picture_);
    p.setRenderHint(QPainter::Antialiasing);
    // The centre is shifted 4 pixels up and left, and the radius leaves 8 pixels, so the handle
    // has room to the lower right; at 72 pixels the centre is (32, 32) and the radius 28.
    const QPointF centre(pictureSize / 2.0 - 4, pictureSize / 2.0 - 4);
    const double radius = pictureSize / 2.0 - 8;

    QRadialGradient platter(centre - QPointF(radius / 3, radius / 3), radius * 1.4);
    platter.setColorAt(0, QColor(245, 247, 250));
    platter.setColorAt(1, QColor(140, 150, 160));
    p.setPen(QPen(QColor(80, 80, 80), 1.5));
    p.setBrush(platter);
    p.drawEllipse(centre, radius, radius);

    // A bright sector shows the turning.
    const double turn = frame_ * 6.0;
    QPainterPath sector;
    sector.moveTo(centre);
    // Six degrees a tick turns the platter once in 60 ticks, 2.4 s at 40 ms; the negative start
    // angle turns the 40-degree sector clockwise as frame_ grows.
    sector.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), -turn, 40);
    sector.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawPath(sector);
    p.setBrush(QColor(90, 90, 90));
    p.drawEllipse(centre, radius / 6, radius / 6);

    // Two degrees a tick takes the lens round once in 180 ticks, 7.2 s, at radius / 2.5 from the
    // centre, 11.2 pixels for a radius of 28.
    const double angle = qDegreesToRadians(frame_ * 2.0);
    const QPointF lens = centre + QPointF(std::cos(angle), std::sin(angle)) * (radius / 2.5);
    const double lensRadius = radius / 2.4;
    p.setPen(QPen(QColor(31, 78, 140), 6, Qt::SolidLine, Qt::RoundCap));
    const QPointF handle = lens + QPointF(lensRadius * 0.75, lensRadius * 0.75);
    p.drawLine(handle, handle + QPointF(lensRadius * 0.8, lensRadius * 0.8));
    p.setPen(QPen(QColor(31, 78, 140), 3));
    p.setBrush(QColor(190, 227, 255, 140));
    p.drawEllipse(lens, lensRadius, lensRadius);
}

// The text enters at the right edge and leaves at the left, then starts over.
void TfrmAbout::paintMarquee()
{
    QPainter p(marquee_);
    const QRect inside = marquee_->rect().adjusted(2, 2, -2, -2);
    p.fillRect(inside, QColor(0, 0, 96));
    // The clip keeps text from being drawn over the sunken border.
    p.setClipRect(inside);
    p.setPen(QColor(255, 255, 0));
    const QString text = QString::fromUtf8(marqueeText);
    const int textWidth = p.fontMetrics().horizontalAdvance(text);
    const int travel = inside.width() + textWidth;
    // Travel is the inside width plus the text width, so the text starts at the right edge and has
    // left past the left edge before the offset wraps to 0; with a width of 400 and text of 900
    // one pass takes 650 ticks, 26 s.
    const int x = inside.right() - (frame_ * marqueeStep) % travel;
    p.drawText(QRect(x, inside.top(), textWidth, inside.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
}
