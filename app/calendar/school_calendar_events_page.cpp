/*
 * Shows one year's school events as collapsible month cards that follow the database. The
 * constructor and setYear both end in setupStream, which starts a query for year_; each result
 * goes to buildGroups, which parses it, groups it by month and builds the whole view anew. Since
 * the cards are replaced each time, the page itself remembers which months are open. Adding,
 * editing and deleting go through the editor page or the database, and the running query then
 * refreshes the view.
 */
#include "calendar/school_calendar_events_page.h"

#include "calendar/calendar_common.h"
#include "calendar/calendar_widgets.h"
#include "calendar/school_events_grouping.h"
#include "main/records/keys.h"
#include "toolkit/drop_down.h"
#include "toolkit/error.h"
#include "toolkit/fields.h"
#include "toolkit/guard.h"
#include "toolkit/message_bar.h"
#include "toolkit/pickers.h"
#include "toolkit/spinner.h"
#include "toolkit/theme.h"
#include "toolkit/elided_label.h"
#include "toolkit/labels.h"
#include "toolkit/layouts.h"
#include "toolkit/live_list.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace korvane {

using namespace Qt::StringLiterals;
using cloud::Firestore;

namespace {

const QColor &kTeachGreen = toolkit::colors::green;
const QColor &kNoTeachOrange = toolkit::colors::orange;
const QColor &kAmber = toolkit::colors::amber;
const QColor &kEditBlue = toolkit::colors::blue;
const QString kLongDate = u"EEEE, MMMM dd, yyyy"_s;

cloud::CollectionReference eventsOf(const QString &uid) { return userCollection(uid, u"school_events"_s); }

// Has no default case, so a compiler can warn when a new EventIcon value is not handled. Event
// leaves the switch and shares the final return.
toolkit::Icon iconOf(EventIcon icon)
{
    switch (icon) {
    case EventIcon::Trip: return toolkit::Icon::Trip;
    case EventIcon::Exam: return toolkit::Icon::Exam;
    case EventIcon::Prize: return toolkit::Icon::Prize;
    case EventIcon::Concert: return toolkit::Icon::Concert;
    case EventIcon::Meeting: return toolkit::Icon::Meeting;
    case EventIcon::Sports: return toolkit::Icon::Sports;
    case EventIcon::Event: break;
    }
    return toolkit::Icon::Event;
}

QLabel *coloured(const QString &text, const QColor &color, QFont font)
{
    auto *l = toolkit::plainLabel(text);
    l->setFont(font);
    // The declaration ends with a semicolon so that a caller can append more, as eventRow does for
    // its tag.
    l->setStyleSheet(u"color: %1;"_s.arg(color.name()));
    return l;
}

// A month's card: its header toggles the rows below it.
class MonthCard : public QFrame {
public:
    // The initial state is applied without calling onToggle; the callback reports clicks alone, so
    // building a card does not write to the page's set of open months.
    MonthCard(const EventMonthGroup &group, bool expanded, std::function<void(bool)> onToggle)
        : onToggle_(std::move(onToggle))
    {
        setObjectName(u"monthCard"_s);
        setProperty("toolkitRole", u"card"_s);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(12, 8, 12, 8);
        auto *header = new QWidget;
        header->setCursor(Qt::PointingHandCursor);
        // A plain QWidget has no clicked signal, so the card watches the header's mouse events
        // through eventFilter.
        header->installEventFilter(this);
        header_ = header;
        auto *row = new QHBoxLayout(header);
        row->setContentsMargins(0, 0, 0, 0);
        auto *count = toolkit::plainLabel(QString::number(group.events.size()));
        count->setObjectName(u"monthCount"_s);
        count->setAlignment(Qt::AlignCenter);
        count->setFixedSize(36, 36);
        count->setStyleSheet(
            toolkit::withPalette(u"background: %1; color: @black; border-radius: 18px; font-weight: bold;"_s)
                .arg(toolkit::colors::primary.name()));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        // The first of the month serves merely to build a valid date; the pattern prints the month
        // name without day or year.
        auto *title = toolkit::plainLabel(formatDate(utcDate(QDate(group.year, group.month, 1)), u"MMMM"_s));
        title->setObjectName(u"monthTitle"_s);
        title->setFont(toolkit::font(toolkit::TextRole::TitleMedium, true));
        texts->addWidget(title);
        texts->addWidget(coloured(u"සිදුවීම් "_s + QString::number(group.events.size()) + u"ක්"_s, toolkit::colors::label,
                                  toolkit::font(toolkit::TextRole::BodyMedium)));
        arrow_ = new QLabel;
        row->addWidget(count);
        row->addLayout(texts, 1);
        row->addWidget(arrow_);
        column->addWidget(header);
        // All event rows sit in this one widget, so a single setVisible opens or closes the month.
        rows_ = new QWidget;
        rowsLayout_ = new QVBoxLayout(rows_);
        rowsLayout_->setContentsMargins(0, 4, 0, 0);
        column->addWidget(rows_);
        // Needs both rows_ and arrow_, so it can run no earlier than this.
        setExpanded(expanded);
    }
    QVBoxLayout *rows() const { return rowsLayout_; }
    bool expanded() const { return expanded_; }
    void setExpanded(bool expanded)
    {
        expanded_ = expanded;
        rows_->setVisible(expanded);
        arrow_->setText(expanded ? u"▲"_s : u"▼"_s);
    }

protected:
    // Toggles on release of any mouse button over the header. The state changes first, so
    // onToggle_ receives the new value, and returning true ends the handling of that event.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == header_ && event->type() == QEvent::MouseButtonRelease) {
            setExpanded(!expanded_);
            onToggle_(expanded_);
            return true;
        }
        return QFrame::eventFilter(watched, event);
    }

private:
    QWidget *header_;
    QLabel *arrow_;
    QWidget *rows_;
    QVBoxLayout *rowsLayout_;
    bool expanded_ = false;
    std::function<void(bool)> onToggle_;
};

}  // namespace

// ---- SchoolCalendarEventsPage ----

SchoolCalendarEventsPage::SchoolCalendarEventsPage(QWidget *parent)
    : Screen(parent),
      year_(QDate::currentDate().year()),
      uid_(signedInUid())
{
    setTitle(u"පාසල් දින දර්ශනය"_s);
    yearChooser_ = new toolkit::DropDown;
    yearChooser_->setObjectName(u"yearChooser"_s);
    QList<toolkit::DropDownItem> years;
    // Offers five years around the current one: if the page is opened in 2025, 2023 to 2027. The
    // choices are not rebuilt when another year is picked.
    for (int y = year_ - 2; y <= year_ + 2; ++y)
        years.append({cloud::Value(y), QString::number(y)});
    yearChooser_->setItems(years);
    yearChooser_->setValue(cloud::Value(year_));
    // Connected after the first setValue, because list_ is still null here and setYear would reach
    // it through setupStream.
    connect(yearChooser_, &toolkit::DropDown::chosen, this, [this](const cloud::Value &y) { setYear(int(y.toInt())); });
    addActionWidget(yearChooser_);

    list_ = new toolkit::LiveList;
    setBody(list_);
    own([this] { list_->stop(); });
    auto *add = addButton(QString(), u"සිදුවීම එකතු කරන්න"_s);
    connect(add, &QToolButton::clicked, this, [this] { openEditor(std::nullopt); });
    setFloatingButton(add);
    setupStream();
}

// Serves the chooser and outside callers alike, which is why it also sets the chooser's value.
// year_ must change before setupStream, which derives the query bounds from it. Open months are
// kept, as their keys include the year.
void SchoolCalendarEventsPage::setYear(int year)
{
    year_ = year;
    yearChooser_->setValue(cloud::Value(year_));
    setupStream();
}

void SchoolCalendarEventsPage::setupStream()
{
    if (!uid_) {
        list_->showFixed(toolkit::centredText(u"ලොඟ් වී නැත"_s));
        return;
    }
    // The bounds are local time and both inclusive, from 1 January 00:00:00 to 31 December
    // 23:59:59, unlike the UTC bounds that yearStartTimestamp gives for vacations and holidays.
    const QDateTime first(QDate(year_, 1, 1), QTime(0, 0, 0), Qt::LocalTime);
    const QDateTime last(QDate(year_, 12, 31), QTime(23, 59, 59), Qt::LocalTime);
    const cloud::Query query = eventsOf(*uid_)
                                   .where(u"eventDate"_s, u">="_s, cloud::Timestamp::fromDateTime(first).toValue())
                                   .where(u"eventDate"_s, u"<="_s, cloud::Timestamp::fromDateTime(last).toValue())
                                   .orderBy(u"eventDate"_s);
    // Takes the documents as a whole rather than row by row, since a month card needs all its
    // events and their count when it is built.
    list_->listen(query, u"දෝෂය: "_s, [this](const QList<cloud::DocumentSnapshot> &docs) { return buildGroups(docs); });
}

// Builds the complete content for one query result. If one document fails to parse with a
// std::exception, the error text replaces the whole view, so no partial year is shown.
QWidget *SchoolCalendarEventsPage::buildGroups(const QList<cloud::DocumentSnapshot> &docs)
{
    QList<SchoolEvent> events;
    try {
        for (const cloud::DocumentSnapshot &doc : docs)
            events.append(SchoolEvent::fromFirestore(doc));
    } catch (const std::exception &e) {
        return toolkit::centredText(u"දෝෂය: "_s + toolkit::errorText(e));
    }
    // An empty year gets a centred hint, held in the middle by a stretch above and one below.
    if (events.isEmpty()) {
        auto *empty = new QWidget;
        auto *l = new QVBoxLayout(empty);
        l->addStretch(1);
        auto *icon = new QLabel;
        icon->setPixmap(toolkit::icon(toolkit::Icon::EventNote, toolkit::colors::label).pixmap(64, 64));
        l->addWidget(icon, 0, Qt::AlignHCenter);
        auto *text = coloured(QString::number(year_) + u" සඳහා පාසල් සිදුවීම් නැත"_s, toolkit::colors::text,
                              toolkit::font(toolkit::TextRole::TitleMedium));
        text->setObjectName(u"noEvents"_s);
        l->addWidget(text, 0, Qt::AlignHCenter);
        l->addWidget(coloured(u"විශේෂ පාසල් සිදුවීම් එකතු කිරීමට + ටැබ් කරන්න"_s, toolkit::colors::label,
                              toolkit::font(toolkit::TextRole::BodyMedium)),
                     0, Qt::AlignHCenter);
        l->addStretch(1);
        return empty;
    }
    // Filled in by scrollColumn through its reference parameter; the cards go into this layout,
    // while the surrounding scroll area is what gets returned.
    QVBoxLayout *column = nullptr;
    QScrollArea *area = toolkit::scrollColumn(column);
    for (const EventMonthGroup &group : groupEventsByMonth(events)) {
        // Numbers months consecutively across years: March 2025 gives 2025 * 12 + 3 - 1 = 24302,
        // while December 2024 and January 2025 give 24299 and 24300. The same month in two years
        // therefore has two separate states.
        const int key = group.year * 12 + group.month - 1;
        // The callback records the state in the page's expanded_, from which the next rebuild
        // reads it. Without this, every database change would close the open months. A month not
        // yet opened starts closed.
        auto *card = new MonthCard(group, expanded_.contains(key), [this, key](bool expanded) {
            if (expanded)
                expanded_.insert(key);
            else
                expanded_.remove(key);
        });
        for (const SchoolEvent &event : group.events)
            card->rows()->addWidget(eventRow(event));
        column->addWidget(card);
    }
    // Takes up the spare height, so that a few closed cards stay at the top.
    column->addStretch(1);
    return area;
}

QWidget *SchoolCalendarEventsPage::eventRow(const SchoolEvent &event)
{
    // One colour for both the icon and the tag, so the two agree on whether teaching is possible
    // that day.
    const QColor teach = event.canTeach ? kTeachGreen : kNoTeachOrange;
    auto *row = new ListRow(event.eventName);
    row->setObjectName(u"eventRow"_s);
    auto *icon = new QLabel;
    icon->setObjectName(u"eventIcon"_s);
    icon->setPixmap(toolkit::icon(iconOf(eventIcon(event.eventType)), teach).pixmap(28, 28));
    // Keeps the kind readable on the widget as a number, which the drawn pixmap does not allow.
    icon->setProperty("eventIcon", int(eventIcon(event.eventType)));
    row->addLeading(icon);
    row->addLine(formatDate(event.eventDate, kLongDate));
    auto *tags = new QWidget;
    auto *tagRow = new QHBoxLayout(tags);
    tagRow->setContentsMargins(0, 2, 0, 2);
    tagRow->setSpacing(8);
    auto *tag = coloured(event.canTeach ? u"✓ ඉගෙන්වීම පුළුවනි"_s : u"✗ වැඩ නොකරන දිනය"_s, teach,
                         toolkit::font(toolkit::TextRole::BodySmall, true));
    tag->setObjectName(u"teachTag"_s);
    // setStyleSheet replaces the old sheet, so the border is appended to the existing text to keep
    // the colour set by coloured.
    tag->setStyleSheet(tag->styleSheet() +
                       u" border: 1px solid %1; border-radius: 6px; padding: 1px 6px;"_s.arg(teach.name()));
    tagRow->addWidget(tag);
    auto *type = toolkit::clampedLabel(event.eventType, 1, toolkit::TextRole::BodySmall, toolkit::colors::label);
    type->setObjectName(u"eventType"_s);
    tagRow->addWidget(type, 1);
    row->lines()->addWidget(tags);
    // The description is optional and may also be present but empty; both cases add no line. The
    // presence test must come first, because the second test dereferences the value.
    if (event.description && !event.description->isEmpty()) {
        auto *description = toolkit::clampedLabel(*event.description, 4, toolkit::TextRole::BodySmall,
                                                  toolkit::colors::label);
        QFont italic = description->font();
        italic.setItalic(true);
        description->setFont(italic);
        description->setObjectName(u"eventDescription"_s);
        row->lines()->addWidget(description);
    }
    row->addTrailing(iconButton(toolkit::Icon::Edit, kEditBlue, {}, [this, event] { openEditor(event); }));
    // Deleting needs no more than the id, so that alone is copied into the lambda, while the edit
    // button above copies the whole event for the editor.
    const QString id = event.id;
    row->addTrailing(iconButton(toolkit::Icon::Delete, toolkit::colors::red, {}, [this, id] {
        toolkit::launch(
            this, [this, id] { return deleteEvent(id); }, u"event delete"_s);
    }));
    return row;
}

// Without an event the editor opens for a new one; with one, it receives that event to edit.
void SchoolCalendarEventsPage::openEditor(std::optional<SchoolEvent> event)
{
    toolkit::launch(
        this, [this, event]() -> QCoro::Task<> { co_await navigator()->push(new AddEditSchoolEventPage(event)); },
        u"event editor"_s);
}

// Asks first, then removes the document. The id is passed by value because it is used after the
// coroutine has been suspended by the dialog.
QCoro::Task<> SchoolCalendarEventsPage::deleteEvent(QString id)
{
    if (!uid_)
        co_return;
    toolkit::Guard guard(this);
    const bool yes =
        co_await confirmDelete(this, u"සිදුවීම මකන්නද?"_s, u"ඔබට විශ්වාසද මෙම පාසල් සිදුවීම මකන්න?"_s, u"අවලංගු කරන්න"_s, u"මකන්න"_s);
    // Stops on a refusal and also when the page was destroyed during the dialog; in the latter
    // case even reading uid_ below would be invalid.
    if (!yes || !guard)
        co_return;
    try {
        co_await eventsOf(*uid_).doc(id).remove();
        if (guard)
            toolkit::showMessage(this, u"සිදුවීම සාර්ථකව මැකීම"_s);
    } catch (...) {
        // Any exception from the removal ends here and becomes a message, or is dropped when there
        // is no page left to show it.
        if (guard)
            toolkit::showFailure(this, u"සිදුවීම මැකීමේ දෝෂය: "_s, std::current_exception());
    }
}

}  // namespace korvane
