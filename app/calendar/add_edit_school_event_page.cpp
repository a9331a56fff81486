/*
 * A form for adding or changing one school event, including whether teaching is possible that day.
 * Date, type and the teaching choice live in date_, eventType_ and canTeach_, while the name and
 * description are read from their widgets on saving. setCanTeach and selectDate change the members
 * and then call refresh, which redraws the date row and the colour of the teaching card. saveEvent
 * puts everything into one map and passes it to writeAndClose, with a spinner in place of the form
 * meanwhile.
 */
#include "calendar/add_edit_school_event_page.h"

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

// Bound by reference, so no colour is copied from the theme while static objects are still being
// initialised.
const QColor &kTeachGreen = toolkit::colors::green;
const QColor &kAmber = toolkit::colors::amber;
const QString kLongDate = u"EEEE, MMMM dd, yyyy"_s;

cloud::CollectionReference eventsOf(const QString &uid) { return userCollection(uid, u"school_events"_s); }

QLabel *coloured(const QString &text, const QColor &color, QFont font)
{
    auto *l = toolkit::plainLabel(text);
    l->setFont(font);
    l->setStyleSheet(u"color: %1;"_s.arg(color.name()));
    return l;
}

}  // namespace

AddEditSchoolEventPage::AddEditSchoolEventPage(std::optional<SchoolEvent> event, QWidget *parent)
    : Screen(parent),
      event_(std::move(event))
{
    setTitle(event_ ? u"පාසල් සිදුවීම සංශෝධනය"_s : u"පාසල් සිදුවීම එකතු කරන්න"_s);
    // A new event starts at the current moment, an existing one at its stored date. Unless a day
    // is picked, that value is saved as it is, time of day included.
    date_ = event_ ? event_->eventDate : QDateTime::currentDateTime();
    eventType_ = event_ ? event_->eventType : kOtherEventType;
    // A new event starts as a day without teaching; the test of event_ also keeps the empty
    // optional from being dereferenced.
    canTeach_ = event_ && event_->canTeach;

    auto *stack = new QStackedWidget;
    QVBoxLayout *column = nullptr;
    QScrollArea *area = toolkit::scrollColumn(column);
    column->setSpacing(14);
    form_ = area;

    auto *info = new toolkit::Card;
    auto *infoText = toolkit::plainLabel(u"විශේෂ පාසල් සිදුවීම් සටහන් කර මෙම දිනවල ඉගෙන්වීමට පුළුවන්ද යන්න සටහන් කරන්න."_s);
    infoText->setWordWrap(true);
    info->content()->setContentsMargins(16, 12, 16, 12);
    info->content()->addWidget(infoText);
    column->addWidget(info);

    name_ = new toolkit::TextField(u"සිදුවීමේ නම *"_s);
    name_->setHint(u"උදා: වාර්ෂික ක්රීඩා දිනය"_s);
    column->addWidget(name_);

    type_ = new toolkit::DropDown;
    QList<toolkit::DropDownItem> types;
    for (const QString &t : schoolEventTypes())
        types.append({cloud::Value(t), t});
    type_->setItems(types);
    // A stored type outside the list shows as an entry of its own and is kept.
    type_->setUnknownValuePolicy(toolkit::DropDown::UnknownValue::ShowAsEntry);
    type_->setValue(cloud::Value(eventType_));
    // Keeps eventType_ in step with the drop-down, because saving reads the member and not the
    // widget.
    connect(type_, &toolkit::DropDown::chosen, this, [this](const cloud::Value &t) { eventType_ = t.toString(); });
    column->addWidget(new toolkit::FieldBox(u"සිදුවීමේ වර්ගය *"_s, type_));

    dateRow_ = new DateRow(u"සිදුවීමේ දිනය *"_s, [this] {
        toolkit::launch(
            this, [this] { return selectDate(); }, u"event date picker"_s);
    });
    column->addWidget(dateRow_);

    auto *teach = new QFrame;
    teach->setObjectName(u"teachCard"_s);
    teachCard_ = teach;
    auto *teachColumn = new QVBoxLayout(teach);
    teachColumn->setContentsMargins(16, 12, 16, 12);
    auto *question = toolkit::plainLabel(u"මෙම දිනය ඉගෙන්වීමට පුළුවන්ද?"_s);
    question->setFont(toolkit::font(toolkit::TextRole::TitleMedium, true));
    teachColumn->addWidget(question);
    // A button group is exclusive by default, so checking one answer unchecks the other.
    auto *group = new QButtonGroup(teach);
    // Captures by reference because it runs only inside this constructor. The toggled handler
    // within it outlives the constructor and therefore captures this and value by copy.
    const auto choice = [&](const QString &title, const QString &subtitle, bool value) {
        auto *radio = new QRadioButton(title);
        radio->setFont(toolkit::font(toolkit::TextRole::BodyLarge));
        group->addButton(radio);
        connect(radio, &QRadioButton::toggled, this, [this, value](bool on) {
            // Switching answers fires toggled on both buttons. Going from yes to no, yes_ reports
            // false and is ignored, then no_ reports true and calls setCanTeach(false).
            if (on)
                setCanTeach(value);
        });
        teachColumn->addWidget(radio);
        auto *sub = coloured(subtitle, toolkit::colors::label, toolkit::font(toolkit::TextRole::BodySmall));
        sub->setContentsMargins(28, 0, 0, 4);
        teachColumn->addWidget(sub);
        return radio;
    };
    yes_ = choice(u"ඔව්, මට ඉගෙන්විය හැකියි"_s, u"වැඩ කරන දිනය ලෙස තබාගන්න"_s, true);
    no_ = choice(u"නැහැ, මට ඉගෙන්විය නොහැකියි"_s, u"වැඩ නොකරන දිනය ලෙස සටහන් කරන්න"_s, false);
    column->addWidget(teach);

    description_ = new QTextEdit;
    // The text is saved through toPlainText, so formatting pasted in would be lost anyway.
    description_->setAcceptRichText(false);
    // Room for three lines and a margin: with a line spacing of 17 this gives 17 * 3 + 20 = 71
    // pixels.
    description_->setFixedHeight(QFontMetrics(description_->font()).lineSpacing() * 3 + 20);
    auto *descriptionField = new toolkit::FieldBox(u"විස්තරය (අවශ්ය නොවේ)"_s, description_);
    descriptionField->setHint(u"සිදුවීම පිළිබඳ අමතර සටහන්"_s);
    column->addWidget(descriptionField);

    QPushButton *save = toolkit::makeButton(event_ ? u"යාවත්කාලීන කරන්න"_s : u"සුරකිමු කරන්න"_s);
    save->setObjectName(u"saveButton"_s);
    save->setMinimumHeight(44);
    connect(save, &QPushButton::clicked, this, [this] {
        toolkit::launch(
            this, [this] { return saveEvent(); }, u"event save"_s);
    });
    column->addWidget(save);
    column->addStretch(1);

    // The order matters: setBusy shows the form as index 0 and the spinner as index 1.
    stack->addWidget(area);
    stack->addWidget(toolkit::centredSpinner());
    setBody(stack);

    // Has to come after the widgets are built. Checking a radio button below already runs
    // setCanTeach and refresh, which use yes_, no_, dateRow_ and teachCard_.
    if (event_) {
        name_->setText(event_->eventName);
        description_->setPlainText(event_->description.value_or(QString()));
    }
    (canTeach_ ? yes_ : no_)->setChecked(true);
    refresh();
}

// Called from the toggled handlers and itself checks a radio button. That does not loop, because
// setChecked on a button that is already checked emits no signal.
void AddEditSchoolEventPage::setCanTeach(bool canTeach)
{
    canTeach_ = canTeach;
    (canTeach_ ? yes_ : no_)->setChecked(true);
    refresh();
}

void AddEditSchoolEventPage::refresh()
{
    dateRow_->setValue(formatDate(date_, kLongDate));
    const QColor c = canTeach_ ? kTeachGreen : kAmber;
    // The selector names the frame by its object name because QLabel is also a QFrame; a plain
    // QFrame rule would draw the border around the labels inside the card too.
    teachCard_->setStyleSheet(u"QFrame#teachCard { background: rgba(%1, %2, %3, 40); border: 1px solid %4; "
                              u"border-radius: 12px; }"_s.arg(c.red())
                                  .arg(c.green())
                                  .arg(c.blue())
                                  .arg(c.name()));
}

void AddEditSchoolEventPage::setBusy(bool busy)
{
    busy_ = busy;
    // Switches the visible page of the stack and destroys nothing, so what was typed is still
    // there if saving fails and the form comes back.
    if (auto *stack = qobject_cast<QStackedWidget *>(body()))
        stack->setCurrentIndex(busy ? 1 : 0);
}

QCoro::Task<> AddEditSchoolEventPage::selectDate()
{
    toolkit::Guard guard(this);
    toolkit::DatePickerOptions options;
    options.first = QDate(2020, 1, 1);
    options.last = QDate(2030, 1, 1);
    // A date outside the range: the picker starts at the nearer end of it.
    options.initial = date_.date();
    const std::optional<QDate> picked = co_await toolkit::pickDate(this, options);
    // A picker closed without a choice leaves date_ untouched.
    if (!guard || !picked)
        co_return;
    // Replaces the whole value, so the time of day that a new event started with is gone once a
    // day is picked.
    date_ = utcDate(*picked);
    refresh();
}

QCoro::Task<> AddEditSchoolEventPage::saveEvent()
{
    // Trimmed first, so a name made of spaces counts as missing, in line with the trimmed name
    // that is stored.
    const bool named = !name_->text().trimmed().isEmpty();
    name_->setErrorText(named ? QString() : u"කරුණාකර සිදුවීමේ නම ඇතුළත් කරන්න"_s);
    if (!named)
        co_return;
    // Asked for at the time of saving and not kept from construction. Without a user, the message
    // appears, nothing is written and the form stays as it was.
    const std::optional<QString> uid = signedInUid();
    if (!uid) {
        toolkit::showMessage(this, u"ලොඟ් වී නැත"_s);
        co_return;
    }
    setBusy(true);
    // Collected before the first await, so the write works on the values as they were when saving
    // began. An empty description is stored as empty text and not left out.
    const cloud::ValueMap data{{u"eventName"_s, cloud::Value(name_->text().trimmed())},
                               {u"eventDate"_s, cloud::Timestamp::fromDateTime(date_).toValue()},
                               {u"eventType"_s, cloud::Value(eventType_)},
                               {u"canTeach"_s, cloud::Value(canTeach_)},
                               {u"description"_s, cloud::Value(description_->toPlainText().trimmed())}};
    const cloud::CollectionReference events = eventsOf(*uid);
    // The id of an existing event makes addOrUpdate change that document; without one a new event
    // is added.
    const std::optional<QString> id = event_ ? std::optional(event_->id) : std::nullopt;
    // Named before the await: GCC 12 mishandles some temporaries inside one.
    const QString done = event_ ? u"සිදුවීම සාර්ථකව යාවත්කාලීන කරන ලදී"_s : u"සිදුවීම සාර්ථකව එකතු කරන ලදී"_s;
    // Holds copies of the collection, id and data, so it does not reach into the page while the
    // write runs.
    const std::function<QCoro::Task<>()> write = [events, id, data] { return addOrUpdate(events, id, data); };
    const bool stays = co_await writeAndClose(this, write, done, u"සිදුවීම සුරකිමේ දෝෂය: "_s);
    // Brings the form back if the page stays open. Otherwise the page may already be destroyed, so
    // setBusy must not be called.
    if (stays)
        setBusy(false);
}

}  // namespace korvane
