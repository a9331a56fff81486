/*
 * Edits one timetable cell through a form whose truth lies in timetable_, day_ and slot_, not in
 * the drop-downs. A choice goes to one of the choose methods, which accepts or refuses it, and
 * refreshChoices then rewrites the boxes from those members. Subject and class stay in their text
 * fields and are checked while the user types. Saving runs all checks, builds the cell's id and
 * document, and awaits the store; the page removes itself on success and stays open on failure.
 */
#include "timetable/add_edit_period_page.h"

#include "main/records/keys.h"
#include "timetable/form_body.h"
#include "timetable/period_entry.h"
#include "timetable/timetable_store.h"
#include "toolkit/labels.h"
#include "toolkit/drop_down.h"
#include "toolkit/fields.h"
#include "toolkit/guard.h"
#include "toolkit/message_bar.h"
#include "toolkit/spinner.h"
#include "toolkit/theme.h"
#include "main/signed_in_user.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace korvane {

namespace {

std::optional<Timetable> findTimetable(const QList<Timetable> &list, const QString &id)
{
    for (const Timetable &t : list)
        if (t.id == id)
            return t;
    return std::nullopt;
}

// slotChoices also lists slots that cannot be picked, so a matching value is not enough: the
// choice must be enabled too.
bool isSelectableSlot(const Timetable &t, const QString &slot)
{
    const auto choices = slotChoices(t);
    return std::any_of(choices.begin(), choices.end(),
                       [&](const SlotChoice &c) { return c.value == slot && c.enabled; });
}

}  // namespace

AddEditPeriodPage::AddEditPeriodPage(QList<Timetable> timetables, std::optional<Timetable> timetable,
                                     std::optional<QString> day, std::optional<QString> periodNumber,
                                     std::optional<TimetableEntry> entry, QWidget *parent)
    : Screen(parent),
      timetables_(std::move(timetables)),
      entry_(std::move(entry))
{
    // An entry to edit outweighs the separate timetable, day and period arguments. If its
    // timetable is not in the list, timetable_ stays empty, and so do the day and slot tested
    // below.
    if (entry_) {
        timetable_ = findTimetable(timetables_, entry_->timetableId);
        day = entry_->day;
        periodNumber = entry_->periodNumber;
    } else if (timetable && findTimetable(timetables_, timetable->id)) {
        // The list serves as a membership test here; the object kept is the one passed in.
        timetable_ = timetable;
    }
    // A day or slot the chosen timetable does not offer shows no selection and must be chosen.
    if (timetable_ && day && timetable_->schoolDays.contains(*day))
        day_ = day;
    if (timetable_ && periodNumber && isSelectableSlot(*timetable_, *periodNumber))
        slot_ = periodNumber;

    setTitle(entry_ ? QStringLiteral("කාලච්ඡේදය සංස්කරණය කරන්න") : QStringLiteral("කාලච්ඡේදය එක් කරන්න"));

    QVBoxLayout *column = scrollingFormBody(this, 14);

    timetableBox_ = new toolkit::DropDown;
    QList<toolkit::DropDownItem> items;
    for (const Timetable &t : timetables_)
        items.append({t.id, t.name});
    timetableBox_->setItems(items);
    timetableField_ = new toolkit::FieldBox(QStringLiteral("ප්රධාන කාලසටහන තෝරන්න*"), timetableBox_);
    connect(timetableBox_, &toolkit::DropDown::chosen, this,
            [this](const veyra::Value &v) { chooseTimetable(v.toString()); });
    column->addWidget(timetableField_);

    dayBox_ = new toolkit::DropDown;
    dayField_ = new toolkit::FieldBox(QStringLiteral("සතියේ දිනය*"), dayBox_);
    connect(dayBox_, &toolkit::DropDown::chosen, this, [this](const veyra::Value &v) { chooseDay(v.toString()); });
    column->addWidget(dayField_);

    slotBox_ = new toolkit::DropDown;
    slotField_ = new toolkit::FieldBox(QStringLiteral("කාලච්ඡේදය තෝරන්න*"), slotBox_);
    connect(slotBox_, &toolkit::DropDown::chosen, this, [this](const veyra::Value &v) { chooseSlot(v.toString()); });
    column->addWidget(slotField_);

    subject_ = new toolkit::TextField(QStringLiteral("විෂය*"));
    grade_ = new toolkit::TextField(QStringLiteral("ශ්රේණිය සහ පන්තිය (උදා, 10-A)*"));
    if (entry_) {
        subject_->setText(entry_->subject);
        grade_->setText(entry_->grade);
    }
    // textEdited fires for the user's typing and not for setText, so the values filled in above
    // show no error when the page opens.
    connect(subject_->lineEdit(), &QLineEdit::textEdited, this, [this] { validateSubject(); });
    connect(grade_->lineEdit(), &QLineEdit::textEdited, this, [this] { validateGrade(); });
    column->addWidget(subject_);
    column->addWidget(grade_);

    auto *help = toolkit::plainLabel(
        QStringLiteral("Subject must start with a capital letter and use Roman characters. Symbols like &, -, ( ) are "
                       "allowed.\nGrade examples: 1, 02, G3, Grade 04, Prarmba, Prarmba -A, 5 -A, 6 -B, 13-A, "
                       "Pracheena 01, Pracheena 02, Pracheena 03, Privert **. Not allowed: A1, 12.A, 1_c, 1.1."));
    help->setWordWrap(true);
    help->setStyleSheet(QStringLiteral("color: %1;").arg(toolkit::colors::label.name()));
    help->setFont(toolkit::font(toolkit::TextRole::BodySmall));
    column->addWidget(help);

    saveArea_ = new QStackedWidget;
    auto *save = toolkit::makeButton(QStringLiteral("කාලච්ජේදය සුරකින්න"), toolkit::ButtonVariant::Filled);
    save->setObjectName(QStringLiteral("saveButton"));
    save->setMinimumHeight(48);
    connect(save, &QPushButton::clicked, this, [this] { toolkit::launch(this, [this] { return savePeriod(); }); });
    // The order matters: savePeriod switches by index, 0 for the button and 1 for the spinner. The
    // fixed height below stops the form from moving at the switch.
    saveArea_->addWidget(save);
    saveArea_->addWidget(toolkit::centredSpinner());
    saveArea_->setFixedHeight(56);
    column->addWidget(saveArea_);
    column->addStretch(1);

    // This has to wait until all three boxes exist, since it writes to each of them.
    refreshChoices();
    toolkit::launch(this, [this] { return loadSubjects(); });
}

// Makes the boxes match the members, rebuilding the day and slot lists from the chosen timetable.
// Without a timetable both lists are empty and their boxes disabled.
void AddEditPeriodPage::refreshChoices()
{
    timetableBox_->setValue(timetable_ ? veyra::Value(timetable_->id) : veyra::Value());
    QList<toolkit::DropDownItem> days, slotItems;
    QList<int> disabled;
    if (timetable_) {
        for (const QString &d : timetable_->schoolDays)
            days.append({d, d});
        const auto choices = slotChoices(*timetable_);
        for (int i = 0; i < choices.size(); ++i) {
            slotItems.append({choices[i].value, choices[i].label});
            if (!choices[i].enabled)
                disabled.append(i);
        }
    }
    dayBox_->setItems(days);
    dayBox_->setValue(day_ ? veyra::Value(*day_) : veyra::Value());
    slotBox_->setItems(slotItems);
    slotBox_->setValue(slot_ ? veyra::Value(*slot_) : veyra::Value());
    // Rows are disabled after setItems because that call supplies the rows. The indexes are
    // positions in `choices`, which are also the row numbers: if the first and fifth choices are
    // not enabled, rows 0 and 4 turn grey. With another kind of model nothing is greyed, and
    // chooseSlot still refuses those slots.
    if (auto *model = qobject_cast<QStandardItemModel *>(slotBox_->model()))
        for (int i : disabled)
            if (QStandardItem *item = model->item(i)) {
                item->setEnabled(false);
                item->setForeground(toolkit::colors::grey);
            }
    dayBox_->setEnabled(timetable_.has_value());
    slotBox_->setEnabled(timetable_.has_value());
}

void AddEditPeriodPage::chooseTimetable(const QString &id)
{
    timetable_ = findTimetable(timetables_, id);
    // Day and slot were checked against the former timetable, so both must be chosen anew.
    day_.reset();
    slot_.reset();
    refreshChoices();
}

void AddEditPeriodPage::chooseDay(const QString &day)
{
    // A day the timetable lacks leaves day_ as it was, and the refresh puts the box back to that
    // value.
    if (timetable_ && timetable_->schoolDays.contains(day))
        day_ = day;
    refreshChoices();
}

void AddEditPeriodPage::chooseSlot(const QString &slot)
{
    if (timetable_ && isSelectableSlot(*timetable_, slot))
        slot_ = slot;
    refreshChoices();
}

void AddEditPeriodPage::validateSubject()
{
    // The namespace is needed because the member of the same name hides the free function. No
    // value means no error, and the empty text then clears an earlier message.
    subject_->setErrorText(korvane::validateSubject(subject_->text(), subjects_).value_or(QString()));
}

void AddEditPeriodPage::validateGrade()
{
    grade_->setErrorText(korvane::validateGrade(grade_->text()).value_or(QString()));
}

// Runs every check before deciding, so all the missing or wrong fields are marked at once. The
// answer for subject and class is read back from the error texts, so a validator has to reject
// with a text that is not empty.
bool AddEditPeriodPage::validateAll()
{
    validateSubject();
    validateGrade();
    timetableField_->setErrorText(timetable_ ? QString() : QStringLiteral("කරුණාකර ප්රධාන කාලසටහන තෝරන්න"));
    dayField_->setErrorText(day_ ? QString() : QStringLiteral("කරුණාකර දිනය තෝරන්න"));
    slotField_->setErrorText(slot_ ? QString() : QStringLiteral("කරුණාකර කාලච්ඡේදය තෝරන්න"));
    return subject_->errorText().isEmpty() && grade_->errorText().isEmpty() && timetable_ && day_ && slot_;
}

QCoro::Task<> AddEditPeriodPage::loadSubjects()
{
    toolkit::Guard guard(this);
    // The names go into a local first: the page may have been closed during the wait, and its
    // members may be touched only after the guard's check. Until then subjects_ is empty, and the
    // new names count from the next check of the field.
    QStringList names = co_await loadSubjectNames();
    KORVANE_RETURN_IF_GONE(guard);
    subjects_ = std::move(names);
    subjectsLoaded_ = true;
}

QCoro::Task<> AddEditPeriodPage::savePeriod()
{
    // A second click during a save would otherwise start another one.
    if (saving_)
        co_return;
    // Past this point timetable_, day_ and slot_ all hold values, which the dereferences below
    // rely on.
    if (!validateAll()) {
        toolkit::showMessage(this, QStringLiteral("කරුණාකර සියලු අවශ්ය ක්ෂේත්ර පුරවන්න."));
        co_return;
    }
    toolkit::Guard guard(this);
    saving_ = true;
    saveArea_->setCurrentIndex(1);
    const auto uid = signedInUid();
    if (uid) {
        // The id comes from timetable, day and slot, so moving an entry to another slot gives a
        // new id. The entry's former id is passed along with it for that reason.
        const QString id = timetableCellId(timetable_->id, *day_, *slot_);
        const auto document = periodDocument(*timetable_, *day_, *slot_, subject_->text(), grade_->text());
        std::optional<QString> previousId;
        if (entry_)
            previousId = entry_->id;
        // The exception is kept rather than handled in the catch block, so that success and
        // failure both pass the guard's check before the page is used.
        std::exception_ptr failure;
        try {
            co_await korvane::savePeriod(*uid, id, document, previousId);
        } catch (...) {
            failure = std::current_exception();
        }
        KORVANE_RETURN_IF_GONE(guard);
        if (!failure) {
            toolkit::showMessage(this, QStringLiteral("කාලච්ඡේදය සාර්ථකව සුරකිණි!"));
            if (auto *nav = navigator())
                nav->remove(this);
            // saving_ stays true here, so the page takes no further save while it is being
            // removed.
            co_return;
        }
        toolkit::showFailure(this, QStringLiteral("කාලච්ඡේදය සුරැකීමේ දෝෂයක්: "), failure);
    }
    saving_ = false;
    saveArea_->setCurrentIndex(0);
}

}  // namespace korvane
