/*
 * Builds the page on which a teacher requests, edits and saves the student activities of one
 * lesson, together with its cards and edit dialog. LessonActivitiesState holds the data: widgets
 * call its methods, and its signals bring the page up to date. The changed signal runs refresh for
 * chips and buttons, while activitiesChanged runs rebuildList, which makes the cards anew.
 * Loading, generating, saving and editing run as coroutines started through toolkit::launch. Which
 * cards are open is kept in the page by list index, so it outlives the card widgets but must be
 * shifted when an activity is removed.
 */
#include "scheduling/lesson_activities_page.h"

#include "main/route_names.h"
#include "main/routes.h"
#include "main/signed_in_user.h"
#include "toolkit/fields.h"
#include "toolkit/guard.h"
#include "toolkit/icons.h"
#include "toolkit/labels.h"
#include "toolkit/layouts.h"
#include "toolkit/palette.h"
#include "toolkit/message_bar.h"
#include "toolkit/spinner.h"
#include "toolkit/text_area.h"
#include "toolkit/theme.h"
#include "toolkit/wrapping_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane::scheduling {

using veyra::ValueMap;
namespace colors = toolkit::colors;

namespace {

using toolkit::Icon;
using toolkit::plainLabel;

struct TypeLook {
    Icon icon;
    QColor color;
};

// Shared by the card's avatar, the type text beside it and the type chips, so that one type looks
// the same in all three places. A key other than the four tested here, the empty one included,
// gets the person icon in the primary colour.
TypeLook typeLook(const QString &typeKey)
{
    if (typeKey == QLatin1String("group"))
        return {Icon::Group, colors::tertiary};
    if (typeKey == QLatin1String("creative"))
        return {Icon::Star, colors::violet};
    if (typeKey == QLatin1String("discussion"))
        return {Icon::Meeting, colors::gold};
    if (typeKey == QLatin1String("assessment"))
        return {Icon::Assessment, colors::pink};
    return {Icon::Person, colors::primary};
}

// Text from the answer, a document or the teacher: wraps, never widens the page.
toolkit::WrappingText *documentText(const QString &text, const QFont &font, const QColor &color = colors::text,
                                    const char *name = nullptr)
{
    auto *label = new toolkit::WrappingText(text, font, color);
    if (name)
        label->setObjectName(QLatin1String(name));
    return label;
}

// A circle of the type's colour, faint, with its icon.
QLabel *typeAvatar(const QString &typeKey)
{
    const TypeLook look = typeLook(typeKey);
    // With 80 device pixels at a ratio of 2, the painter works in a space of 40 x 40. The ratio
    // has to be set before the painter opens on the pixmap. The circle spans 0 to 40, and the icon
    // of 20 starts at 10, which leaves 10 free on each side.
    QPixmap pixmap(80, 80);
    pixmap.setDevicePixelRatio(2);
    // A new QPixmap has undefined content; without the fill, the corners outside the circle could
    // show it.
    pixmap.fill(Qt::transparent);
    {
        // The inner block destroys the painter, and so finishes the drawing, before the label
        // takes the pixmap.
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = look.color;
        // An alpha of 50 out of 255 is about 20 percent. Only the copy in fill is made faint; the
        // icon is drawn with the full colour from look.
        fill.setAlpha(50);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(QRectF(0, 0, 40, 40));
        p.drawPixmap(QRect(10, 10, 20, 20), toolkit::iconPixmap(look.icon, look.color, 20));
    }
    auto *label = new QLabel;
    label->setPixmap(pixmap);
    label->setFixedSize(40, 40);
    label->setStyleSheet(QStringLiteral("background: transparent;"));
    return label;
}

QToolButton *roundButton(Icon kind, const QColor &color, const QString &tooltip)
{
    auto *button = new QToolButton;
    button->setIcon(toolkit::icon(kind, color, 20));
    button->setIconSize(QSize(20, 20));
    button->setToolTip(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QString minutes(qint64 n) { return QString::number(n) + QStringLiteral(" මි."); }

}  // namespace

// ---- Edit dialog ----

ActivityEditDialog::ActivityEditDialog(const ValueMap &activity, QWidget *parent)
    : toolkit::Dialog(QStringLiteral("ක්රියාකාරකම සංස්කරණය"), parent),
      original_(activity)
{
    setPanelWidthRange(360, 520);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    name_ = new toolkit::TextField(QStringLiteral("නම"));
    name_->setObjectName(QStringLiteral("activityName"));
    name_->setText(activityText(activity, QStringLiteral("name")));
    column->addWidget(name_);

    // Up to four lines before it scrolls.
    description_ = new toolkit::TextArea(QStringLiteral("විස්තරය"), 1, 4);
    description_->setObjectName(QStringLiteral("activityDescription"));
    description_->setText(activityText(activity, QStringLiteral("description")));
    column->addWidget(description_);

    duration_ = new toolkit::TextField(QStringLiteral("කාලය (මිනිත්තු)"));
    duration_->setObjectName(QStringLiteral("activityDuration"));
    // Goes through shownDuration like the card does, so the field starts with the same number the
    // teacher saw there.
    duration_->setText(QString::number(shownDuration(activity)));
    // Only a hint to on-screen keyboards, not a validator: it does not reject characters typed on
    // a hardware keyboard.
    duration_->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    column->addWidget(duration_);

    materials_ = new toolkit::TextField(QStringLiteral("අවශ්ය ද්රව්ය"));
    materials_->setObjectName(QStringLiteral("activityMaterials"));
    materials_->setText(activityText(activity, QStringLiteral("materials")));
    column->addWidget(materials_);
    setContent(content);

    // The empty std::any is the cancel result: the any_cast in editActivity finds no ValueMap in
    // it and leaves the list alone.
    addButton(QStringLiteral("අවලංගු"), std::any());
    // The fields are read at the moment of the click. The result is worked out from original_, the
    // dialog's own copy, and the four texts as they stand, so the activity in the list does not
    // change until the page hands the new map to replaceActivity.
    update_ = addActionButton(QStringLiteral("යාවත්කාලීන"), [this] {
        close(editedActivity(original_, name_->text(), description_->text(), duration_->text(), materials_->text()));
    });
}

// ---- Card ----

ActivityCard::ActivityCard(const ValueMap &activity, int index, bool expanded, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("activityCard"));
    setProperty("toolkitRole", QStringLiteral("card"));
    setCursor(Qt::PointingHandCursor);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 10, 8, 10);
    outer->setSpacing(6);

    const QString typeKey = activityTypeKey(activity);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(typeAvatar(typeKey), 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(documentText(activityTitle(activity, index), toolkit::font(toolkit::TextRole::TitleMedium, true),
                                  colors::text, "activityTitle"));
    auto *meta = new QHBoxLayout;
    meta->setSpacing(6);
    auto *type = plainLabel(activityTypeLabel(typeKey), toolkit::font(toolkit::TextRole::BodySmall),
                            typeLook(typeKey).color, false);
    type->setObjectName(QStringLiteral("activityType"));
    meta->addWidget(type);
    meta->addSpacing(8);
    meta->addWidget(toolkit::iconLabel(Icon::Clock, colors::label, 14));
    auto *duration =
        plainLabel(minutes(shownDuration(activity)), toolkit::font(toolkit::TextRole::BodySmall), colors::label, false);
    duration->setObjectName(QStringLiteral("activityDuration"));
    meta->addWidget(duration);
    meta->addStretch(1);
    texts->addLayout(meta);
    row->addLayout(texts, 1);

    edit_ = roundButton(Icon::Edit, colors::label, QStringLiteral("සංස්කරණය කරන්න"));
    remove_ = roundButton(Icon::Delete, colors::error, QStringLiteral("ඉවත් කරන්න"));
    row->addWidget(edit_, 0, Qt::AlignTop);
    row->addWidget(remove_, 0, Qt::AlignTop);
    outer->addLayout(row);

    // The details are built even for a closed card. The card keeps no copy of the activity, so
    // opening it later can only change the visibility of what was made here.
    details_ = new QWidget;
    details_->setObjectName(QStringLiteral("activityDetails"));
    auto *column = new QVBoxLayout(details_);
    // The left margin lines the details up with the title: 40 for the avatar plus 12 for the row's
    // spacing gives 52.
    column->setContentsMargins(52, 0, 8, 4);
    column->setSpacing(6);
    column->addWidget(documentText(activityText(activity, QStringLiteral("description")),
                                   toolkit::font(toolkit::TextRole::BodyMedium), colors::text, "activityDescription"));
    const QString materials = activityText(activity, QStringLiteral("materials"));
    // Without materials the whole label is left out, so its caption never stands alone. The
    // description label is added even when its text is empty.
    if (!materials.isEmpty())
        column->addWidget(documentText(QStringLiteral("ද්රව්ය: ") + materials,
                                       toolkit::font(toolkit::TextRole::BodySmall), colors::label,
                                       "activityMaterials"));
    outer->addWidget(details_);
    // Must follow addWidget: until the layout gives details_ a parent, showing it would open a
    // separate window. It sets the visibility directly instead of calling setExpanded, so building
    // a card emits no toggled signal.
    details_->setVisible(expanded);
}

// Asks for the widget's own hidden flag. isVisible would also be false for an open card whose page
// is not on screen yet, and the next tap would then go the wrong way.
bool ActivityCard::expanded() const { return !details_->isHidden(); }

// Emits toggled on every call, even when the value stays the same. The page answers by inserting
// into or removing from a set, so a repeated call does no harm there.
void ActivityCard::setExpanded(bool expanded)
{
    details_->setVisible(expanded);
    emit toggled(expanded);
}

// Toggles on release, and only if the pointer is still inside the card, so dragging off the card
// cancels the tap. The edit and remove buttons handle their own left clicks, so using them does
// not open or close the card.
void ActivityCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        setExpanded(!expanded());
    QFrame::mouseReleaseEvent(event);
}

// ---- Page ----

LessonActivitiesPage::LessonActivitiesPage(LessonActivitiesInputs inputs, QWidget *parent) : toolkit::Screen(parent)
{
    state_ = new LessonActivitiesState(std::move(inputs), signedInUid(), this);
    // The state is a child of the page, so it may already be destroyed when this callback runs;
    // the QPointer is null in that case and close is skipped.
    own([state = QPointer<LessonActivitiesState>(state_)] {
        if (state)
            state->close();
    });
    // The constructor's inputs were moved into the state above and must not be read any more; the
    // header texts below use the state's copy.
    const LessonActivitiesInputs &in = state_->inputs();

    setTitle(QStringLiteral("සිසු ක්රියාකාරකම්"));
    custom_ = addAction(toolkit::icon(Icon::Add, colors::onAppBar), QStringLiteral("අභිරුචි ක්රියාකාරකම් සාදන්න"),
                        [this] { openCustomActivityEditor(); });
    custom_->setObjectName(QStringLiteral("customActivityAction"));
    save_ = addAction(toolkit::icon(Icon::Save, colors::onAppBar), QStringLiteral("ක්රියාකාරකම් සුරකින්න"), [this] {
        toolkit::launch(
            this, [state = state_]() -> QCoro::Task<> { co_await state->save(); }, QStringLiteral("save activities"));
    });
    save_->setObjectName(QStringLiteral("saveActivitiesAction"));
    savingSpinner_ = new toolkit::Spinner(20);
    savingSpinner_->setColor(colors::white);
    savingSpinner_->setStrokeWidth(2);
    addActionWidget(savingSpinner_);

    auto *area = new QScrollArea;
    area->setWidgetResizable(true);
    // With this bar off there is no way to scroll sideways to text that is too wide, so free text
    // on this page has to go through documentText, which wraps.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(12);
    area->setWidget(content);

    // The lesson.
    auto *header = new toolkit::Card;
    header->content()->setContentsMargins(16, 14, 16, 14);
    auto *headerRow = new QHBoxLayout;
    headerRow->setSpacing(12);
    headerRow->addWidget(toolkit::iconLabel(Icon::Book, colors::primary, 32), 0, Qt::AlignTop);
    auto *headerTexts = new QVBoxLayout;
    headerTexts->addWidget(
        documentText(in.lessonTitle, toolkit::font(toolkit::TextRole::TitleMedium, true), colors::text, "lessonTitle"));
    headerTexts->addWidget(documentText(in.subjectName + QStringLiteral(" | ") + in.gradeName + QStringLiteral(" | ") +
                                            QString::number(in.periodDuration) + QStringLiteral(" මිනිත්තු"),
                                        toolkit::font(toolkit::TextRole::BodyMedium), colors::label, "lessonDetails"));
    headerRow->addLayout(headerTexts, 1);
    header->content()->addLayout(headerRow);
    column->addWidget(header);

    // The type chips.
    column->addWidget(
        plainLabel(QStringLiteral("ක්රියාකාරකම් වර්ගය තෝරන්න"), toolkit::font(toolkit::TextRole::TitleMedium, true)));
    auto *chipArea = new QScrollArea;
    chipArea->setWidgetResizable(true);
    chipArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipArea->setFrameShape(QFrame::NoFrame);
    auto *chipRow = new QWidget;
    auto *chips = new QHBoxLayout(chipRow);
    chips->setContentsMargins(0, 0, 0, 8);
    chips->setSpacing(8);
    // Matched by position with requestActivityTypes, so both lists need the same order, and there
    // must be at least as many labels as types: the loop below reads labels[i] without a check.
    const QStringList labels = {QStringLiteral("සියල්ල"), QStringLiteral("තනි"), QStringLiteral("කණ්ඩායම්"),
                                QStringLiteral("නිර්මාණාත්මක")};
    for (int i = 0; i < requestActivityTypes().size(); ++i)
        chips->addWidget(buildTypeChip(requestActivityTypes()[i], labels[i]));
    chips->addStretch(1);
    chipArea->setWidget(chipRow);
    // Taken only after the chips are in the row, because the size hint comes from them. A hint of
    // 40, for example, fixes the area at 50. The vertical bar is off, so a chip that did not fit
    // could not be scrolled to.
    chipArea->setFixedHeight(chipRow->sizeHint().height() + 10);
    column->addWidget(chipArea);

    // The request.
    // The button's face: the AI icon or a small spinner, then the text.
    generate_ = toolkit::makeButton(QString(), toolkit::ButtonVariant::Elevated);
    generate_->setObjectName(QStringLiteral("generateButton"));
    generate_->setMinimumHeight(48);
    auto *face = new QHBoxLayout(generate_);
    face->setContentsMargins(16, 0, 16, 0);
    face->setSpacing(10);
    generateIcon_ = toolkit::iconLabel(Icon::Robot, colors::text, 22);
    generateSpinner_ = new toolkit::Spinner(18);
    generateSpinner_->setStrokeWidth(2);
    generateSpinner_->setColor(colors::text);
    generateText_ = plainLabel(QString(), toolkit::font(toolkit::TextRole::LabelLarge, true), colors::text, false);
    generateText_->setObjectName(QStringLiteral("generateText"));
    // The icon, spinner and text lie on top of the button. Making them transparent to the mouse
    // lets the button itself receive hover and clicks over its whole face.
    for (QWidget *w : {static_cast<QWidget *>(generateIcon_), static_cast<QWidget *>(generateSpinner_),
                       static_cast<QWidget *>(generateText_)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    face->addStretch(1);
    face->addWidget(generateIcon_);
    face->addWidget(generateSpinner_);
    face->addWidget(generateText_);
    face->addStretch(1);
    // refresh disables the button while the state reports a request in progress, so a second click
    // cannot start another one meanwhile.
    connect(generate_, &QPushButton::clicked, this, [this] {
        toolkit::launch(
            this, [state = state_]() -> QCoro::Task<> { co_await state->generate(); },
            QStringLiteral("generate activities"));
    });
    column->addWidget(generate_);

    list_ = new QWidget;
    listColumn_ = new QVBoxLayout(list_);
    listColumn_->setContentsMargins(0, 8, 0, 0);
    listColumn_->setSpacing(8);
    column->addWidget(list_);
    column->addStretch(1);
    setBody(area);

    // Connected before the load at the end of the constructor, so that no signal from it is
    // missed.
    connect(state_, &LessonActivitiesState::changed, this, &LessonActivitiesPage::refresh);
    connect(state_, &LessonActivitiesState::activitiesChanged, this, &LessonActivitiesPage::rebuildList);
    connect(state_, &LessonActivitiesState::message, this,
            [this](const QString &text) { toolkit::showMessage(this, text); });
    // Runs before refresh because it sets hintShown_. In the other order, an empty page would have
    // its list built twice: refresh would find the hint missing and call rebuildList itself.
    rebuildList();
    refresh();

    toolkit::launch(
        this, [state = state_]() -> QCoro::Task<> { co_await state->load(); }, QStringLiteral("load activities"));
}

QPushButton *LessonActivitiesPage::buildTypeChip(const QString &value, const QString &label)
{
    auto *chip = new QPushButton(toolkit::buttonText(label));
    // The value "all" is not a key typeLook knows; without this case its chip would get the
    // fallback person icon.
    const bool all = value == QLatin1String("all");
    chip->setIcon(all ? toolkit::icon(Icon::List, colors::label, 16)
                      : toolkit::icon(typeLook(value).icon, typeLook(value).color, 16));
    chip->setIconSize(QSize(16, 16));
    chip->setObjectName(QStringLiteral("typeChip"));
    // refresh compares this property with the state's activity type, so the chip has to carry the
    // request value and not its translated label.
    chip->setProperty("typeValue", value);
    chip->setCheckable(true);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setFont(toolkit::font(toolkit::TextRole::LabelLarge));
    chip->setStyleSheet(toolkit::withPalette(QStringLiteral(
        "QPushButton { background: @surface; color: @text; border: 1px solid @outline; border-radius: 8px;"
        " padding: 6px 14px; }"
        "QPushButton:checked { background: @primary; color: @onPrimary; border: 1px solid @primary; }")));
    // A checkable button flips itself on a click, so clicking the selected chip would leave no
    // chip checked. The direct refresh sets all the chips from the state again, whether or not
    // setActivityType reports a change.
    connect(chip, &QPushButton::clicked, this, [this, value] {
        state_->setActivityType(value);
        refresh();
    });
    chips_.append(chip);
    return chip;
}

// Brings the fixed widgets in line with the state and can run at any time, since it only sets
// values. setChecked does not emit clicked, so the chips' handlers are not set off from here.
void LessonActivitiesPage::refresh()
{
    for (QPushButton *chip : chips_)
        chip->setChecked(chip->property("typeValue").toString() == state_->activityType());

    const bool generating = state_->generating();
    generate_->setEnabled(!generating);
    generateText_->setText(generating ? QStringLiteral("AI ජනනය කරමින්...")
                                      : QStringLiteral("AI මගින් ක්රියාකාරකම් ජනනය කරන්න"));
    generateIcon_->setVisible(!generating);
    generateSpinner_->setVisible(generating);

    // The save button shows only when there is something to save and no save is running; the
    // spinner stands in for it during a save.
    save_->setVisible(!state_->activities().isEmpty() && !state_->saving());
    savingSpinner_->setVisible(state_->saving());

    // The hint depends on the request as well as on the lists.
    const bool hint = state_->activities().isEmpty() && !generating && state_->savedActivities().isEmpty();
    // rebuildList stores the same condition in hintShown_, so this runs only when the hint has to
    // appear or go. Starting a request on an empty page, for example, turns hint from true to
    // false and clears the hint away. Other changes leave the cards as they are.
    if (hint != hintShown_)
        rebuildList();
}

// Throws away all rows and builds them again from the state. The cards and their handlers hold a
// fixed index, so the list must be rebuilt whenever activities are added, removed or moved;
// otherwise a button would act on the wrong one.
void LessonActivitiesPage::rebuildList()
{
    toolkit::clearLayout(listColumn_);
    const QList<ValueMap> &activities = state_->activities();
    hintShown_ = activities.isEmpty() && !state_->generating() && state_->savedActivities().isEmpty();
    if (activities.isEmpty()) {
        if (hintShown_) {
            auto *hint = new QWidget;
            hint->setObjectName(QStringLiteral("emptyHint"));
            auto *column = new QVBoxLayout(hint);
            column->setContentsMargins(0, 32, 0, 0);
            column->setSpacing(12);
            column->addWidget(toolkit::iconLabel(Icon::LightBulb, colors::hint, 64), 0, Qt::AlignHCenter);
            auto *text = plainLabel(QStringLiteral("AI මගින් මෙම පාඩමට අදාළ\nසිසු ක්රියාකාරකම් ජනනය කරන්න"),
                                    toolkit::font(toolkit::TextRole::BodyLarge), colors::label);
            text->setAlignment(Qt::AlignCenter);
            column->addWidget(text);
            listColumn_->addWidget(hint);
        }
        // Without activities there is neither a header nor a badge. While a request runs, or when
        // saved activities exist, the hint is missing too and the column stays empty.
        return;
    }

    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto *count = plainLabel(QString::number(activities.size()) + QStringLiteral(" ක්රියාකාරකම්"),
                             toolkit::font(toolkit::TextRole::TitleMedium, true), colors::text, false);
    count->setObjectName(QStringLiteral("activityCount"));
    row->addWidget(count);
    row->addStretch(1);
    const bool over = state_->overPeriod();
    auto *badge = plainLabel(QStringLiteral("මුළු: ") + QString::number(state_->total()) + QStringLiteral(" / ") +
                                 minutes(state_->inputs().periodDuration),
                             toolkit::font(toolkit::TextRole::LabelLarge, true), colors::onPrimary, false);
    badge->setObjectName(QStringLiteral("totalBadge"));
    const QColor badgeColor = over ? colors::error : colors::secondary;
    // Keeps the colour readable as a property, so that it need not be parsed out of the style
    // sheet.
    badge->setProperty("badgeColor", badgeColor);
    badge->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 12px; padding: 4px 12px;").arg(badgeColor.name()));
    row->addWidget(badge);
    listColumn_->addWidget(header);

    for (int i = 0; i < activities.size(); ++i) {
        // The open state is passed in from expanded_, so a card that was open before the rebuild
        // opens again at the same index. The toggled handler below keeps the set up to date.
        auto *card = new ActivityCard(activities[i], i, expanded_.contains(i));
        connect(card, &ActivityCard::toggled, this, [this, i](bool on) {
            if (on)
                expanded_.insert(i);
            else
                expanded_.remove(i);
        });
        connect(card->editButton(), &QToolButton::clicked, this, [this, i] { editActivity(i); });
        connect(card->removeButton(), &QToolButton::clicked, this, [this, i] { removeActivity(i); });
        listColumn_->addWidget(card);
    }
}

QList<ActivityCard *> LessonActivitiesPage::cards() const
{
    QList<ActivityCard *> out;
    // The layout also holds the header row or the hint. qobject_cast gives null for those, and for
    // an item without a widget, so only cards are collected, in the order rebuildList added them.
    for (int i = 0; i < listColumn_->count(); ++i)
        if (auto *card = qobject_cast<ActivityCard *>(listColumn_->itemAt(i)->widget()))
            out.append(card);
    return out;
}

QString LessonActivitiesPage::generateText() const { return generateText_->text(); }

QLabel *LessonActivitiesPage::totalBadge() const { return list_->findChild<QLabel *>(QStringLiteral("totalBadge")); }

void LessonActivitiesPage::editActivity(int index)
{
    if (index < 0 || index >= state_->activities().size())
        return;
    auto *dialog = new ActivityEditDialog(state_->activities()[index]);
    toolkit::launch(
        this,
        [this, dialog, index]() -> QCoro::Task<> {
            // The page can be destroyed while the dialog is open. The guard is taken before the
            // wait and checked after it, before this or state_ is touched again.
            toolkit::Guard guard(this);
            const std::any result = co_await toolkit::showDialog(this, dialog);
            KORVANE_RETURN_IF_GONE(guard);
            if (const auto *edited = std::any_cast<ValueMap>(&result))
                state_->replaceActivity(index, *edited);
        },
        QStringLiteral("edit activity"));
}

// Takes the index out of expanded_ and closes the gap it leaves. With {0, 2, 3} open and 2
// removed, 0 stays, 2 is dropped and 3 becomes 2, giving {0, 2}.
void LessonActivitiesPage::removeActivity(int index)
{
    // Expanded cards after the removed one move up with it.
    QSet<int> moved;
    for (int i : std::as_const(expanded_))
        if (i != index)
            moved.insert(i > index ? i - 1 : i);
    expanded_ = moved;
    // Comes after the update of expanded_, because a rebuild set off by the state's
    // activitiesChanged signal reads that set.
    state_->removeActivity(index);
}

void LessonActivitiesPage::openCustomActivityEditor()
{
    // The editor's result is not needed here.
    routes::show(this, routes::kCustomActivityEditor);
}

}  // namespace korvane::scheduling
