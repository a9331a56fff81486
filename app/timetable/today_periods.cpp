/*
 * Turns the dashboard's state for one slot into a plain model, then builds a card from that model.
 * `periodCardModel` does the lookups and decides what is shown; `PeriodCard` keeps the finished
 * model and lays out its widgets once, in the constructor. A card does not follow later changes,
 * so new state, the running progress included, needs a new model and a new card. After
 * construction a tap reads only the stored break flag and `onTap`, which the owner sets.
 */
#include "timetable/today_periods.h"

#include "toolkit/elided_label.h"
#include "toolkit/labels.h"
#include "toolkit/icons.h"
#include "timetable/home_navigation.h"
#include "toolkit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

namespace korvane {

namespace {

// References bind without reading the colours, so these constants do not depend on the palette
// being initialised first.
const QColor &kRunning = toolkit::colors::primary;
const QColor &kBreakCard = toolkit::colors::surfaceHighest;
const QColor &kLessonCard = toolkit::colors::lessonCard;
const QColor &kEmptyCard = toolkit::colors::surface;
const QColor &kTimeText = toolkit::colors::label;

QLabel *chip(const QString &text, const QColor &background)
{
    // One line as long as the text, up to a third of a wide row; cut beyond that.
    auto *label = new toolkit::ElidedLabel(text);
    // Preferred lets the layout make the chip narrower than its text when the row is tight; Fixed
    // keeps its height at one line.
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    label->setMaximumWidth(320);
    label->setObjectName(QStringLiteral("periodChip"));
    label->setFont(toolkit::font(toolkit::TextRole::BodySmall, true));
    // The palette names are filled in once for all chips, while %1 stays open for each chip's own
    // background.
    static const QString style =
        toolkit::withPalette(QStringLiteral("background: %1; color: @text; border-radius: 8px; padding: 1px 8px;"));
    label->setStyleSheet(style.arg(background.name()));
    return label;
}

}  // namespace

// Each pointer in `state` is dereferenced without a check, so all six must be set before the call.
// Maps may lack the slot: each lookup then leaves a default or a placeholder text.
PeriodCardModel periodCardModel(const TodayState &state, int slot)
{
    PeriodCardModel m;
    m.slot = slot;
    // The schedule is keyed by number, but breaks, cells, times and statuses by the slot as text,
    // so slot 3 is looked up as 3 and as "3".
    m.key = QString::number(slot);
    m.isBreak = state.timetable->breakPeriods.contains(m.key);
    // Only the badge shows this number; the lookups keep using the slot itself.
    m.shownNumber = shownSlotNumber(state.timetable->breakPeriods, slot);
    if (const auto it = state.schedule->constFind(slot); it != state.schedule->constEnd()) {
        m.lesson = it->displayLesson;
        m.termPlanId = it->termPlanId;
    }
    if (const auto it = state.entries->constFind(m.key); it != state.entries->constEnd())
        m.entry = *it;
    m.timeText = state.slotTimes->value(m.key, QStringLiteral("Time not set"));

    // The order decides what wins: a break over a placed lesson, a lesson over the cell's own
    // subject, and the placeholder only when there is neither lesson nor cell. A break with a
    // lesson placed on it still shows as a break, although `lesson` stays filled in the model.
    if (m.isBreak) {
        m.title = QStringLiteral("විවේකකාලය");
        m.color = kBreakCard;
    } else if (m.lesson) {
        m.title = m.lesson->lesson.title;
        m.description = m.lesson->lesson.description;
        m.color = kLessonCard;
    } else if (!m.entry) {
        m.title = QStringLiteral("No Class Scheduled");
        m.color = kEmptyCard;
    } else {
        m.title = m.entry->subject;
        m.description = m.entry->activity;
        m.color = kLessonCard;
    }
    // Chips come from the cell even when the title comes from a lesson, so a placed lesson still
    // shows the subject and grade of its slot.
    if (!m.isBreak && m.entry) {
        if (!m.entry->subject.isEmpty())
            m.subjectChip = m.entry->subject;
        if (!m.entry->grade.isEmpty())
            m.gradeChip = m.entry->grade;
    }
    // An empty description counts as none, so the card adds no blank label for it.
    if (m.description && m.description->isEmpty())
        m.description.reset();
    if (m.isBreak)
        m.description.reset();

    // A slot without a log gives an empty string here. That, and a status other than the two
    // below, keeps `LogMark::None`.
    const QString status = state.statuses->value(m.key);
    if (status == QLatin1String("completed"))
        m.mark = LogMark::Completed;
    else if (status == QLatin1String("incomplete"))
        m.mark = LogMark::Incomplete;

    // For other slots the running fields keep their defaults, and the card leaves out the label,
    // the bar and the highlighted border.
    if (state.running->slot == slot) {
        m.running = true;
        m.runningLabel = runningSlotLabel(state.running->elapsedMinutes, state.running->remainingMinutes);
        m.progress = state.running->progress;
    }
    return m;
}

PeriodCard::PeriodCard(PeriodCardModel model, QWidget *parent) : QFrame(parent), model_(std::move(model))
{
    // The parameter has been moved from by now, so the body must read the stored model.
    const PeriodCardModel &m = model_;
    setObjectName(QStringLiteral("periodCard"));
    setProperty("slot", m.slot);
    if (!m.isBreak)
        setCursor(Qt::PointingHandCursor);
    // QLabel is a QFrame too, so the id in the selector keeps this background and border off the
    // labels inside the card.
    setStyleSheet(QStringLiteral("QFrame#periodCard { background: %1; border-radius: 14px; border: %2; }")
                      .arg(m.color.name(),
                           m.running ? QStringLiteral("2px solid %1").arg(kRunning.name()) : QStringLiteral("none")));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(14, 10, 14, m.running ? 8 : 10);
    outer->setSpacing(6);
    // Inner layouts and widgets are created without a parent. Once they join the card's layout the
    // card owns them and deletes them with itself.
    auto *row = new QHBoxLayout;
    row->setSpacing(14);
    outer->addLayout(row);

    auto *badge = toolkit::plainLabel(QString());
    badge->setObjectName(QStringLiteral("slotBadge"));
    badge->setFixedSize(40, 40);
    badge->setAlignment(Qt::AlignCenter);
    const QColor badgeColor = m.running ? kRunning : toolkit::colors::surfaceHighest;
    badge->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 20px; color: %2; border: none;")
            .arg(badgeColor.name(), m.running ? toolkit::colors::white.name() : toolkit::colors::text.name()));
    if (m.isBreak) {
        // A break shows a cup in place of its number.
        badge->setPixmap(toolkit::iconPixmap(toolkit::Icon::Cup, m.running ? Qt::white : toolkit::colors::text, 22));
    } else {
        badge->setText(QString::number(m.shownNumber));
        badge->setFont(toolkit::font(toolkit::TextRole::TitleMedium, m.running));
    }
    row->addWidget(badge, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *timeRow = new QHBoxLayout;
    timeRow->setSpacing(8);
    auto *time = toolkit::plainLabel(m.timeText);
    time->setObjectName(QStringLiteral("slotTime"));
    time->setFont(toolkit::font(toolkit::TextRole::BodySmall));
    time->setStyleSheet(QStringLiteral("color: %1; border: none;").arg(kTimeText.name()));
    timeRow->addWidget(time);
    if (m.running) {
        auto *running = toolkit::plainLabel(m.runningLabel);
        running->setObjectName(QStringLiteral("runningLabel"));
        running->setFont(toolkit::font(toolkit::TextRole::BodySmall, true));
        static const QString runningStyle = toolkit::withPalette(
            QStringLiteral("color: @white; background: @primary; border-radius: 6px; padding: 0 6px;"));
        running->setStyleSheet(runningStyle);
        timeRow->addWidget(running);
    }
    timeRow->addStretch(1);
    texts->addLayout(timeRow);

    auto *title = new toolkit::ElidedLabel(m.title);
    title->setObjectName(QStringLiteral("slotTitle"));
    title->setFont(toolkit::font(toolkit::TextRole::TitleMedium, true));
    title->setStyleSheet(QStringLiteral("border: none;"));
    texts->addWidget(title);

    if (m.subjectChip || m.gradeChip) {
        auto *chips = new QHBoxLayout;
        chips->setSpacing(6);
        if (m.subjectChip)
            chips->addWidget(chip(*m.subjectChip, toolkit::colors::blue800));
        if (m.gradeChip)
            chips->addWidget(chip(*m.gradeChip, toolkit::colors::pink800));
        chips->addStretch(1);
        texts->addLayout(chips);
    }
    if (m.description) {
        auto *description = toolkit::clampedLabel(*m.description, 2, toolkit::TextRole::BodyMedium,
                                                  toolkit::colors::slate300);
        description->setObjectName(QStringLiteral("slotDescription"));
        // Starting from the label's own font changes only the slant and keeps the size of its text
        // role.
        QFont italic = description->font();
        italic.setItalic(true);
        description->setFont(italic);
        texts->addWidget(description);
    }
    // Stretch 1 gives the texts the width left over by the badge and the mark.
    row->addLayout(texts, 1);

    // Breaks get no mark, not even the chevron, in line with their missing hand cursor and tap.
    if (!m.isBreak) {
        auto *mark = new QLabel;
        mark->setObjectName(QStringLiteral("statusMark"));
        mark->setStyleSheet(QStringLiteral("border: none;"));
        switch (m.mark) {
        case LogMark::Completed:
            mark->setPixmap(toolkit::iconPixmap(toolkit::Icon::CheckCircle, toolkit::colors::green, 26));
            mark->setProperty("mark", QStringLiteral("completed"));
            break;
        case LogMark::Incomplete:
            mark->setPixmap(toolkit::iconPixmap(toolkit::Icon::Pending, toolkit::colors::orange, 26));
            mark->setProperty("mark", QStringLiteral("incomplete"));
            break;
        case LogMark::None:
            mark->setPixmap(toolkit::iconPixmap(toolkit::Icon::ChevronRight, toolkit::colors::grey, 22));
            mark->setProperty("mark", QStringLiteral("none"));
            break;
        }
        row->addWidget(mark, 0, Qt::AlignVCenter);
    }

    if (m.running) {
        auto *bar = new QProgressBar;
        bar->setObjectName(QStringLiteral("slotProgress"));
        bar->setTextVisible(false);
        // Progress is taken as a fraction from 0 to 1 and shown in thousandths, cut to a whole
        // number: 0.4567 becomes 456. QProgressBar ignores values outside its range.
        bar->setRange(0, 1000);
        bar->setValue(int(m.progress * 1000));
        bar->setFixedHeight(4);
        static const QString barStyle =
            toolkit::withPalette(QStringLiteral("QProgressBar { background: @surfaceHighest; border: none; "
                                                "border-radius: 2px; }"
                                                "QProgressBar::chunk { background: @primary; border-radius: 2px; }"));
        bar->setStyleSheet(barStyle);
        outer->addWidget(bar);
    }
}

// A tap counts on release of the left button, and only while the pointer is still over the card,
// so dragging off cancels it. An unset `onTap` makes the card inert.
void PeriodCard::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && !model_.isBreak && onTap)
        onTap();
}

}  // namespace korvane
