#include "timetable/daily_reminders_sheet.h"

#include "services/dates.h"
#include "toolkit/elided_label.h"
#include "toolkit/labels.h"
#include "toolkit/theme.h"
#include "toolkit/icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvane {

namespace {

const QColor &kSheetBackground = toolkit::colors::screen;
const QColor &kCardBackground = toolkit::colors::surface;

QString rgba(const QColor &color, double alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(alpha);
}

}  // namespace

DailyRemindersSheet::DailyRemindersSheet(QList<ReminderItem> items, const std::optional<UserProfile> &profile,
                                         const QDateTime &now, QWidget *parent)
    : BottomSheet(parent),
      greeting_(dayGreeting(profile, now.time().hour()))
{
    setObjectName(QStringLiteral("dailyRemindersSheet"));
    setBackground(kSheetBackground);
    setCornerRadius(24);
    setDragHandleVisible(true);
    setDraggable(0.55, 0.40, 0.92);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 4, 20, 12);
    column->setSpacing(10);

    auto *head = new QHBoxLayout;
    auto *emoji = toolkit::plainLabel(dayGreetingEmoji(now.time().hour()));
    emoji->setObjectName(QStringLiteral("greetingEmoji"));
    emoji->setAlignment(Qt::AlignCenter);
    emoji->setFixedSize(44, 44);
    emoji->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 12px; font-size: 22px;").arg(kCardBackground.name()));
    head->addWidget(emoji);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *greeting = toolkit::clampedLabel(greeting_, 2, toolkit::TextRole::TitleMedium, toolkit::colors::text, true);
    greeting->setObjectName(QStringLiteral("greeting"));
    auto *date = toolkit::plainLabel(dates::format(now, QStringLiteral("EEEE, MMMM d")));
    date->setObjectName(QStringLiteral("greetingDate"));
    date->setFont(toolkit::font(toolkit::TextRole::BodySmall));
    date->setStyleSheet(QStringLiteral("color: %1;").arg(toolkit::colors::label.name()));
    texts->addWidget(greeting);
    texts->addWidget(date);
    head->addLayout(texts, 1);
    close_ = toolkit::makeButton(QStringLiteral("Close"), toolkit::ButtonVariant::Text);
    close_->setObjectName(QStringLiteral("closeReminders"));
    connect(close_, &QPushButton::clicked, this, [this] { dismiss(); });
    head->addWidget(close_);
    column->addLayout(head);

    auto *divider = new QFrame;
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(toolkit::colors::surfaceHighest.name()));
    column->addWidget(divider);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *list = new QWidget;
    auto *cards = new QVBoxLayout(list);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(10);
    for (const ReminderItem &item : items)
        cards->addWidget(buildCard(item));
    cards->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
    setContent(content);
}

QWidget *DailyRemindersSheet::buildCard(const ReminderItem &item)
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("reminderCard"));
    card->setStyleSheet(
        QStringLiteral("QFrame#reminderCard { background: %1; border: 1px solid %2; border-radius: 14px; }")
            .arg(kCardBackground.name(), rgba(item.color, 0.25)));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    auto *icon = new QLabel;
    icon->setPixmap(toolkit::iconPixmap(item.icon, item.color, 24));
    icon->setAlignment(Qt::AlignCenter);
    icon->setFixedSize(42, 42);
    icon->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 10px; border: none;").arg(rgba(item.color, 0.15)));
    row->addWidget(icon, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *title = toolkit::plainLabel(item.title);
    title->setObjectName(QStringLiteral("reminderTitle"));
    title->setWordWrap(true);
    title->setFont(toolkit::font(toolkit::TextRole::TitleMedium, true));
    title->setStyleSheet(QStringLiteral("color: %1; border: none;").arg(item.color.name()));
    auto *message = toolkit::plainLabel(item.message);
    message->setObjectName(QStringLiteral("reminderMessage"));
    message->setWordWrap(true);
    message->setFont(toolkit::font(toolkit::TextRole::BodyMedium));
    message->setStyleSheet(toolkit::withPalette(QStringLiteral("color: @slate300; border: none;")));
    texts->addWidget(title);
    texts->addWidget(message);
    if (item.actionLabel) {
        auto *chip = new QPushButton(toolkit::buttonText(*item.actionLabel));
        chip->setObjectName(QStringLiteral("reminderAction"));
        chip->setCursor(Qt::PointingHandCursor);
        chip->setFont(toolkit::font(toolkit::TextRole::LabelLarge, true));
        chip->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; "
                                           "border-radius: 12px; padding: 4px 12px; }")
                                .arg(item.color.name(), rgba(item.color, 0.15), rgba(item.color, 0.40)));
        const auto action = item.action;
        connect(chip, &QPushButton::clicked, this, [this, action] {
            dismiss();
            if (action)
                action();
        });
        chips_.append(chip);
        texts->addWidget(chip, 0, Qt::AlignLeft);
    }
    row->addLayout(texts, 1);
    return card;
}

QCoro::Task<> showDailyRemindersSheet(QWidget *context, QList<ReminderItem> items, std::optional<UserProfile> profile,
                                      QDateTime now)
{
    auto *sheet = new DailyRemindersSheet(std::move(items), profile, now);
    co_await toolkit::showBottomSheet(context, sheet);
}

}  // namespace korvane
