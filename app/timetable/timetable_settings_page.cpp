/*
 * Builds one editing screen for a day's slot layout, used with two sets of texts and reading
 * rules. Edits land in form_: the fields write to it as they change, and the slot operations
 * change form_.layout and then call rebuildSlots, which replaces the cards with new ones made from
 * the form. The dialogs and the save are coroutines started through toolkit::launch, and each
 * takes a guard so that it can stop if the page is gone when it resumes. save() checks the form,
 * writes it through saveTimetable and removes the page from its navigator.
 */
#include "timetable/timetable_settings_page.h"

#include "timetable/form_body.h"
#include "timetable/slot_kind_style.h"
#include "timetable/timetable_store.h"
#include "toolkit/labels.h"
#include "toolkit/fields.h"
#include "toolkit/guard.h"
#include "toolkit/message_bar.h"
#include "toolkit/modal.h"
#include "toolkit/pickers.h"
#include "toolkit/texts.h"
#include "toolkit/theme.h"
#include "main/signed_in_user.h"

#include <QCheckBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace korvane {

using toolkit::TextRole;

// Wording and two behaviour switches that set one page apart from the other. An editor keeps only
// a reference to its Texts, so the object has to outlive the page.
struct TimetableLayoutEditor::Texts {
    QString titleNew;
    QString titleGiven;
    // If nameHint or durationHint is empty, no hint is set on that field.
    QString nameHint;
    QString durationHint;
    QString invalidDuration;
    std::array<QString, 4> cardLabels;  // in the order of SlotKind
    std::array<QString, 4> menuLabels;
    std::array<QString, 4> addLabels;
    QString help;
    QString saveLabel;
    QString added;
    QString updated;
    // Where the time picker opens while the form has no start time: at the current time if true,
    // at 7:30 if false.
    bool pickerAtNow;
    // Makes save() refuse a layout without slots.
    bool needsSlots;
};

namespace {

const TimetableLayoutEditor::Texts &settingsTexts();
const TimetableLayoutEditor::Texts &editTexts();

// The enum's numeric value is the index into the three label arrays, so the kinds have to run from
// 0 to 3; operator[] on the arrays does not check the range. Reordering the enum would swap labels
// without a compiler error.
int kindIndex(SlotKind kind) { return int(kind); }

QLabel *heading(const QString &text)
{
    auto *label = toolkit::plainLabel(text);
    label->setFont(toolkit::font(TextRole::TitleMedium, true));
    label->setWordWrap(true);
    return label;
}

}  // namespace

// Fills the form first, since the widgets take their starting values from it, and draws the slot
// cards last, once the label and layout that rebuildSlots uses exist. The rules matter only when a
// timetable is given: a new form is made without them.
TimetableLayoutEditor::TimetableLayoutEditor(const Texts &texts, std::optional<Timetable> timetable, LayoutRules rules,
                                             QWidget *parent)
    : Screen(parent),
      texts_(texts),
      timetable_(std::move(timetable)),
      rules_(rules)
{
    form_ = timetable_ ? TimetableForm::fromTimetable(*timetable_, rules_) : TimetableForm::newTimetable();
    setTitle(timetable_ ? texts_.titleGiven : texts_.titleNew);

    QVBoxLayout *column = scrollingFormBody(this, 12);

    name_ = new toolkit::TextField(QStringLiteral("කාලසටහන නම"));
    if (!texts_.nameHint.isEmpty())
        name_->setHint(texts_.nameHint);
    name_->setText(form_.name);
    connect(name_->lineEdit(), &QLineEdit::textChanged, this, [this](const QString &t) { form_.name = t; });
    column->addWidget(name_);

    defaultDuration_ = new toolkit::TextField(QStringLiteral("සාමාන්ය කාලච්ඡේදයක කාලය (මිනිත්තු)"));
    if (!texts_.durationHint.isEmpty())
        defaultDuration_->setHint(texts_.durationHint);
    defaultDuration_->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    // Set before the signal is connected: the handler runs rebuildSlots, which needs countLabel_
    // and cardsLayout_, and these are created further down.
    defaultDuration_->setText(form_.defaultDurationText);
    connect(defaultDuration_->lineEdit(), &QLineEdit::textChanged, this, [this](const QString &t) {
        form_.defaultDurationText = t;
        // Lengths and preview times on the cards are worked out with the default duration, so each
        // change of the text redraws them.
        rebuildSlots();
    });
    column->addWidget(defaultDuration_);

    auto *startRow = new QPushButton;
    startRow->setObjectName(QStringLiteral("startTimeRow"));
    startRow->setFlat(true);
    startRow->setStyleSheet(
        QStringLiteral("QPushButton#startTimeRow { background: %1; border-radius: 8px; text-align: left; }")
            .arg(toolkit::colors::surface.name()));
    startRow->setCursor(Qt::PointingHandCursor);
    startRow->setMinimumHeight(56);
    auto *startLayout = new QHBoxLayout(startRow);
    auto *startIcon = new QLabel;
    startIcon->setPixmap(toolkit::iconPixmap(toolkit::Icon::Clock, toolkit::colors::secondary));
    startLayout->addWidget(startIcon);
    auto *startText = new QVBoxLayout;
    auto *startTitle = toolkit::plainLabel(QStringLiteral("පාසල් ආරම්භ කරන වේලාව"));
    startTitle->setFont(toolkit::font(TextRole::BodyLarge));
    startValue_ = toolkit::plainLabel(QString());
    startValue_->setObjectName(QStringLiteral("startTimeValue"));
    startText->addWidget(startTitle);
    startText->addWidget(startValue_);
    startLayout->addLayout(startText, 1);
    connect(startRow, &QPushButton::clicked, this,
            [this] { toolkit::launch(this, [this] { return pickStartTime(); }); });
    column->addWidget(startRow);

    auto *slotsHeading = new QHBoxLayout;
    slotsHeading->addWidget(heading(QStringLiteral("දිනයේ කාලච්ඡේද අනු පිළිවෙල")), 1);
    countLabel_ = toolkit::plainLabel(QString());
    countLabel_->setObjectName(QStringLiteral("periodCount"));
    slotsHeading->addWidget(countLabel_);
    column->addLayout(slotsHeading);

    auto *help = toolkit::plainLabel(texts_.help);
    help->setWordWrap(true);
    help->setStyleSheet(QStringLiteral("color: %1;").arg(toolkit::colors::label.name()));
    column->addWidget(help);

    cardsLayout_ = new QVBoxLayout;
    cardsLayout_->setSpacing(8);
    column->addLayout(cardsLayout_);

    auto *adds = new QGridLayout;
    int i = 0;
    // Two buttons to a row: the third kind has i = 2 and goes to row 1, column 0.
    for (SlotKind kind : kAllSlotKinds) {
        auto *add = toolkit::makeButton(texts_.addLabels[kindIndex(kind)], toolkit::ButtonVariant::Outlined);
        add->setIcon(toolkit::icon(slotKindGlyph(kind), slotKindColor(kind)));
        add->setObjectName(QStringLiteral("add_") + slotKindText(kind));
        connect(add, &QPushButton::clicked, this, [this, kind] { addSlot(kind); });
        adds->addWidget(add, i / 2, i % 2);
        ++i;
    }
    column->addLayout(adds);

    column->addWidget(heading(QStringLiteral("පාසලේ වැඩ කරන දින තෝරන්න")));
    auto *days = new QGridLayout;
    // Four days to a row, so d = 5 goes to row 1, column 1. A box's place in dayBoxes_ is the same
    // as its day's index in kWeekdayNames, which dayBox(index) relies on.
    for (int d = 0; d < kWeekdayNames.size(); ++d) {
        auto *box = new QCheckBox(kWeekdayNames[d]);
        box->setChecked(form_.schoolDays.contains(kWeekdayNames[d]));
        connect(box, &QCheckBox::toggled, this, [this, d](bool on) {
            // Removing the day first keeps it from being listed twice. The list follows the order
            // of ticking: a day unticked and ticked again moves to the end.
            form_.schoolDays.removeAll(kWeekdayNames[d]);
            if (on)
                form_.schoolDays.append(kWeekdayNames[d]);
        });
        dayBoxes_.append(box);
        days->addWidget(box, d / 4, d % 4);
    }
    column->addLayout(days);

    saveButton_ = toolkit::makeButton(texts_.saveLabel, toolkit::ButtonVariant::Filled);
    saveButton_->setMinimumHeight(48);
    connect(saveButton_, &QPushButton::clicked, this, [this] { toolkit::launch(this, [this] { return save(); }); });
    column->addWidget(saveButton_);
    column->addStretch(1);

    refreshStartTime();
    rebuildSlots();
}

int TimetableLayoutEditor::defaultDurationValue() const { return defaultDurationOf(form_.defaultDurationText); }

void TimetableLayoutEditor::addSlot(SlotKind kind)
{
    form_.layout.addSlot(kind);
    rebuildSlots();
}

void TimetableLayoutEditor::removeSlot(int index)
{
    form_.layout.removeSlot(index);
    rebuildSlots();
}

void TimetableLayoutEditor::changeSlotType(int index, SlotKind kind)
{
    form_.layout.changeSlotType(index, kind);
    rebuildSlots();
}

// eventFilter passes newIndex as a gap in the order before the move: with four slots, 0 is above
// the first and 4 is below the last.
void TimetableLayoutEditor::moveSlot(int oldIndex, int newIndex)
{
    form_.layout.moveSlot(oldIndex, newIndex);
    rebuildSlots();
}

// The result depends on the start time and the default duration as well as on the slots, which is
// why a change to either of them rebuilds the cards.
QString TimetableLayoutEditor::previewTime(int index) const
{
    return form_.layout.previewTime(index, form_.startTime, defaultDurationValue());
}

// Offers the slot's present length for editing and stores a new one only if the dialog ends with
// an int. An index out of range ends the call before a dialog is made.
QCoro::Task<> TimetableLayoutEditor::editSlotDuration(int index)
{
    if (index < 0 || index >= form_.layout.size())
        co_return;
    // Made before the co_await: the page can be destroyed while the dialog is open, and the code
    // after the wait uses form_.
    toolkit::Guard guard(this);
    auto *dialog = new toolkit::Dialog(QStringLiteral("කාලය වෙනස් කරන්න (මි.)"));
    auto *field = new toolkit::TextField(QStringLiteral("මිනිත්තු"));
    field->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    field->setText(QString::number(form_.layout.lengthOf(index, defaultDurationValue())));
    dialog->setContent(field);
    dialog->addButton(QStringLiteral("අවලංගු"), {});
    QPointer<toolkit::Dialog> weak(dialog);
    dialog->addActionButton(
        QStringLiteral("තහවුරු කරන්න"),
        [weak, field] {
            // Only a whole number above 0 reaches close(); with 0 the click does nothing here.
            const auto minutes = readWholeNumber(field->text());
            if (weak && minutes && *minutes > 0)
                weak->close(*minutes);
        },
        toolkit::ButtonVariant::Filled);
    const std::any result = co_await toolkit::showDialog(this, dialog);
    KORVANE_RETURN_IF_GONE(guard);
    // The pointer form of any_cast gives null instead of throwing when the result is empty or not
    // an int, so a dialog that ends without a length changes nothing.
    if (const int *minutes = std::any_cast<int>(&result)) {
        form_.layout.setSlotDuration(index, *minutes);
        rebuildSlots();
    }
}

QCoro::Task<> TimetableLayoutEditor::pickStartTime()
{
    toolkit::Guard guard(this);
    QTime initial = form_.startTime.value_or(texts_.pickerAtNow ? QTime::currentTime() : QTime(7, 30));
    const auto picked = co_await toolkit::pickTime(this, {.initial = initial});
    KORVANE_RETURN_IF_GONE(guard);
    if (picked) {
        // Built from hour and minute alone, so the stored time has zero seconds: 08:05:42 would
        // become 08:05:00. If nothing was picked, the earlier time, or its absence, stays.
        form_.startTime = QTime(picked->hour(), picked->minute());
        refreshStartTime();
        rebuildSlots();
    }
}

// Checks both fields without stopping at the first bad one, so that their errors show together,
// and clears the error of a field that is right by now.
bool TimetableLayoutEditor::validateFields()
{
    bool ok = true;
    if (form_.name.isEmpty()) {
        name_->setErrorText(QStringLiteral("කරුණාකර නමක් ඇතුළත් කරන්න"));
        ok = false;
    } else {
        name_->setErrorText({});
    }
    const auto minutes = readWholeNumber(form_.defaultDurationText);
    // An empty text gets a message of its own; one that readWholeNumber rejects, or reads as 0,
    // gets texts_.invalidDuration.
    if (form_.defaultDurationText.isEmpty()) {
        defaultDuration_->setErrorText(QStringLiteral("කරුණාකර කාලයක් ඇතුළත් කරන්න"));
        ok = false;
    } else if (!minutes || *minutes < 1) {
        defaultDuration_->setErrorText(texts_.invalidDuration);
        ok = false;
    } else {
        defaultDuration_->setErrorText({});
    }
    return ok;
}

// Each check ahead of the write returns while saving_ is still false, so the user can correct the
// form and press again. After a successful write the flag stays set and the button disabled, so a
// further click cannot write a second document.
QCoro::Task<> TimetableLayoutEditor::save()
{
    // The button is disabled during a write, but save() is public and can be called without it.
    if (saving_)
        co_return;
    if (!validateFields()) {
        toolkit::revealFirstError(this);
        co_return;
    }
    if (!form_.startTime) {
        toolkit::showMessage(this, QStringLiteral("කරුණාකර ආරම්භක වේලාව තෝරන්න."));
        co_return;
    }
    if (texts_.needsSlots && form_.layout.size() == 0) {
        toolkit::showMessage(this, QStringLiteral("කරුණාකර අවම වශයෙන් එක් කාලයක් එක් කරන්න."));
        co_return;
    }
    const auto uid = signedInUid();
    if (!uid)
        co_return;
    toolkit::Guard guard(this);
    // Without an id saveTimetable adds a new document, with one it updates the document that is
    // there. The closing message is chosen by the same id.
    std::optional<QString> id;
    if (timetable_)
        id = timetable_->id;
    saving_ = true;
    saveButton_->setEnabled(false);
    std::exception_ptr failure;
    try {
        co_await saveTimetable(*uid, id, form_.toDocument());
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Logged ahead of the guard check because the log needs nothing from the page, so a
        // failure is recorded even if the page has gone. The steps after the check touch members
        // and widgets.
        qDebug().noquote() << "Error saving timetable: " + toolkit::errorText(failure);
        KORVANE_RETURN_IF_GONE(guard);
        // Unlocks the page so that the user can try again with the form as it stands.
        saving_ = false;
        saveButton_->setEnabled(true);
        toolkit::showFailure(this, QStringLiteral("දෝෂයක් ඇති විය: "), failure, {.background = toolkit::colors::red});
        co_return;
    }
    KORVANE_RETURN_IF_GONE(guard);
    toolkit::showMessage(this, id ? texts_.updated : texts_.added);
    if (auto *nav = navigator())
        nav->remove(this);
}

void TimetableLayoutEditor::refreshStartTime()
{
    startValue_->setText(form_.startTime ? toolkit::formatTimeOfDay(*form_.startTime) : QStringLiteral("යොදා නැත"));
}

// Shows the layout's teachingPeriodCount(), not the number of cards.
void TimetableLayoutEditor::refreshCount()
{
    countLabel_->setText(QStringLiteral("මුළු කාලච්ඡේද ගණන ") + QString::number(form_.layout.teachingPeriodCount()));
}

// The buttons and menus of a card hold the slot index they were built with, so each change to the
// layout has to end here. Without it, removing slot 0 of three would leave an old card acting on
// index 2, which no longer exists.
void TimetableLayoutEditor::rebuildSlots()
{
    // deleteLater and not delete: a rebuild can be started by a button or menu inside one of these
    // cards, which has to stay alive until its signal handler has returned.
    for (QWidget *card : std::as_const(cards_))
        card->deleteLater();
    cards_.clear();
    for (int i = 0; i < form_.layout.size(); ++i) {
        QWidget *card = buildCard(i);
        cardsLayout_->addWidget(card);
        cards_.append(card);
    }
    refreshCount();
}

// Makes the card but does not place it; rebuildSlots adds it to the layout and to cards_, where
// the position has to equal index.
QWidget *TimetableLayoutEditor::buildCard(int index)
{
    const SlotEntry &slot = form_.layout.entries().at(index);
    auto *card = new toolkit::Card;
    card->setObjectName(QStringLiteral("slotCard"));
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    card->content()->addLayout(row);

    auto *handle = new QLabel;
    handle->setObjectName(QStringLiteral("dragHandle"));
    handle->setPixmap(toolkit::iconPixmap(toolkit::Icon::Handle, toolkit::colors::label));
    handle->setCursor(Qt::SizeVerCursor);
    // eventFilter reads this property on a press and knows the handle by its object name, so
    // changing either name here alone would stop dragging.
    handle->setProperty("slotIndex", index);
    handle->installEventFilter(this);
    row->addWidget(handle);

    auto *icon = new QLabel;
    icon->setPixmap(toolkit::iconPixmap(slotKindGlyph(slot.type), slotKindColor(slot.type)));
    row->addWidget(icon);

    auto *text = new QVBoxLayout;
    auto *titleRow = new QHBoxLayout;
    // Slots count from 0 in the code and from 1 on the screen.
    auto *title =
        toolkit::plainLabel(QString::number(index + 1) + QStringLiteral(". ") + texts_.cardLabels[kindIndex(slot.type)]);
    title->setObjectName(QStringLiteral("slotTitle"));
    title->setFont(toolkit::font(TextRole::BodyLarge, true));
    titleRow->addWidget(title);
    auto *tag =
        toolkit::plainLabel(QString::number(form_.layout.lengthOf(index, defaultDurationValue())) + QStringLiteral(" මි."));
    tag->setObjectName(QStringLiteral("slotLength"));
    // darker(250) divides the colour's brightness by 2.5 and lighter(130) multiplies it by 1.3, so
    // a brightness of 150 gives 60 behind the text and 195 for the text.
    tag->setStyleSheet(
        QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 1px 8px;")
            .arg(slotKindColor(slot.type).darker(250).name(), slotKindColor(slot.type).lighter(130).name()));
    titleRow->addWidget(tag);
    titleRow->addStretch(1);
    text->addLayout(titleRow);
    const QString preview = previewTime(index);
    // With an empty preview the line is left out, so a card may have no slotPreview child.
    if (!preview.isEmpty()) {
        auto *time = toolkit::plainLabel(preview);
        time->setObjectName(QStringLiteral("slotPreview"));
        time->setStyleSheet(QStringLiteral("color: %1;").arg(toolkit::colors::label.name()));
        text->addWidget(time);
    }
    row->addLayout(text, 1);

    auto *kindButton = new QToolButton;
    kindButton->setObjectName(QStringLiteral("kindMenu"));
    kindButton->setToolTip(QStringLiteral("වර්ගය වෙනස් කරන්න"));
    kindButton->setIcon(toolkit::icon(toolkit::Icon::Tune, toolkit::colors::label));
    kindButton->setPopupMode(QToolButton::InstantPopup);
    // The button is the menu's parent because setMenu does not take ownership; this way the menu
    // and its actions go when the card does.
    auto *menu = new QMenu(kindButton);
    for (SlotKind kind : kAllSlotKinds) {
        QAction *action = menu->addAction(toolkit::icon(slotKindGlyph(kind), slotKindColor(kind)),
                                          texts_.menuLabels[kindIndex(kind)]);
        connect(action, &QAction::triggered, this, [this, index, kind] { changeSlotType(index, kind); });
    }
    kindButton->setMenu(menu);
    row->addWidget(kindButton);

    auto *lengthButton = new QToolButton;
    lengthButton->setObjectName(QStringLiteral("lengthButton"));
    lengthButton->setToolTip(QStringLiteral("කාලය වෙනස් කරන්න"));
    lengthButton->setIcon(toolkit::icon(toolkit::Icon::Timer, toolkit::colors::label));
    connect(lengthButton, &QToolButton::clicked, this,
            [this, index] { toolkit::launch(this, [this, index] { return editSlotDuration(index); }); });
    row->addWidget(lengthButton);

    auto *removeButton = new QToolButton;
    removeButton->setObjectName(QStringLiteral("removeButton"));
    removeButton->setToolTip(QStringLiteral("ඉවත් කරන්න"));
    removeButton->setIcon(toolkit::icon(toolkit::Icon::Delete, toolkit::colors::red));
    connect(removeButton, &QToolButton::clicked, this, [this, index] { removeSlot(index); });
    row->addWidget(removeButton);
    return card;
}

// Turns a press and a release on a card's handle into a move. The press stores the slot; the
// release compares the pointer with the middle of each card from the top, and the first card whose
// middle lies below the pointer gives the target gap. With middles at 100, 200 and 300, a release
// at 250 gives 2, and one at 350 gives 3, the gap after the last card.
bool TimetableLayoutEditor::eventFilter(QObject *watched, QEvent *event)
{
    auto *handle = qobject_cast<QWidget *>(watched);
    if (!handle || handle->objectName() != QLatin1String("dragHandle"))
        return Screen::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        dragFrom_ = handle->property("slotIndex").toInt();
        return true;
    }
    // A dragFrom_ of -1 means that no drag is under way; a release is then passed on to Screen.
    if (event->type() == QEvent::MouseButtonRelease && dragFrom_ >= 0) {
        // Global coordinates are needed because Qt sends the release to the handle that was
        // pressed, wherever the pointer is by then, while the cards are compared by their place on
        // the screen.
        const int y = static_cast<QMouseEvent *>(event)->globalPosition().toPoint().y();
        int target = int(cards_.size());
        for (int i = 0; i < cards_.size(); ++i) {
            const QRect r(cards_[i]->mapToGlobal(QPoint(0, 0)), cards_[i]->size());
            if (y < r.center().y()) {
                target = i;
                break;
            }
        }
        const int from = dragFrom_;
        dragFrom_ = -1;
        // The gaps just above and just below the dragged card leave it where it is: for from = 2
        // these are 2 and 3. The move is queued because it replaces the cards, and this code still
        // runs inside an event of one of their handles.
        if (target != from && target != from + 1)
            QMetaObject::invokeMethod(
                this, [this, from, target] { moveSlot(from, target); }, Qt::QueuedConnection);
        return true;
    }
    return Screen::eventFilter(watched, event);
}

namespace {

// Built on the first call and kept until the program ends, which the reference held by each editor
// relies on.
const TimetableLayoutEditor::Texts &settingsTexts()
{
    static const TimetableLayoutEditor::Texts texts{
        .titleNew = QStringLiteral("නව කාලසටහන සැකසුම්"),
        .titleGiven = QStringLiteral("කාලසටහන සංස්කරණය"),
        .nameHint = QStringLiteral("උදා: 2026 පාසල් කාල සටහන"),
        .durationHint = QStringLiteral("උදා: 40"),
        .invalidDuration = QStringLiteral("වලංගු අංකයක් ඇතුළත් කරන්න"),
        .cardLabels = {QStringLiteral("පාඩම"), QStringLiteral("විවේකය"), QStringLiteral("පැමිණීම"),
                       QStringLiteral("ආරම්භක රැස්වීම")},
        .menuLabels = {QStringLiteral("කාලච්ඡේදය"), QStringLiteral("විවේකය"), QStringLiteral("පැමිණීම ලකුණු කිරීම"),
                       QStringLiteral("ආරම්භක රැස්වීම")},
        .addLabels = {QStringLiteral("කාලච්ඡේදය"), QStringLiteral("විවේකය"), QStringLiteral("නාම ලේඛනය ලකුණු කිරීම"),
                      QStringLiteral("ආරම්භක රැස්වීම")},
        .help = QStringLiteral("පහත ලැයිස්තුවේ ඔබේ දිනයේ සෑම කාලච්ඡේදයක්ම ඇත. එක් එක් කාලච්ඡේදයේ වර්ගය "
                               "(කාලච්ඡේදය/විවේකය/පැමිණීම ලකුණු කිරීම) සහ කාල සීමාව වෙනස් කළ හැක."),
        .saveLabel = QStringLiteral("කාලසටහන සුරකින්න"),
        .added = QStringLiteral("කාලසටහන සාර්ථකව සාදන ලදි!"),
        .updated = QStringLiteral("කාලසටහන සාර්ථකව යාවත්කාලීන කරන ලදි!"),
        .pickerAtNow = false,
        .needsSlots = true,
    };
    return texts;
}

// Differs from settingsTexts in more than wording: the fields get no hints, the picker opens at
// the current time, and a layout without slots may be saved.
const TimetableLayoutEditor::Texts &editTexts()
{
    static const TimetableLayoutEditor::Texts texts{
        .titleNew = QStringLiteral("කාලසටහන සැකසුම් සංස්කරණය"),
        .titleGiven = QStringLiteral("කාලසටහන සැකසුම් සංස්කරණය"),
        .nameHint = {},
        .durationHint = {},
        .invalidDuration = QStringLiteral("වලංගු අංකයක්"),
        .cardLabels = {QStringLiteral("කාලච්ඡේදය"), QStringLiteral("විවේකය"), QStringLiteral("නාම ලේඛන ලකුණු කිරීම"),
                       QStringLiteral("ආරම්භක රැස්වීම")},
        .menuLabels = {QStringLiteral("කාලච්ඡේද"), QStringLiteral("විවේකය"), QStringLiteral("පැමිණීම ලකුණු කිරීම"),
                       QStringLiteral("ආරම්භක රැස්වීම")},
        .addLabels = {QStringLiteral("කාලච්ඡේදය"), QStringLiteral("විවේකය"), QStringLiteral("පැමිණීම ලකුණුු කිරීම"),
                      QStringLiteral("ආරම්භක රැස්වීම")},
        .help = QStringLiteral("එක් එක් කාලයේ වර්ගය සහ කාල සීමාව වෙනස් කළ හැක. ඇදගෙන අනුපිළිවෙල වෙනස් කරන්න."),
        .saveLabel = QStringLiteral("කාලසටහන යාවත්කාලීන කරන්න"),
        .added = QStringLiteral("කාලසටහන සැකසුම් යාවත්කාලීන කරන ලදි!"),
        .updated = QStringLiteral("කාලසටහන සැකසුම් යාවත්කාලීන කරන ලදි!"),
        .pickerAtNow = true,
        .needsSlots = false,
    };
    return texts;
}

}  // namespace

// Without a timetable the form starts as a new one and save() adds a document; with one, save()
// updates that timetable.
TimetableSettingsPage::TimetableSettingsPage(std::optional<Timetable> timetable, QWidget *parent)
    : TimetableLayoutEditor(settingsTexts(), std::move(timetable), LayoutRules::Settings, parent)
{}

// The timetable is required here, so this page always saves as an update under that timetable's
// id.
EditTimetableSettingsPage::EditTimetableSettingsPage(Timetable timetable, QWidget *parent)
    : TimetableLayoutEditor(editTexts(), std::move(timetable), LayoutRules::Edit, parent)
{}

}  // namespace korvane
