/*
 * Supplies the labels, cards, rows and round photo that the account screens are put together from.
 * The free functions return new widgets without a parent, which the caller must place in a layout.
 * TapRow turns a mouse release into its onTap callback, and SwitchRow builds on that to pass
 * clicks to its switch. AvatarCircle loads photos asynchronously over the shared imageNetwork()
 * and counts its image changes so that a late answer cannot replace a newer picture.
 */
#include "accounts/account_widgets.h"

#include "services/assets.h"
#include "toolkit/elided_label.h"
#include "toolkit/icons.h"
#include "services/network_image.h"
#include "toolkit/guard.h"
#include "toolkit/spinner.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace korvane::accounts {

using toolkit::TextRole;

QLabel *textLabel(const QString &text, const QColor &colour, TextRole role, bool bold)
{
    auto *label = toolkit::plainLabel(text);
    label->setWordWrap(true);
    label->setFont(toolkit::font(role, bold));
    // QColor::name() gives the "#rrggbb" form, so the alpha of a translucent colour is lost here.
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
    return label;
}

QLabel *sectionHeading(const QString &title)
{
    auto *label = toolkit::plainLabel(title);
    QFont f = toolkit::font(TextRole::BodyMedium, true);
    f.setPixelSize(18);
    label->setFont(f);
    label->setWordWrap(true);
    label->setObjectName(QStringLiteral("sectionHeading"));
    label->setContentsMargins(0, 16, 0, 8);
    return label;
}

QWidget *infoTile(const QString &glyph, const QColor &glyphColour, const QString &label, const QString &value)
{
    auto *tile = new QWidget;
    tile->setObjectName(QStringLiteral("infoTile"));
    auto *row = new QHBoxLayout(tile);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(16);
    auto *icon = toolkit::glyphLabel(glyph, glyphColour, 22);
    icon->setFixedWidth(28);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(textLabel(label, toolkit::colors::label, TextRole::BodySmall));
    auto *valueLabel = toolkit::clampedLabel(value, 3, TextRole::BodyLarge);
    valueLabel->setObjectName(QStringLiteral("tileValue"));
    texts->addWidget(valueLabel);
    row->addLayout(texts, 1);
    return tile;
}

toolkit::Card *paddedCard()
{
    auto *card = new toolkit::Card;
    card->content()->setContentsMargins(12, 8, 12, 8);
    return card;
}

QFrame *divider()
{
    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(toolkit::colors::outline.name()));
    return line;
}

// Created on the first call and then shared. It is not deleted, so no destructor runs for it while
// the program shuts down.
network_image::Network &imageNetwork()
{
    static auto *network = new network_image::Network;
    return *network;
}

AvatarCircle::AvatarCircle(int radius, QWidget *parent) : QWidget(parent), radius_(radius)
{
    setFixedSize(sizeHint());
    showDefault();
}

// The ring lies outside the photo instead of covering it. A radius of 50 gives 100 by 100 without
// a ring, and 106 by 106 with a ring 3 wide. That is why setRing() has to fix the size anew.
QSize AvatarCircle::sizeHint() const
{
    const int d = 2 * (radius_ + ringWidth_);
    return {d, d};
}

void AvatarCircle::setRing(const QColor &colour, int width)
{
    ring_ = colour;
    ringWidth_ = width;
    setFixedSize(sizeHint());
    update();
}

void AvatarCircle::setImage(const QImage &image)
{
    // Raising the counter makes any load still under way out of date, so its result is dropped
    // when it arrives.
    ++loads_;
    address_.clear();
    image_ = image;
    update();
}

void AvatarCircle::showDefault() { setImage(assets::defaultAvatar()); }

// showDefault() has to come first: it raises loads_ and clears address_, so the new address and
// the load's number are taken after it. On a new widget the first call takes number 2 and a second
// call 3. If the first photo then arrives last, 2 no longer matches 3 and it is ignored.
void AvatarCircle::showAddress(const QString &address)
{
    showDefault();
    if (address.isEmpty())
        return;
    address_ = address;
    const int load = loads_;
    toolkit::launch(
        this,
        [this, address, load]() -> QCoro::Task<> {
            QPointer<AvatarCircle> self(this);
            auto result = co_await network_image::load(imageNetwork(), QUrl(address));
            // self is tested before loads_, because reading loads_ goes through this, which is
            // invalid once the widget has been destroyed.
            if (!self || load != loads_)
                co_return;
            if (result.ok()) {
                // Assigned directly, since setImage() would clear address_ although the image on
                // show came from it.
                image_ = result.image;
                update();
            } else {
                qDebug() << "Profile photo could not be loaded:" << address;
            }
        },
        QStringLiteral("photo load"));
}

void AvatarCircle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (ringWidth_ > 0) {
        // The ring is a full disc over the whole widget; the photo circle is then painted on top
        // and leaves only the rim visible.
        p.setPen(Qt::NoPen);
        p.setBrush(ring_);
        p.drawEllipse(rect());
    }
    const QRectF inner(ringWidth_, ringWidth_, 2 * radius_, 2 * radius_);
    QPainterPath clip;
    clip.addEllipse(inner);
    p.setClipPath(clip);
    // Filling first puts the surface colour, not the ring's, behind transparent parts of an image.
    p.fillPath(clip, toolkit::colors::surface);
    if (!image_.isNull()) {
        // Cover the circle, cropping the longer side.
        const QSizeF size = QSizeF(image_.size()).scaled(inner.size(), Qt::KeepAspectRatioByExpanding);
        // Centres the scaled image so that the overhang is cut equally on both sides. For a 300 by
        // 150 image in a circle 100 across, the scaled size is 200 by 100 and x runs from -50 to
        // 150, so 50 is clipped at the left and the right.
        const QRectF target(inner.center().x() - size.width() / 2, inner.center().y() - size.height() / 2, size.width(),
                            size.height());
        p.drawImage(target, image_);
    }
}

TapRow::TapRow(QWidget *parent) : QFrame(parent) { setCursor(Qt::PointingHandCursor); }

// A press that is dragged off the row and released outside does not count as a tap. The row is
// still used after onTap returns, so a handler must not delete it directly.
void TapRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap)
        onTap();
    QFrame::mouseReleaseEvent(event);
}

TapRow *listRow(const QString &title, const QString &subtitle, QWidget *trailing, QWidget *leading,
                const QColor &titleColour)
{
    auto *row = new TapRow;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 10, 12, 10);
    layout->setSpacing(14);
    if (leading)
        layout->addWidget(leading);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleLabel = toolkit::clampedLabel(title, 2, TextRole::BodyLarge, titleColour);
    titleLabel->setObjectName(QStringLiteral("rowTitle"));
    texts->addWidget(titleLabel);
    // The subtitle label exists only when there is a text. A row whose subtitle is to be changed
    // later, through the name "rowSubtitle", must therefore start with a non-empty one.
    if (!subtitle.isEmpty()) {
        auto *sub = toolkit::clampedLabel(subtitle, 3, TextRole::BodySmall, toolkit::colors::label);
        sub->setObjectName(QStringLiteral("rowSubtitle"));
        texts->addWidget(sub);
    }
    layout->addLayout(texts, 1);
    if (trailing)
        layout->addWidget(trailing);
    return row;
}

SwitchRow::SwitchRow(const QString &title, const QString &subtitle, QWidget *parent) : TapRow(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 10, 12, 10);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleLabel = textLabel(title, toolkit::colors::text, TextRole::BodyLarge);
    titleLabel->setObjectName(QStringLiteral("rowTitle"));
    texts->addWidget(titleLabel);
    if (!subtitle.isEmpty())
        texts->addWidget(textLabel(subtitle, toolkit::colors::label, TextRole::BodySmall));
    layout->addLayout(texts, 1);
    toggle_ = new toolkit::Switch;
    toggle_->setObjectName(QStringLiteral("switch"));
    layout->addWidget(toggle_);
    connect(toggle_, &toolkit::Switch::clicked, this, &SwitchRow::switched);
    // A tap on the row acts as a click on the switch, so both ways leave through the same switched
    // signal.
    onTap = [this] { toggle_->click(); };
}

void SwitchRow::setOn(bool on)
{
    // Signals of the switch are held back during the change, so showing a stored state or undoing
    // a failed one is not taken for the user's choice.
    const QSignalBlocker block(toggle_);
    toggle_->setChecked(on);
}

QLabel *chevron() { return toolkit::glyphLabel(QStringLiteral("\u203A"), toolkit::colors::label, 26); }

}  // namespace korvane::accounts
