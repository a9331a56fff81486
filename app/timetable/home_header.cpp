#include "timetable/home_header.h"

#include "services/assets.h"
#include "services/network_image.h"
#include "timetable/home_navigation.h"
#include "timetable/live_clock.h"
#include "toolkit/elided_label.h"
#include "toolkit/labels.h"
#include "toolkit/guard.h"
#include "toolkit/icons.h"
#include "toolkit/palette.h"
#include "toolkit/theme.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace korvane {

using toolkit::TextRole;

namespace {

constexpr int kAvatarDiameter = 52;

QPixmap circularAvatar(const QImage &image, int diameter)
{
    const qreal ratio = 2.0;
    QPixmap out(QSize(diameter, diameter) * ratio);
    out.setDevicePixelRatio(ratio);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addEllipse(QRectF(2, 2, diameter - 4, diameter - 4));
    p.fillPath(clip, toolkit::colors::grey300);
    if (!image.isNull()) {
        p.setClipPath(clip);
        p.drawImage(QRectF(2, 2, diameter - 4, diameter - 4), image);
        p.setClipping(false);
    }
    p.setPen(QPen(toolkit::colors::primary, 1.5));
    p.drawEllipse(QRectF(0.75, 0.75, diameter - 1.5, diameter - 1.5));
    return out;
}

QToolButton *headerButton(toolkit::Icon icon, const QString &tooltip, const char *name)
{
    auto *button = new QToolButton;
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(toolkit::icon(icon, toolkit::colors::text, 24));
    button->setIconSize(QSize(24, 24));
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    button->setFixedSize(44, 44);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A label that reports a click.
template <typename Label>
class Tappable : public Label {
public:
    using Label::Label;
    std::function<void()> onTap;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        Label::mouseReleaseEvent(event);
        if (onTap)
            onTap();
    }
};
using TapLabel = Tappable<QLabel>;
// The name: one line, cut at the header's width.
using TapName = Tappable<toolkit::ElidedLabel>;

}  // namespace

// ---- HomeHeader ----

HomeHeader::HomeHeader(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("homeHeader"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 8, 4);
    row->setSpacing(8);

    auto *avatar = new TapLabel;
    avatar->setObjectName(QStringLiteral("avatar"));
    avatar->setFixedSize(kAvatarDiameter, kAvatarDiameter);
    avatar->setCursor(Qt::PointingHandCursor);
    avatar->setPixmap(circularAvatar({}, kAvatarDiameter));
    avatar->onTap = [this] { emit profileTapped(); };
    avatar_ = avatar;
    row->addWidget(avatar_);

    auto *block = new QWidget;
    auto *texts = new QVBoxLayout(block);
    texts->setContentsMargins(6, 0, 0, 0);
    texts->setSpacing(0);
    auto *name = new TapName;
    name->setObjectName(QStringLiteral("headerName"));
    QFont nameFont = toolkit::font(TextRole::BodyLarge, true);
    nameFont.setPixelSize(18);
    name->setFont(nameFont);
    name->setCursor(Qt::PointingHandCursor);
    name->onTap = [this] { emit profileTapped(); };
    name_ = name;
    clock_ = new LiveClock;
    texts->addWidget(name_);
    texts->addWidget(clock_);
    row->addWidget(block, 1);

    refresh_ = headerButton(toolkit::Icon::Refresh, QStringLiteral("Refresh Data"), "refreshButton");
    row->addWidget(refresh_);

    inbox_ = headerButton(toolkit::Icon::Inbox, QStringLiteral("Inbox"), "inboxButton");
    badge_ = toolkit::plainLabel(QString(), inbox_);
    badge_->setObjectName(QStringLiteral("unreadBadge"));
    badge_->setAlignment(Qt::AlignCenter);
    badge_->setFont(toolkit::font(TextRole::BodySmall, true));
    badge_->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 9px; padding: 0 4px;")
                              .arg(toolkit::colors::red.name()));
    badge_->hide();
    row->addWidget(inbox_);

    news_ = headerButton(toolkit::Icon::Bell, QStringLiteral("Notifications & News"), "newsButton");
    row->addWidget(news_);

    menu_ = headerButton(toolkit::Icon::Menu, QString(), "menuButton");
    row->addWidget(menu_);
}

void HomeHeader::setName(const QString &name) { static_cast<toolkit::ElidedLabel *>(name_)->setFullText(name); }

void HomeHeader::setRefreshEnabled(bool enabled) { refresh_->setEnabled(enabled); }

void HomeHeader::setUnreadCount(qint64 count)
{
    if (const auto text = unreadBadgeText(count)) {
        badge_->setText(*text);
        badge_->adjustSize();
        badge_->resize(std::max(18, badge_->width()), 18);
        badge_->move(inbox_->width() - badge_->width(), 0);
        badge_->show();
        badge_->raise();
    } else {
        badge_->hide();
    }
}

void HomeHeader::setPhotoAddress(const QString &url)
{
    if (avatarShown_ && url == avatarUrl_)
        return;
    avatarShown_ = true;
    avatarUrl_ = url;
    if (url.isEmpty()) {
        avatar_->setPixmap(circularAvatar(assets::defaultAvatar(), kAvatarDiameter));
        return;
    }
    avatar_->setPixmap(circularAvatar({}, kAvatarDiameter));
    toolkit::launch(this, [this, url]() -> QCoro::Task<> {
        toolkit::Guard guard(this);
        const network_image::Result result = co_await network_image::load(network_, QUrl(url));
        KORVANE_RETURN_IF_GONE(guard);
        if (!result.ok()) {
            qDebug().noquote() << QStringLiteral("ERROR loading profile image: failure %1").arg(int(*result.failure));
            co_return;
        }
        if (url == avatarUrl_)
            avatar_->setPixmap(circularAvatar(result.image, kAvatarDiameter));
    });
}

// ---- VerificationBanner ----

VerificationBanner::VerificationBanner(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("verificationBanner"));
    setStyleSheet(QStringLiteral("QFrame#verificationBanner { background: %1; }").arg(toolkit::colors::amber.name()));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 8, 8);
    auto *icon = new QLabel;
    icon->setPixmap(toolkit::iconPixmap(toolkit::Icon::Warning, toolkit::colors::ink, 22));
    row->addWidget(icon);
    auto *text =
        toolkit::plainLabel(QStringLiteral("ඔබේ ඊමේල් ලිපිනය තහවුරු කර නොමැත. කරුණාකර ඔබගේ ඉන්බොක්ස් හෝ ස්පාම් ෆෝල්ඩරය පරීක්ෂා කරන්න."));
    text->setWordWrap(true);
    text->setStyleSheet(toolkit::withPalette(QStringLiteral("color: @ink;")));
    text->setFont(toolkit::font(TextRole::BodyMedium));
    row->addWidget(text, 1);
    auto *resend = toolkit::makeButton(QStringLiteral("නැවත යවන්න"), toolkit::ButtonVariant::Text);
    resend->setObjectName(QStringLiteral("resendVerification"));
    resend->setStyleSheet(toolkit::withPalette(QStringLiteral("color: @ink; font-weight: bold;")));
    connect(resend, &QPushButton::clicked, this, &VerificationBanner::resendClicked);
    row->addWidget(resend);
}

// ---- OfflineView ----

OfflineView::OfflineView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("offlineView"));
    auto *column = new QVBoxLayout(this);
    column->addStretch(1);
    auto *icon = new QLabel;
    icon->setPixmap(toolkit::iconPixmap(toolkit::Icon::WifiOff, toolkit::colors::orange, 80));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto *title = toolkit::plainLabel(QStringLiteral("සම්බන්ධතාව ස්ථාපිත කළ නොහැකි විය"));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(toolkit::font(TextRole::TitleLarge, true));
    column->addWidget(title);
    auto *hint = toolkit::plainLabel(QStringLiteral("ජාල සම්බන්ධතාව පරීක්ෂා කර නැවත උත්සාහ කරන්න."));
    hint->setAlignment(Qt::AlignCenter);
    hint->setFont(toolkit::font(TextRole::BodyMedium));
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(toolkit::colors::label.name()));
    column->addWidget(hint);
    column->addSpacing(16);
    retry_ = toolkit::makeButton(QStringLiteral("නැවත උත්සාහ කරන්න"), toolkit::ButtonVariant::Elevated);
    retry_->setObjectName(QStringLiteral("retryButton"));
    retry_->setIcon(toolkit::icon(toolkit::Icon::Refresh, toolkit::colors::onAppBar, 20));
    connect(retry_, &QPushButton::clicked, this, &OfflineView::retryClicked);
    column->addWidget(retry_, 0, Qt::AlignCenter);
    column->addStretch(1);
}

}  // namespace korvane
