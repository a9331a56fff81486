/*
 * Shows one day's periods as small cards, fed by a single asynchronous load that the constructor
 * starts. loadPreviewData gathers the timetable, the scheduled parts, the grid cells and the logs
 * into day_, and rebuild turns day_ into one of three pages of a stack: a spinner, a message or
 * the list. The pages are addressed by index, so the order in which the constructor adds them
 * matters. A failed load still ends in rebuild, with whatever had reached day_ by then.
 */
#include "reports/daily_report_preview.h"

#include "cloud/firestore.h"
#include "main/signed_in_user.h"
#include "main/paths.h"
#include "services/dates.h"
#include "main/records/record_error.h"
#include "reports/day_schedule.h"
#include "toolkit/error.h"
#include "toolkit/guard.h"
#include "toolkit/icons.h"
#include "toolkit/labels.h"
#include "toolkit/spinner.h"
#include "toolkit/theme.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace korvane {

using namespace Qt::StringLiterals;
using toolkit::plainTextLabel;

namespace {

cloud::CollectionReference userCollection(const QString &uid, const QString &name)
{
    return cloud::Firestore::instance().collection(paths::userCollection(uid, name));
}

QWidget *lineRow(const PreviewLine &line)
{
    // These starting values are what NotScheduled shows; Break replaces only the icon and stays
    // grey.
    toolkit::Icon icon = toolkit::Icon::Event;
    QColor colour = toolkit::colors::grey;
    switch (line.mark) {
    case PreviewMark::Break: icon = toolkit::Icon::Cup; break;
    case PreviewMark::Logged:
        icon = toolkit::Icon::CheckCircle;
        colour = toolkit::colors::green;
        break;
    case PreviewMark::Scheduled:
        icon = toolkit::Icon::EventNote;
        colour = toolkit::colors::blue;
        break;
    case PreviewMark::NotScheduled: break;
    case PreviewMark::Class:
        icon = toolkit::Icon::AssignmentPerson;
        colour = toolkit::colors::amber;
        break;
    }
    auto *card = new QFrame;
    card->setObjectName(u"previewLine"_s);
    // QLabel is a QFrame too, so the selector names the card: a bare QFrame rule would also give
    // the labels inside it this background and radius.
    card->setStyleSheet(u"QFrame#previewLine { background: %1; border-radius: 10px; }"_s.arg(
        toolkit::colors::surface.name()));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(12);
    row->addWidget(toolkit::iconLabel(icon, colour, 20), 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    QLabel *title = plainTextLabel(line.title, toolkit::TextRole::BodyMedium, toolkit::colors::text, true);
    title->setObjectName(u"previewTitle"_s);
    texts->addWidget(title);
    if (line.mark != PreviewMark::Break) {
        QLabel *sub = plainTextLabel(line.subtitle, toolkit::TextRole::BodySmall, toolkit::colors::label);
        sub->setObjectName(u"previewSubtitle"_s);
        texts->addWidget(sub);
    }
    row->addLayout(texts, 1);
    return card;
}

}  // namespace

DailyReportPreview::DailyReportPreview(QDate date, std::optional<QString> timetableId, QWidget *parent)
    : QWidget(parent),
      date_(date),
      timetableId_(std::move(timetableId))
{
    setObjectName(u"dailyReportPreview"_s);
    uid_ = signedInUid();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Page 0 is the spinner, 1 the message and 2 the list; rebuild and message() rely on these
    // numbers.
    stack_ = new QStackedWidget;
    auto *waiting = new QWidget;
    auto *centre = new QVBoxLayout(waiting);
    centre->addWidget(new toolkit::Spinner, 0, Qt::AlignCenter);
    stack_->addWidget(waiting);

    auto *empty = new QWidget;
    auto *emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addStretch(1);
    messageIcon_ = new QLabel;
    messageIcon_->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(messageIcon_, 0, Qt::AlignHCenter);
    message_ = plainTextLabel(QString(), toolkit::TextRole::BodyMedium, toolkit::colors::label);
    message_->setObjectName(u"previewMessage"_s);
    message_->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(message_);
    emptyColumn->addStretch(1);
    stack_->addWidget(empty);

    list_ = new QScrollArea;
    list_->setObjectName(u"previewList"_s);
    list_->setWidgetResizable(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setStyleSheet(u"QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"_s);
    stack_->addWidget(list_);
    column->addWidget(stack_);

    // The stack has to be complete by now: this call selects the spinner page, and without a user
    // the load below reaches rebuild without waiting for anything.
    rebuild();
    toolkit::launch(
        this, [this] { return loadPreviewData(); }, u"daily report preview"_s);
}

// The guard is tested after each co_await and before a member is used again, because the widget
// may be destroyed while a reply is on its way.
QCoro::Task<> DailyReportPreview::loadPreviewData()
{
    const toolkit::Guard guard(this);
    // Without a user nothing can be read. rebuild then finds no timetable and shows that message,
    // and loaded() is not emitted on this path.
    if (!uid_) {
        loading_ = false;
        rebuild();
        co_return;
    }
    const QString uid = *uid_;
    try {
        std::optional<Timetable> timetable;
        if (timetableId_) {
            const auto ref = userCollection(uid, u"timetables"_s).docById(*timetableId_);
            const cloud::DocumentSnapshot doc = co_await ref.get();
            KORVANE_RETURN_IF_GONE(guard);
            if (doc.exists)
                timetable = Timetable::fromFirestore(doc);
        }
        // Reached when no id was given and also when the given id has no document; the timetable
        // marked isDefault then takes its place. If none is marked, only the logs are read.
        if (!timetable) {
            const auto query = userCollection(uid, u"timetables"_s).where(u"isDefault"_s, u"=="_s, true).limit(1);
            const cloud::QuerySnapshot snap = co_await query.get();
            KORVANE_RETURN_IF_GONE(guard);
            if (!snap.empty())
                timetable = Timetable::fromFirestore(snap.docs.first());
        }
        if (timetable) {
            day_.timetable = timetable;
            for (int n = 1; n <= timetable->periodsPerDay; ++n)
                day_.periodNumbers.append(n);
            const QString weekday = dates::format(date_, u"EEEE"_s);
            DaySchedule schedule = co_await loadDaySchedule(uid, timetable->id, date_);
            KORVANE_RETURN_IF_GONE(guard);
            day_.parts = std::move(schedule.parts);
            QHash<QString, TimetableEntry> cells = co_await loadTimetableCells(uid, timetable->id, weekday);
            KORVANE_RETURN_IF_GONE(guard);
            day_.cells = std::move(cells);
        }
        const auto logRef = userCollection(uid, u"daily_logs"_s).docById(dates::dayKey(date_));
        const cloud::DocumentSnapshot logs = co_await logRef.get();
        KORVANE_RETURN_IF_GONE(guard);
        const veyra::Value periods = logs.data.value(u"periods"_s);
        if (logs.exists && periods.isMap()) {
            for (auto it = periods.map().cbegin(); it != periods.map().cend(); ++it) {
                // One period that is not a map ends the reading: the throw goes to the handler
                // below, and the logs inserted before it stay in day_.
                if (!it.value().isMap())
                    throw RecordError(u"DailyLogEntry"_s, it.key(), u"must be a map"_s);
                day_.logs.insert(it.key(), DailyLogEntry::fromFirestore(it.value().map()));
            }
        }
    } catch (...) {
        // A failure is only written to the debug output. The remaining steps are skipped, and the
        // code below still leaves the loading state.
        KORVANE_RETURN_IF_GONE(guard);
        qDebug().noquote() << u"Error loading preview data: "_s + toolkit::errorText(std::current_exception());
    }
    KORVANE_RETURN_IF_GONE(guard);
    // The flag must be cleared before rebuild, which shows the spinner as long as it is set.
    // loaded() comes last so that its listeners find lines() and message() up to date.
    loading_ = false;
    rebuild();
    emit loaded();
}

void DailyReportPreview::rebuild()
{
    // Cleared before any return, so lines() is empty while the spinner or a message is showing.
    lines_.clear();
    if (loading_) {
        stack_->setCurrentIndex(0);
        return;
    }
    const QString weekday = dates::format(date_, u"EEEE"_s);
    const auto showMessage = [this](toolkit::Icon icon, const QString &text) {
        messageIcon_->setPixmap(toolkit::iconPixmap(icon, toolkit::colors::label, 40));
        message_->setText(text);
        stack_->setCurrentIndex(1);
    };
    if (!day_.timetable) {
        showMessage(toolkit::Icon::Table, u"No timetable configured"_s);
        return;
    }
    // schoolDays holds weekday names, so the comparison is by text: with Monday to Friday in the
    // list, a Saturday gets the message even if it has logs.
    if (!day_.timetable->schoolDays.contains(weekday)) {
        showMessage(toolkit::Icon::Calendar, u"Not a school day"_s);
        return;
    }
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 4, 0, 12);
    column->setSpacing(6);
    for (int n : day_.periodNumbers) {
        const PreviewLine line = previewLine(day_, weekday, n);
        lines_.append(line);
        column->addWidget(lineRow(line));
    }
    column->addStretch(1);
    // The scroll area takes ownership of the content and deletes the one set before it, so a
    // rebuild replaces the cards and does not add to them.
    list_->setWidget(content);
    stack_->setCurrentIndex(2);
}

// The label keeps its last text when another page is shown, so the page index decides whether
// there is a message.
QString DailyReportPreview::message() const { return stack_->currentIndex() == 1 ? message_->text() : QString(); }

}  // namespace korvane
