/*
 * Builds the small widgets and helpers that lesson list pages are assembled from. The widget
 * functions return their result without a parent, for the caller to place in a layout that adopts
 * it. User actions come back through callbacks, and rebuildLater lets such a callback ask for new
 * page contents without replacing the clicked widget while its event is still being handled.
 * periodLogArgs gathers a row's data for navigation.
 */
#include "scheduling/lesson_list_widgets.h"

#include "main/records/normalization.h"
#include "scheduling/all_lessons_state.h"
#include "toolkit/drop_down.h"
#include "toolkit/elided_label.h"
#include "toolkit/fields.h"
#include "toolkit/palette.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

namespace korvane::scheduling {

TapCard::TapCard(std::function<void()> onTap, QWidget *parent) : QFrame(parent), onTap_(std::move(onTap))
{
    // The role is a default that a caller can clear afterwards, as a header inside another card
    // does.
    setProperty("toolkitRole", QStringLiteral("card"));
    if (onTap_)
        setCursor(Qt::PointingHandCursor);
}

void TapCard::tap()
{
    if (onTap_)
        onTap_();
}

void TapCard::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class goes first and tap last, as the callback may change the page. A release
    // outside the card, after dragging away, is no click.
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        tap();
}

QLabel *roundBadge(const QString &text, int diameter, const QColor &background, const QColor &color)
{
    auto *badge = new QLabel;
    badge->setTextFormat(Qt::PlainText);
    badge->setText(text);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(diameter, diameter);
    badge->setFont(toolkit::font(toolkit::TextRole::LabelLarge, true));
    // A radius of half the side makes the square a circle: 28 gives 14. name() leaves out alpha,
    // so the colours come out opaque.
    badge->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: %3px;")
                             .arg(background.name(), color.name())
                             .arg(diameter / 2));
    return badge;
}

toolkit::ElidedLabel *oneLine(const QString &text, toolkit::TextRole role, const QColor &color, bool bold)
{
    auto *label = new toolkit::ElidedLabel(text);
    label->setFont(toolkit::font(role, bold));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    return label;
}

toolkit::FieldBox *filterDropDown(const QString &label, const QList<QPair<QString, QString>> &choices,
                                  const QString &value, std::function<void(const QString &)> chosen,
                                  const QString &objectName)
{
    auto *box = new toolkit::DropDown;
    box->setObjectName(objectName);
    QList<toolkit::DropDownItem> items;
    for (const auto &[v, l] : choices)
        items.append({v, l});
    box->setItems(items);
    box->setValue(value);
    box->setMinimumWidth(60);
    // The width hint follows four characters instead of the longest label, so long names do not
    // force a wide row.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(4);
    QObject::connect(box, &toolkit::DropDown::chosen, box, [chosen](const veyra::Value &v) {
        if (!v.isNull())
            chosen(v.toString());
    });
    return new toolkit::FieldBox(label, box);
}

QString shownChoice(const QString &selected, const QList<QPair<QString, QString>> &choices)
{
    QList<MenuItem<QString>> items;
    for (const auto &[v, l] : choices)
        items.append({v, l});
    return validateSelected<QString>(selected, items, kAll).value_or(kAll);
}

void rebuildLater(QObject *page, bool &queued, std::function<void()> rebuild)
{
    if (queued)
        return;
    queued = true;
    // The flag is captured by reference, so it must live as long as page: as the timer's context,
    // page takes the pending call with it when destroyed. Clearing the flag before rebuild lets
    // rebuild queue another.
    QTimer::singleShot(0, page, [&queued, rebuild = std::move(rebuild)] {
        queued = false;
        rebuild();
    });
}

routes::Args periodLogArgs(const CombinedLessonEntry &entry, const std::optional<UserProfile> &profile)
{
    routes::Args args;
    args.set(QStringLiteral("date"), entry.date);
    args.set(QStringLiteral("slot"), entry.period);
    // Without scheduledInfo the argument is still set, as an empty optional.
    args.set(QStringLiteral("displayLesson"), entry.scheduledInfo
                                                  ? std::optional<DisplayLesson>(entry.scheduledInfo->displayLesson)
                                                  : std::nullopt);
    args.set(QStringLiteral("timetableEntry"), entry.timetableEntry);
    args.set(QStringLiteral("termPlanId"),
             entry.scheduledInfo ? std::optional<QString>(entry.scheduledInfo->termPlanId) : std::nullopt);
    args.set(QStringLiteral("userProfile"), profile);
    return args;
}

}  // namespace korvane::scheduling
