/*
 * Builds one academic calendar in memory and writes it to Firestore when it is saved. The dialog
 * collects a name and two days and closes with a SchoolTerm; the page appends it to terms_, the
 * list that the import replaces and the row buttons shorten. Each change to terms_ is followed by
 * rebuildTerms(), because the rows act on list indexes. Timetables load after the form is built,
 * and chosen_ holds an index into them, with -1 for none. The coroutines use a Guard to find out
 * after an await whether their dialog or page still exists.
 */
#include "calendar/edit_academic_calendar_page.h"

#include "calendar/academic_calendar_terms.h"
#include "calendar/calendar_common.h"
#include "calendar/calendar_widgets.h"
#include "calendar/working_day_inputs.h"
#include "main/records/default_timetable.h"
#include "main/records/keys.h"
#include "toolkit/labels.h"
#include "toolkit/drop_down.h"
#include "toolkit/error.h"
#include "toolkit/fields.h"
#include "toolkit/guard.h"
#include "toolkit/message_bar.h"
#include "toolkit/pickers.h"
#include "toolkit/spinner.h"
#include "toolkit/theme.h"
#include "toolkit/layouts.h"

#include <QDebug>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvane {

using namespace Qt::StringLiterals;
using cloud::Firestore;

namespace {

QString mediumDate(const QDateTime &dateTime) { return formatDate(dateTime, u"yMMMd"_s); }

}  // namespace

// ---- EditTermDialog ----

EditTermDialog::EditTermDialog(QWidget *parent) : Dialog(u"Add New Term"_s, parent)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    name_ = new toolkit::TextField(u"Term Name (e.g., Term 1)"_s);
    startRow_ = new DateRow(u"Start Date"_s, [this] {
        toolkit::launch(
            this, [this] { return pickDate(ChosenDays::Side::Start); }, u"term start picker"_s);
    });
    endRow_ = new DateRow(u"End Date"_s, [this] {
        toolkit::launch(
            this, [this] { return pickDate(ChosenDays::Side::End); }, u"term end picker"_s);
    });
    column->addWidget(name_);
    column->addWidget(startRow_);
    column->addWidget(endRow_);
    setContent(content);
    // Cancel carries an empty std::any, which openAddTermDialog() takes as no term. Add Term runs
    // onSave() instead, and that closes the dialog only once the input passes.
    addButton(u"Cancel"_s, std::any());
    addActionButton(
        u"Add Term"_s, [this] { onSave(); }, toolkit::ButtonVariant::Filled);
    refreshRows();
}

void EditTermDialog::refreshRows()
{
    startRow_->setValue(range_.start ? mediumDate(utcDate(*range_.start)) : u"Not Set"_s);
    endRow_->setValue(range_.end ? mediumDate(utcDate(*range_.end)) : u"Not Set"_s);
}

// Asks for one side of the range. The bounds and the opening day come from the days chosen so far:
// with a start of 5 May 2025 and no end, the end picker begins at 5 May and opens there; with no
// start either, it begins at 1 January 2020 and opens on today. The start picker takes no bound
// from the end, so onSave() checks the order again.
QCoro::Task<> EditTermDialog::pickDate(ChosenDays::Side side)
{
    toolkit::Guard guard(this);
    const QDate today = QDate::currentDate();
    const std::optional<QDate> start = range_.start;
    toolkit::DatePickerOptions options;
    options.first = (side == ChosenDays::Side::End && start) ? *start : QDate(2020, 1, 1);
    options.last = QDate(2030, 1, 1);
    if (side == ChosenDays::Side::Start)
        options.initial = start.value_or(today);
    else
        options.initial = range_.end ? *range_.end : start.value_or(today);
    const std::optional<QDate> picked = co_await toolkit::pickDate(this, options);
    if (!guard || !picked)
        co_return;
    range_.pick(side, *picked);
    refreshRows();
}

void EditTermDialog::onSave()
{
    const bool nameValid = !name_->text().isEmpty();
    name_->setErrorText(nameValid ? QString() : u"Please enter a name"_s);
    // Binds by position, so it depends on ChosenDays declaring start before end and holding
    // nothing else.
    const auto &[start, end] = range_;
    if (!nameValid || !start || !end) {
        toolkit::showMessage(this, u"Please fill all fields."_s);
        return;
    }
    // Equal days pass, which allows a term of a single day: 5 May to 5 May is kept, while 5 May to
    // 4 May is refused and the dialog stays open.
    if (*end < *start) {
        toolkit::showMessage(this, u"End date cannot be before start date."_s);
        return;
    }
    SchoolTerm term;
    term.termName = name_->text().trimmed();
    term.startDate = utcDate(*start);
    term.endDate = utcDate(*end);
    // The any must hold exactly a SchoolTerm: openAddTermDialog() casts to that type, and any
    // other would be dropped there like a cancel.
    close(std::any(term));
}

// ---- EditAcademicCalendarPage ----

EditAcademicCalendarPage::EditAcademicCalendarPage(std::optional<SchoolCalendar> calendar, QWidget *parent)
    : Screen(parent),
      calendar_(std::move(calendar)),
      uid_(signedInUid())
{
    setTitle(calendar_ ? u"අධ්යයන වර්ෂය සංශෝධනය"_s : u"නව අධ්යයන වර්ෂය"_s);
    if (calendar_)
        calendarId_ = calendar_->id;

    QVBoxLayout *column = nullptr;
    QScrollArea *area = toolkit::scrollColumn(column);
    column->setSpacing(14);

    timetableDropDown_ = new toolkit::DropDown;
    timetableField_ = new toolkit::FieldBox(u"කාලසටහන*"_s, timetableDropDown_);
    timetableField_->setLeadingIcon(toolkit::icon(toolkit::Icon::Table, toolkit::colors::label));
    timetableField_->setVisible(false);
    // The drop-down reports a document id, while the page keeps an index, so the id is looked up
    // in the list. An id found nowhere leaves the previous choice in place.
    connect(timetableDropDown_, &toolkit::DropDown::chosen, this, [this](const cloud::Value &id) {
        for (qsizetype i = 0; i < timetables_.size(); ++i) {
            if (timetables_[i].id == id.toString())
                chosen_ = i;
        }
    });
    name_ = new toolkit::TextField(u"වර්ෂයේ නම (උදා: 2025  දින දර්ශන)"_s);
    year_ = new toolkit::TextField(u"වර්ෂය (උදා: 2025)"_s);
    // Only a hint to on-screen keyboards: other text can still be entered, so the year goes
    // through parseYear() before it is used.
    year_->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    column->addWidget(timetableField_);
    column->addWidget(name_);
    column->addWidget(year_);

    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(u"color: %1;"_s.arg(toolkit::colors::outline.name()));
    column->addWidget(divider);
    auto *heading = toolkit::plainLabel(u"වාර"_s);
    heading->setFont(toolkit::font(toolkit::TextRole::TitleLarge, true));
    column->addWidget(heading);
    auto *terms = new QWidget;
    termsColumn_ = new QVBoxLayout(terms);
    termsColumn_->setContentsMargins(0, 0, 0, 0);
    termsColumn_->setSpacing(8);
    column->addWidget(terms);
    QPushButton *addTerm = toolkit::makeButton(u"වාරය එකතු කරන්න (අතින්)"_s, toolkit::ButtonVariant::Elevated);
    addTerm->setIcon(toolkit::icon(toolkit::Icon::Add, toolkit::colors::onAppBar));
    addTerm->setObjectName(u"addTermButton"_s);
    connect(addTerm, &QPushButton::clicked, this, [this] {
        toolkit::launch(
            this, [this] { return openAddTermDialog(); }, u"add term"_s);
    });
    column->addWidget(addTerm, 0, Qt::AlignLeft);
    column->addStretch(1);
    setBody(area);

    if (!calendar_) {
        year_->setText(QString::number(QDate::currentDate().year()));
    } else {
        name_->setText(calendar_->name);
        year_->setText(QString::number(calendar_->year));
        terms_ = calendar_->terms;
        sortTerms(terms_);
    }
    rebuildActions();
    rebuildTerms();
    // Comes last because the coroutine fills the timetable field, and without a signed-in user it
    // gets there with no wait for the network.
    toolkit::launch(
        this, [this] { return start(); }, u"calendar editor start"_s);
}

bool EditAcademicCalendarPage::timetableFieldShown() const { return !timetables_.isEmpty(); }

QString EditAcademicCalendarPage::chosenTimetableId() const
{
    return chosen_ >= 0 ? timetables_[chosen_].id : QString();
}

// Loads the timetables, then makes the choice an existing calendar needs. The order matters:
// prefillTimetable() looks up an index in timetables_, which is empty before the load. Failures
// are caught in loadUserTimetables(), so timetablesLoaded_ means that the attempt has ended, not
// that it succeeded.
QCoro::Task<> EditAcademicCalendarPage::start()
{
    toolkit::Guard guard(this);
    co_await loadUserTimetables();
    KORVANE_RETURN_IF_GONE(guard);
    if (calendar_)
        prefillTimetable();
    timetablesLoaded_ = true;
    rebuildTimetableField();
}

// Reads into locals and assigns after both reads have succeeded, so an error in either leaves the
// list and the default id untouched. The error is only logged; the list is then still empty and
// the field stays hidden.
QCoro::Task<> EditAcademicCalendarPage::loadUserTimetables()
{
    if (!uid_)
        co_return;
    toolkit::Guard guard(this);
    try {
        const QList<Timetable> timetables = co_await readTimetables(*uid_);
        const std::optional<QString> defaultId = co_await readDefaultTimetableId(*uid_);
        KORVANE_RETURN_IF_GONE(guard);
        timetables_ = timetables;
        defaultTimetableId_ = defaultId;
        if (!calendar_ && chosen_ < 0)
            chosen_ = defaultTimetableIndex(defaultTimetableId_, timetables_);
    } catch (...) {
        qWarning().noquote() << u"Error loading timetables: "_s + toolkit::errorText(std::current_exception());
    }
    if (guard)
        rebuildTimetableField();
}

// Reuses the default lookup with the calendar's own timetable id in place of the user's default;
// an empty id is passed as no id at all. Needs calendar_ to be set.
void EditAcademicCalendarPage::prefillTimetable()
{
    const QString id = calendar_->timetableId;
    chosen_ = defaultTimetableIndex(id.isEmpty() ? std::nullopt : std::optional<QString>(id), timetables_);
}

void EditAcademicCalendarPage::rebuildTimetableField()
{
    QList<toolkit::DropDownItem> items;
    for (const Timetable &t : timetables_) {
        const bool isDefault = defaultTimetableId_ && t.id == *defaultTimetableId_;
        items.append({cloud::Value(t.id), isDefault ? t.name + u" (පෙරනිමි)"_s : t.name, isDefault});
    }
    timetableDropDown_->setItems(items);
    timetableDropDown_->setValue(chosen_ >= 0 ? cloud::Value(timetables_[chosen_].id) : cloud::Value());
    timetableField_->setVisible(timetableFieldShown());
}

// Recreates all rows from terms_. Each delete button captures its row's index, so the rows must be
// rebuilt after every change to the list: with terms A, B and C, removing A moves C to index 1,
// and B's old button, still holding 1, would remove C.
void EditAcademicCalendarPage::rebuildTerms()
{
    toolkit::clearLayout(termsColumn_);
    if (terms_.isEmpty()) {
        auto *none = toolkit::plainLabel(u"තවම වාර එකතු කර නැත. අතින් එකතු කරන්න හෝ පොදු වාර ආයාත කරන්න."_s);
        none->setWordWrap(true);
        none->setStyleSheet(u"color: %1;"_s.arg(toolkit::colors::label.name()));
        termsColumn_->addWidget(none);
        return;
    }
    for (qsizetype i = 0; i < terms_.size(); ++i) {
        const SchoolTerm &term = terms_[i];
        auto *row = new ListRow(term.termName);
        row->setObjectName(u"termCard"_s);
        row->addLine(mediumDate(term.startDate) + u" - "_s + mediumDate(term.endDate));
        row->addTrailing(iconButton(toolkit::Icon::Delete, toolkit::colors::red, {}, [this, i] {
            if (i < terms_.size()) {
                terms_.removeAt(i);
                rebuildTerms();
            }
        }));
        termsColumn_->addWidget(row);
    }
}

// Shows either the spinner or the import and save actions, so neither can be started from the app
// bar while one of them is running.
void EditAcademicCalendarPage::rebuildActions()
{
    clearActions();
    if (saving_) {
        auto *spinner = new toolkit::Spinner(20);
        spinner->setColor(toolkit::colors::white);
        spinner->setStrokeWidth(2);
        spinner->setObjectName(u"savingSpinner"_s);
        addActionWidget(spinner);
        return;
    }
    addAction(toolkit::icon(toolkit::Icon::CloudDownload, toolkit::colors::onAppBar), u"පොදු වාර ආයාත කරන්න"_s, [this] {
        toolkit::launch(
            this, [this] { return importPublicTerms(); }, u"public terms import"_s);
    });
    addAction(toolkit::icon(toolkit::Icon::Save, toolkit::colors::onAppBar), u"දින දර්ශනය සුරකිමු කරන්න"_s, [this] {
        toolkit::launch(
            this, [this] { return saveCalendar(); }, u"calendar save"_s);
    });
}

void EditAcademicCalendarPage::setSaving(bool saving)
{
    saving_ = saving;
    rebuildActions();
}

QCoro::Task<> EditAcademicCalendarPage::openAddTermDialog()
{
    toolkit::Guard guard(this);
    const std::any result = co_await toolkit::showDialog(this, new EditTermDialog);
    KORVANE_RETURN_IF_GONE(guard);
    if (const auto *term = std::any_cast<SchoolTerm>(&result)) {
        terms_.append(*term);
        sortTerms(terms_);
        rebuildTerms();
    }
}

// Replaces the terms in the form with the public ones of the typed year; Firestore is only read.
// The year is taken once, before the question, so the question, the query and the messages agree
// even if the field is edited meanwhile.
QCoro::Task<> EditAcademicCalendarPage::importPublicTerms()
{
    const std::optional<qint64> year = parseYear(year_->text());
    if (!year) {
        toolkit::showMessage(this, u"Please enter a valid year first."_s);
        co_return;
    }
    if (!uid_)
        co_return;
    toolkit::Guard guard(this);
    const QString yearText = QString::number(*year);
    const bool yes = co_await toolkit::confirm(
        this, u"Import Public Terms for "_s + yearText + u"?"_s,
        u"This will replace any currently added terms for this calendar with the official public terms found in "
        u"the database. Are you sure?"_s,
        u"Cancel"_s, u"Import & Replace"_s);
    if (!yes || !guard)
        co_return;
    setSaving(true);
    try {
        const cloud::QuerySnapshot snapshot =
            co_await Firestore::instance().collection(publicTermsPath(*year)).orderBy(u"startDate"_s).get();
        if (guard) {
            // An empty result or an error keeps the terms already entered.
            if (snapshot.empty()) {
                toolkit::showMessage(this, u"No public terms found for "_s + yearText + u"."_s);
            } else {
                terms_ = publicTerms(snapshot.docs);
                sortTerms(terms_);
                rebuildTerms();
                toolkit::showMessage(this, u"Imported "_s + QString::number(terms_.size()) + u" public terms for "_s +
                                               yearText + u". Review and Save."_s);
            }
        }
    } catch (...) {
        const QString error = toolkit::errorText(std::current_exception());
        qWarning().noquote() << u"Error importing public terms: "_s + error;
        if (guard)
            toolkit::showMessage(this, u"Error importing terms: "_s + error);
    }
    if (guard)
        setSaving(false);
}

// Checks every field without stopping at the first failure, so that all error texts are brought up
// to date in one go; an empty text clears an old error. Once it returns true, parseYear() is known
// to accept the year, and saveCalendar() dereferences its result on that ground.
bool EditAcademicCalendarPage::validate()
{
    bool valid = true;
    if (timetableFieldShown()) {
        const bool chosen = !timetableDropDown_->value().isNull();
        timetableField_->setErrorText(chosen ? QString() : u"කරුණාකර කාලසටහනක් තෝරන්න"_s);
        valid = valid && chosen;
    }
    const bool named = !name_->text().trimmed().isEmpty();
    name_->setErrorText(named ? QString() : u"කරුණාකර නමක් ඇතුළත් කරන්න"_s);
    valid = valid && named;
    QString yearError;
    if (year_->text().trimmed().isEmpty())
        yearError = u"කරුණාකර වර්ෂයක් ඇතුළත් කරන්න"_s;
    else if (!parseYear(year_->text()))
        yearError = u"කරුණාකර වලංගු වර්ෂයක් ඇතුළත් කරන්න"_s;
    year_->setErrorText(yearError);
    return valid && yearError.isEmpty();
}

QCoro::Task<> EditAcademicCalendarPage::saveCalendar()
{
    if (!validate() || terms_.isEmpty()) {
        toolkit::showMessage(this, u"කරුණාකර නම, වර්ෂය සහ එක් වාරයක්වත් එකතු කරන්න."_s);
        co_return;
    }
    setSaving(true);
    if (!uid_) {
        setSaving(false);
        co_return;
    }
    const Timetable *timetable = chosen_ >= 0 ? &timetables_[chosen_] : nullptr;
    const cloud::ValueMap data =
        calendarDocument(name_->text().trimmed(), *parseYear(year_->text()), timetable ? timetable->id : QString(),
                         timetable ? timetable->name : QString());
    // The write works on this copy, so terms added or removed in the form while it runs do not
    // affect it.
    const QList<SchoolTerm> terms = terms_;
    const cloud::CollectionReference calendars = calendarsOf(*uid_);
    // Held in a local because a coroutine lambda reads its captures from the lambda object, which
    // must live until the task has finished. The calendar document is written first, since its id
    // gives the path of the terms. The guard covers only the storing of calendarId_; the writes do
    // not wait on it.
    const std::function<QCoro::Task<>()> write = [this, calendars, data, terms]() -> QCoro::Task<> {
        toolkit::Guard guard(this);
        QString id = calendarId_;
        if (id.isEmpty()) {
            id = (co_await calendars.add(data)).id();
            if (guard)
                calendarId_ = id;
        } else {
            co_await calendars.doc(id).update(data);
        }
        const cloud::CollectionReference termsRef = calendars.doc(id).collection(u"terms"_s);
        // Stored terms are not matched with those in the form: all old documents are removed and
        // each term gets a new one with a new id. With three stored terms and two in the form, the
        // batch holds three removals and two sets. Firestore commits a batch as a whole, so a
        // failed commit leaves the old terms in place.
        const cloud::QuerySnapshot old = co_await termsRef.get();
        cloud::WriteBatch batch = Firestore::instance().batch();
        for (const cloud::DocumentSnapshot &doc : old.docs)
            batch.remove(termsRef.doc(doc.id));
        for (const SchoolTerm &term : terms)
            batch.set(termsRef.doc(), termDocument(term));
        co_await batch.commit();
    };
    // Named before the await: GCC 12 mishandles some temporaries inside one.
    const QString done = u"අධ්යයන වර්ෂය "_s + (calendar_ ? u"යාවත්කාලීන කරන ලදී"_s : u"සුරකිමි"_s) + u"!"_s;
    const bool stays = co_await writeAndClose(this, write, done, u"දින දර්ශනය සුරකිමේ දෝෂය: "_s);
    if (stays)
        setSaving(false);
}

}  // namespace korvane
