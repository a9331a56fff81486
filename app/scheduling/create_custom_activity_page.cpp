#include "scheduling/create_custom_activity_page.h"

#include "cloud/firestore.h"
#include "main/app_exception.h"
#include "main/paths.h"
#include "main/signed_in_user.h"
#include "toolkit/drop_down.h"
#include "toolkit/enclosing.h"
#include "toolkit/elided_label.h"
#include "toolkit/error.h"
#include "toolkit/fields.h"
#include "toolkit/guard.h"
#include "toolkit/labels.h"
#include "toolkit/layouts.h"
#include "toolkit/live_list.h"
#include "toolkit/message_bar.h"
#include "toolkit/palette.h"
#include "toolkit/spinner.h"
#include "toolkit/theme.h"
#include "toolkit/wrapping_text.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace korvane::scheduling {

namespace tk = toolkit;
using namespace Qt::StringLiterals;

namespace {

constexpr int kFormWidth = 900;
// Where a dragged card scrolls the page: pixels at its top and bottom.
constexpr int kEdgeZone = 48;

QColor tint(const QColor &color, qreal alpha)
{
    QColor c = color;
    c.setAlphaF(alpha);
    return c;
}

QValidator *digitsOnly(QObject *parent)
{
    return new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), parent);
}

QLabel *styledLabel(const QString &text, const QFont &font, const QColor &color)
{
    QLabel *label = tk::plainLabel(text);
    label->setFont(font);
    label->setStyleSheet(u"QLabel { color: %1; background: transparent; }"_s.arg(color.name()));
    return label;
}

// An icon beside a bold heading.
QWidget *sectionHeader(tk::Icon icon, const QString &text)
{
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 8, 0, 4);
    h->setSpacing(8);
    h->addWidget(tk::iconLabel(icon, tk::colors::primary, 22));
    h->addWidget(styledLabel(text, tk::font(tk::TextRole::TitleMedium, true), tk::colors::text), 1);
    return row;
}

QFrame *divider()
{
    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(tk::withPalette(u"QFrame { background: @surfaceHighest; }"_s));
    return line;
}

// A selectable chip with the type's icon and label.
QPushButton *typeChip(const ActivityType &type)
{
    auto *chip = new QPushButton(tk::buttonText(type.label));
    chip->setObjectName(u"typeChip"_s);
    chip->setProperty("typeKey", type.key);
    chip->setCheckable(true);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setIcon(tk::icon(type.icon, type.color, 18));
    chip->setIconSize(QSize(18, 18));
    chip->setFont(tk::font(tk::TextRole::LabelLarge));
    chip->setStyleSheet(
        tk::withPalette(u"QPushButton { background: @surface; color: @text; border: 1px solid @outline; "
                        "border-radius: 8px; padding: 6px 12px; }"
                        "QPushButton:hover { background: @surfaceHighest; }"
                        "QPushButton:checked { background: %1; border: 1px solid %2; }"_s)
            .arg(tint(type.color, 0.28).name(QColor::HexArgb), type.color.name()));
    return chip;
}

void checkOnly(const QList<QPushButton *> &chips, const QString &key)
{
    for (QPushButton *chip : chips)
        chip->setChecked(chip->property("typeKey").toString() == key);
}

// The screen's extended floating button: an icon and a label.
QToolButton *extendedFab(tk::Icon icon, const QString &label)
{
    auto *fab = new QToolButton;
    fab->setIcon(tk::icon(icon, tk::colors::onAppBar));
    fab->setIconSize(QSize(24, 24));
    fab->setText(label);
    fab->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    fab->setCursor(Qt::PointingHandCursor);
    fab->setFont(tk::font(tk::TextRole::LabelLarge));
    fab->setStyleSheet(u"QToolButton { max-width: 480px; padding: 0px 20px; font-size: 15px; }"_s);
    return fab;
}

QToolButton *iconButton(tk::Icon icon, const QColor &color, const QString &tooltip)
{
    auto *b = new QToolButton;
    b->setIcon(tk::icon(icon, color, 20));
    b->setIconSize(QSize(20, 20));
    b->setToolTip(tooltip);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// A small tinted label in the colour; with a maximum width the text is one
// line, cut with an ellipsis at that width.
QLabel *miniChip(const QString &text, const QColor &color, int maxWidth = 0)
{
    QLabel *chip = maxWidth > 0 ? new tk::ElidedLabel(text) : tk::plainLabel(text);
    QFont font = chip->font();
    font.setPixelSize(12);
    chip->setFont(font);
    chip->setStyleSheet(u"QLabel { color: %1; background: %2; border-radius: 6px; padding: 2px 8px; }"_s.arg(
        color.name(), tint(color, 0.15).name(QColor::HexArgb)));
    if (maxWidth > 0)
        chip->setMaximumWidth(maxWidth);
    chip->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return chip;
}

// A circle in a tint of the colour with the icon in the colour.
QLabel *iconBadge(tk::Icon icon, const QColor &color, int diameter = 40)
{
    auto *badge = new QLabel;
    badge->setFixedSize(diameter, diameter);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(tk::iconPixmap(icon, color, diameter / 2));
    badge->setStyleSheet(
        u"QLabel { background: %1; border-radius: %2px; }"_s.arg(tint(color, 0.18).name(QColor::HexArgb))
            .arg(diameter / 2));
    return badge;
}

}  // namespace

// ---- Activity types ----

const QList<ActivityType> &activityTypes()
{
    // The theme has a tertiary colour, so creative work takes it.
    static const QList<ActivityType> types = {
        {u"individual"_s, u"තනි"_s, tk::Icon::Person, tk::colors::primary},
        {u"group"_s, u"කණ්ඩායම්"_s, tk::Icon::Group, tk::colors::secondary},
        {u"creative"_s, u"නිර්මාණාත්මක"_s, tk::Icon::Palette, tk::colors::tertiary},
        {u"discussion"_s, u"සාකච්ඡා"_s, tk::Icon::Forum, tk::colors::orange},
        {u"assessment"_s, u"ඇගයීම"_s, tk::Icon::Quiz, tk::colors::purple},
    };
    return types;
}

const ActivityType &activityType(const QString &key)
{
    for (const ActivityType &type : activityTypes()) {
        if (type.key == key)
            return type;
    }
    return activityTypes().front();
}

QString typeLabel(const QString &key) { return activityType(key).label; }

QIcon typeIcon(const QString &key, const QColor &color, int size)
{
    return tk::icon(activityType(key).icon, color, size);
}

QColor actColor(const QString &key) { return activityType(key).color; }

// ---- ActivityDialog ----

ActivityDialog::ActivityDialog(std::optional<CustomActivity> editing, const QString &defaultType, QWidget *parent)
    : tk::Dialog(editing ? u"ක්රියාකාරකම සංස්කරණය"_s : u"නව ක්රියාකාරකම් එකතු කරන්න"_s, parent),
      type_(editing ? editing->type : defaultType)
{
    setPanelWidthRange(420, 560);
    auto *content = new QWidget;
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);

    name_ = new tk::TextField(u"ක්රියාකාරකම් නම *"_s);
    name_->setObjectName(u"activityName"_s);
    v->addWidget(name_);

    description_ = new QPlainTextEdit;
    description_->setObjectName(u"activityDescription"_s);
    description_->setTabChangesFocus(true);
    description_->setFixedHeight(QFontMetrics(description_->font()).lineSpacing() * 3 + 12);
    v->addWidget(new tk::FieldBox(u"විස්තරය"_s, description_));

    v->addWidget(styledLabel(u"ක්රියාකාරකම් වර්ගය"_s, tk::font(tk::TextRole::BodyMedium, true), tk::colors::label));
    auto *chipsBox = new QWidget;
    auto *grid = new QGridLayout(chipsBox);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    for (const ActivityType &type : activityTypes()) {
        QPushButton *chip = typeChip(type);
        connect(chip, &QPushButton::clicked, this, [this, key = type.key] { selectType(key); });
        grid->addWidget(chip, int(chips_.size()) / 3, int(chips_.size()) % 3);
        chips_.append(chip);
    }
    v->addWidget(chipsBox);

    minutes_ = new tk::TextField(u"කාලය (මිනිත්තු)"_s);
    minutes_->setObjectName(u"activityMinutes"_s);
    minutes_->lineEdit()->setValidator(digitsOnly(minutes_));
    v->addWidget(minutes_);

    materials_ = new tk::TextField(u"අවශ්ය ද්රව්ය / සම්පත්"_s);
    materials_->setObjectName(u"activityMaterials"_s);
    v->addWidget(materials_);
    setContent(content);

    if (editing) {
        name_->setText(editing->name);
        description_->setPlainText(editing->description);
        minutes_->setText(QString::number(editing->duration));
        materials_->setText(editing->materials);
    } else {
        minutes_->setText(QString::number(kDefaultActivityMinutes));
    }
    checkOnly(chips_, type_);

    addButton(u"අවලංගු"_s, std::any());
    confirm_ = addActionButton(
        editing ? u"යාවත්කාලීන"_s : u"එකතු කරන්න"_s, [this] { confirm(); }, tk::ButtonVariant::Elevated);
    confirm_->setObjectName(u"confirmActivity"_s);
}

void ActivityDialog::selectType(const QString &key)
{
    type_ = key;
    checkOnly(chips_, key);
}

void ActivityDialog::confirm()
{
    const QString name = name_->text().trimmed();
    if (name.isEmpty()) {
        tk::showMessage(this, u"ක්රියාකාරකම් නම ඇතුළු කරන්න"_s);
        return;
    }
    close(std::any(CustomActivity{name, description_->toPlainText().trimmed(), type_, activityMinutes(minutes_->text()),
                                  materials_->text().trimmed()}));
}

// ---- ActivityCardList ----

ActivityCardList::ActivityCardList(QWidget *parent) : QWidget(parent)
{
    column_ = new QVBoxLayout(this);
    // Room above the first card and below the last for the drop line.
    column_->setContentsMargins(0, 5, 0, 5);
    column_->setSpacing(10);
    edgeScroll_ = new QTimer(this);
    edgeScroll_->setInterval(30);
    connect(edgeScroll_, &QTimer::timeout, this, &ActivityCardList::scrollStep);
}

QWidget *ActivityCardList::handle(int index) const { return handles_.value(index); }

void ActivityCardList::setActivities(const QList<CustomActivity> &activities)
{
    // The old cards go later: one of their buttons may be the sender.
    for (QWidget *card : std::as_const(cards_)) {
        column_->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    cards_.clear();
    handles_.clear();
    dragging_ = false;
    edgeScroll_->stop();
    for (int i = 0; i < activities.size(); ++i) {
        QWidget *card = makeCard(activities[i], i);
        column_->addWidget(card);
        cards_.append(card);
    }
    update();
}

QWidget *ActivityCardList::makeCard(const CustomActivity &activity, int index)
{
    auto *card = new QFrame;
    card->setObjectName(u"activityCard"_s);
    card->setProperty("toolkitRole", u"card"_s);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(14, 12, 8, 12);
    row->setSpacing(12);
    const QColor color = actColor(activity.type);
    row->addWidget(iconBadge(activityType(activity.type).icon, color), 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    QLabel *name = tk::plainTextLabel(activity.name, tk::TextRole::TitleMedium, tk::colors::text, true);
    name->setObjectName(u"activityName"_s);
    texts->addWidget(name);
    if (!activity.description.isEmpty()) {
        auto *description =
            new tk::WrappingText(activity.description, tk::font(tk::TextRole::BodyMedium), tk::colors::label, 2);
        description->setObjectName(u"activityDescription"_s);
        texts->addWidget(description);
    }
    auto *chips = new QHBoxLayout;
    chips->setSpacing(6);
    chips->addWidget(miniChip(typeLabel(activity.type), color));
    chips->addWidget(miniChip(QString::number(activity.duration) + u" මි."_s, tk::colors::label));
    if (!activity.materials.isEmpty()) {
        QLabel *materials = miniChip(activity.materials, tk::colors::tertiary, 120);
        materials->setObjectName(u"materialsChip"_s);
        chips->addWidget(materials);
    }
    chips->addStretch(1);
    texts->addLayout(chips);
    row->addLayout(texts, 1);

    QToolButton *edit = iconButton(tk::Icon::Edit, tk::colors::secondary, u"සංස්කරණය"_s);
    edit->setObjectName(u"editActivity"_s);
    connect(edit, &QToolButton::clicked, this, [this, index] { emit editRequested(index); });
    row->addWidget(edit, 0, Qt::AlignVCenter);
    QToolButton *remove = iconButton(tk::Icon::Delete, tk::colors::red, u"මකන්න"_s);
    remove->setObjectName(u"deleteActivity"_s);
    connect(remove, &QToolButton::clicked, this, [this, index] { emit deleteRequested(index); });
    row->addWidget(remove, 0, Qt::AlignVCenter);

    auto *grip = new QLabel;
    grip->setObjectName(u"dragHandle"_s);
    grip->setPixmap(tk::iconPixmap(tk::Icon::Handle, tk::colors::label, 22));
    grip->setCursor(Qt::OpenHandCursor);
    grip->setProperty("cardIndex", index);
    grip->installEventFilter(this);
    row->addWidget(grip, 0, Qt::AlignVCenter);
    handles_.append(grip);
    return card;
}

int ActivityCardList::gapAt(int y) const
{
    for (int i = 0; i < cards_.size(); ++i) {
        if (y < cards_[i]->geometry().center().y())
            return i;
    }
    return int(cards_.size());
}

bool ActivityCardList::eventFilter(QObject *watched, QEvent *event)
{
    auto *grip = qobject_cast<QWidget *>(watched);
    const int index = grip ? int(handles_.indexOf(grip)) : -1;
    if (index < 0)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            from_ = index;
            gap_ = index;
            dragging_ = true;
            grip->setCursor(Qt::ClosedHandCursor);
            update();
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (dragging_) {
            followPointer(grip->mapToGlobal(static_cast<QMouseEvent *>(event)->position().toPoint()));
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (dragging_ && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            dragging_ = false;
            edgeScroll_->stop();
            grip->setCursor(Qt::OpenHandCursor);
            update();
            const int from = from_;
            const int to = gap_;
            if (to != from && to != from + 1)
                emit reorderRequested(from, to);
            return true;
        }
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void ActivityCardList::followPointer(const QPoint &global)
{
    pointer_ = global;
    gap_ = gapAt(mapFromGlobal(global).y());
    update();
    bool nearEdge = false;
    if (auto *area = tk::enclosing<QScrollArea>(this)) {
        const int y = area->viewport()->mapFromGlobal(global).y();
        nearEdge = y < kEdgeZone || y > area->viewport()->height() - kEdgeZone;
    }
    if (nearEdge && !edgeScroll_->isActive())
        edgeScroll_->start();
    else if (!nearEdge)
        edgeScroll_->stop();
}

void ActivityCardList::scrollStep()
{
    auto *area = tk::enclosing<QScrollArea>(this);
    if (!dragging_ || !area) {
        edgeScroll_->stop();
        return;
    }
    const int y = area->viewport()->mapFromGlobal(pointer_).y();
    const int height = area->viewport()->height();
    // Faster the nearer the pointer is to the edge.
    int step = 0;
    if (y < kEdgeZone)
        step = -std::clamp((kEdgeZone - y) / 3, 2, 24);
    else if (y > height - kEdgeZone)
        step = std::clamp((y - (height - kEdgeZone)) / 3, 2, 24);
    QScrollBar *bar = area->verticalScrollBar();
    const int before = bar->value();
    bar->setValue(before + step);
    if (bar->value() == before) {
        edgeScroll_->stop();
        return;
    }
    followPointer(pointer_);
}

void ActivityCardList::paintEvent(QPaintEvent *)
{
    if (!dragging_ || cards_.isEmpty() || gap_ == from_ || gap_ == from_ + 1)
        return;
    const int half = column_->spacing() / 2;
    const int y = std::clamp(gap_ < cards_.size() ? cards_[gap_]->geometry().top() - half - 1
                                                  : cards_.last()->geometry().bottom() + half,
                             2, height() - 2);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(tk::colors::primary);
    p.drawRoundedRect(QRectF(0, y - 1.5, width(), 3), 1.5, 1.5);
}

// ---- CreateCustomActivityPage ----

CreateCustomActivityPage::CreateCustomActivityPage(QWidget *parent) : Screen(parent)
{
    setTitle(u"අභිරුචි ක්රියාකාරකම් සාදන්න"_s);

    appBarStack_ = new QStackedWidget;
    appBarSave_ = tk::makeButton(u"සුරකින්න"_s, tk::ButtonVariant::Filled);
    appBarSave_->setObjectName(u"appBarSave"_s);
    appBarSave_->setIcon(tk::icon(tk::Icon::Save, tk::colors::onAppBar, 20));
    appBarSave_->setIconSize(QSize(20, 20));
    appBarSave_->setStyleSheet(u"QPushButton { padding: 6px 16px; border-radius: 19px; }"_s);
    connect(appBarSave_, &QPushButton::clicked, this, [this] { save(); });
    appBarStack_->addWidget(appBarSave_);
    auto *spinnerBox = new QWidget;
    auto *spinnerRow = new QHBoxLayout(spinnerBox);
    spinnerRow->setContentsMargins(12, 0, 12, 0);
    spinnerRow->addWidget(new tk::Spinner(20), 0, Qt::AlignCenter);
    appBarStack_->addWidget(spinnerBox);
    appBarStack_->setFixedHeight(38);
    auto *appBarBox = new QWidget;
    auto *appBarRow = new QHBoxLayout(appBarBox);
    appBarRow->setContentsMargins(0, 0, 8, 0);
    appBarRow->addWidget(appBarStack_, 0, Qt::AlignVCenter);
    addActionWidget(appBarBox);

    auto *form = new QWidget;
    auto *v = new QVBoxLayout(form);
    v->setContentsMargins(20, 16, 20, 96);  // room for the floating button
    v->setSpacing(14);
    v->addWidget(sectionHeader(tk::Icon::Info, u"ක්රියාකාරකම් තොරතුරු"_s));

    title_ = new tk::TextField(u"ක්රියාකාරකම් මාතෘකාව *"_s);
    title_->setObjectName(u"setTitle"_s);
    v->addWidget(title_);

    auto *pair = new QHBoxLayout;
    pair->setSpacing(12);
    grade_ = new tk::DropDown;
    grade_->setObjectName(u"gradeDropDown"_s);
    QList<tk::DropDownItem> grades;
    for (const QString &grade : activitySetGrades())
        grades.append({cloud::Value(grade), grade});
    grade_->setItems(grades);
    grade_->setHint(u"ශ්රේණිය"_s);
    grade_->setValue({});
    gradeField_ = new tk::FieldBox(u"ශ්රේණිය *"_s, grade_);
    pair->addWidget(gradeField_, 1, Qt::AlignTop);
    subject_ = new tk::TextField(u"විෂය *"_s);
    subject_->setObjectName(u"setSubject"_s);
    pair->addWidget(subject_, 1, Qt::AlignTop);
    v->addLayout(pair);

    classSize_ = new tk::TextField(u"සිසු සංඛ්යාව *"_s);
    classSize_->setObjectName(u"classSize"_s);
    classSize_->lineEdit()->setValidator(digitsOnly(classSize_));
    v->addWidget(classSize_);

    v->addWidget(styledLabel(u"පෙරනිමි ක්රියාකාරකම් වර්ගය"_s, tk::font(tk::TextRole::BodyMedium, true), tk::colors::label));
    auto *chipRow = new QWidget;
    auto *chips = new QHBoxLayout(chipRow);
    chips->setContentsMargins(0, 0, 0, 4);
    chips->setSpacing(8);
    for (const ActivityType &type : activityTypes()) {
        QPushButton *chip = typeChip(type);
        connect(chip, &QPushButton::clicked, this, [this, key = type.key] { setDefaultType(key); });
        chips->addWidget(chip);
        defaultChips_.append(chip);
    }
    chips->addStretch(1);
    auto *chipScroll = new QScrollArea;
    chipScroll->setWidgetResizable(true);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setWidget(chipRow);
    chipScroll->setFixedHeight(chipRow->sizeHint().height() + 12);
    v->addWidget(chipScroll);
    checkOnly(defaultChips_, defaultType_);

    v->addWidget(divider());
    auto *listHeader = new QHBoxLayout;
    listHeader->addWidget(sectionHeader(tk::Icon::List, u"ක්රියාකාරකම් ලැයිස්තුව"_s), 1);
    total_ = miniChip(QString(), tk::colors::primary);
    total_->setObjectName(u"totalMinutes"_s);
    listHeader->addWidget(total_, 0, Qt::AlignVCenter);
    v->addLayout(listHeader);

    cards_ = new ActivityCardList;
    connect(cards_, &ActivityCardList::reorderRequested, this, &CreateCustomActivityPage::reorder);
    connect(cards_, &ActivityCardList::editRequested, this, [this](int index) { showActivityDialog(index); });
    connect(cards_, &ActivityCardList::deleteRequested, this, &CreateCustomActivityPage::removeActivity);
    v->addWidget(cards_);

    auto *empty = new QFrame;
    empty->setObjectName(u"noActivities"_s);
    empty->setStyleSheet(
        u"QFrame#noActivities { border: 1px dashed %1; border-radius: 12px; }"_s.arg(tk::colors::outline.name()));
    auto *emptyColumn = new QVBoxLayout(empty);
    emptyColumn->setContentsMargins(16, 28, 16, 28);
    emptyColumn->setSpacing(6);
    auto *emptyIcon = new QLabel;
    emptyIcon->setAlignment(Qt::AlignCenter);
    emptyIcon->setPixmap(tk::iconPixmap(tk::Icon::List, tk::colors::hint, 40));
    emptyColumn->addWidget(emptyIcon);
    QLabel *none = styledLabel(u"ක්රියාකාරකම් නොමැත"_s, tk::font(tk::TextRole::TitleMedium), tk::colors::label);
    none->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(none);
    QLabel *hint =
        styledLabel(u"පහත බොත්තම ඔබා ක්රියාකාරකම් එකතු කරන්න"_s, tk::font(tk::TextRole::BodySmall), tk::colors::hint);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    emptyColumn->addWidget(hint);
    v->addWidget(empty);
    empty_ = empty;

    addActivity_ = tk::makeButton(u"ක්රියාකාරකමක් එකතු කරන්න"_s, tk::ButtonVariant::Outlined);
    addActivity_->setObjectName(u"addActivity"_s);
    addActivity_->setIcon(tk::icon(tk::Icon::Add, tk::colors::primary, 20));
    addActivity_->setMinimumHeight(44);
    connect(addActivity_, &QPushButton::clicked, this, [this] { showActivityDialog(); });
    v->addWidget(addActivity_);
    v->addStretch(1);
    setBody(tk::scrollingColumn(form, kFormWidth));

    fab_ = extendedFab(tk::Icon::Save, u"සුරකින්න"_s);
    fab_->setObjectName(u"floatingSave"_s);
    fabSpinner_ = new tk::Spinner(20, fab_);
    fabSpinner_->setColor(tk::colors::onAppBar);
    fabSpinner_->setStrokeWidth(2.5);
    fabSpinner_->hide();
    connect(fab_, &QToolButton::clicked, this, [this] { save(); });
    setFloatingButton(fab_);
    refreshActivities();
}

void CreateCustomActivityPage::setDefaultType(const QString &key)
{
    defaultType_ = key;
    checkOnly(defaultChips_, key);
}

bool CreateCustomActivityPage::validate()
{
    const auto check = [](tk::FieldBox *field, const QString &error) {
        field->setErrorText(error);
        return error.isEmpty();
    };
    bool valid = check(title_, title_->text().trimmed().isEmpty() ? u"මාතෘකාව ඇතුළු කරන්න"_s : QString());
    valid &= check(gradeField_, grade_->value().isNull() ? u"ශ්රේණිය තෝරන්න"_s : QString());
    valid &= check(subject_, subject_->text().trimmed().isEmpty() ? u"විෂය ඇතුළු කරන්න"_s : QString());
    const QString size = classSize_->text().trimmed();
    valid &= check(classSize_, size.isEmpty() ? u"සිසු සංඛ්යාව ඇතුළු කරන්න"_s
                               : !classSize(size) ? u"වලංගු සංඛ්යාවක් ඇතුළු කරන්න"_s
                                                  : QString());
    // The floating button is pressed low on the page: bring the first message into view.
    if (!valid)
        tk::revealFirstError(this);
    return valid;
}

void CreateCustomActivityPage::save()
{
    if (saving_)
        return;
    tk::launch(
        this, [this] { return saveSet(); }, u"custom activity save"_s);
}

QCoro::Task<> CreateCustomActivityPage::saveSet()
{
    if (saving_ || !validate())
        co_return;
    if (activities_.isEmpty()) {
        tk::showMessage(this, u"අවම වශයෙන් ක්රියාකාරකම් 1ක් එකතු කරන්න"_s);
        co_return;
    }
    setSaving(true);
    tk::Guard guard(this);
    const ActivitySetInput input{title_->text().trimmed(),
                                 subject_->text().trimmed(),
                                 grade_->value().toString(),
                                 classSize(classSize_->text()).value_or(0),
                                 defaultType_,
                                 activities_};
    try {
        const std::optional<QString> uid = signedInUid();
        if (!uid)
            throw AppException(u"ඔබ පුරනය වී නැත."_s);
        const cloud::CollectionReference sets = cloud::Firestore::instance().collection(paths::customActivities(*uid));
        const cloud::ValueMap document = activitySetDocument(input);
        co_await sets.add(document);
        KORVANE_RETURN_IF_GONE(guard);
        tk::showMessage(this, u"ක්රියාකාරකම් සාර්ථකව සුරකින ලදි! ✅"_s);
        if (tk::Navigator *nav = navigator(); nav && nav->remove(this, std::any(true)))
            co_return;
    } catch (...) {
        if (guard)
            tk::showFailure(this, u"සුරැකීමේ දෝෂයක්: "_s, std::current_exception());
    }
    if (guard)
        setSaving(false);
}

void CreateCustomActivityPage::setSaving(bool saving)
{
    saving_ = saving;
    appBarStack_->setCurrentIndex(saving ? 1 : 0);
    fab_->setText(saving ? u"සුරකිමින්..."_s : u"සුරකින්න"_s);
    if (saving) {
        // The spinner stands where the icon was.
        QPixmap blank(48, 48);
        blank.fill(Qt::transparent);
        fab_->setIcon(QIcon(blank));
        fab_->adjustSize();
        fabSpinner_->move(20 + 2, (fab_->height() - fabSpinner_->height()) / 2);
        fabSpinner_->show();
    } else {
        fab_->setIcon(tk::icon(tk::Icon::Save, tk::colors::onAppBar));
        fabSpinner_->hide();
    }
    fab_->adjustSize();
}

void CreateCustomActivityPage::showActivityDialog(std::optional<int> editIndex)
{
    tk::launch(
        this, [this, editIndex] { return editActivity(editIndex); }, u"custom activity dialog"_s);
}

QCoro::Task<> CreateCustomActivityPage::editActivity(std::optional<int> editIndex)
{
    if (editIndex && (*editIndex < 0 || *editIndex >= activities_.size()))
        co_return;
    tk::Guard guard(this);
    const std::optional<CustomActivity> editing =
        editIndex ? std::optional(activities_[*editIndex]) : std::optional<CustomActivity>();
    auto *dialog = new ActivityDialog(editing, defaultType_);
    const std::any result = co_await tk::showDialog(this, dialog);
    KORVANE_RETURN_IF_GONE(guard);
    const auto *activity = std::any_cast<CustomActivity>(&result);
    if (!activity)
        co_return;
    if (!editIndex)
        activities_.append(*activity);
    else if (*editIndex < activities_.size())
        activities_[*editIndex] = *activity;
    refreshActivities();
}

void CreateCustomActivityPage::reorder(int from, int to)
{
    moveActivity(activities_, from, to);
    refreshActivities();
}

void CreateCustomActivityPage::removeActivity(int index)
{
    if (index < 0 || index >= activities_.size())
        return;
    activities_.removeAt(index);
    refreshActivities();
}

void CreateCustomActivityPage::refreshActivities()
{
    const bool any = !activities_.isEmpty();
    total_->setText(u"මුළු: "_s + QString::number(totalMinutes(activities_)) + u" මි."_s);
    total_->setVisible(any);
    cards_->setActivities(activities_);
    cards_->setVisible(any);
    empty_->setVisible(!any);
    fab_->setVisible(any);
}

// ---- SavedCustomActivitiesPage ----

SavedCustomActivitiesPage::SavedCustomActivitiesPage(QWidget *parent) : Screen(parent)
{
    setTitle(u"සුරකින ලද ක්රියාකාරකම්"_s);
    live_ = new tk::LiveList;
    setBody(live_);
    connect(live_, &tk::LiveList::updated, this, &SavedCustomActivitiesPage::updated);
    own([this] { live_->stop(); });

    new_ = extendedFab(tk::Icon::Add, u"නව ක්රියාකාරකම"_s);
    new_->setObjectName(u"newActivitySet"_s);
    connect(new_, &QToolButton::clicked, this, &SavedCustomActivitiesPage::openEditor);
    setFloatingButton(new_);

    const std::optional<QString> uid = signedInUid();
    if (!uid) {
        live_->showFixed(tk::centredText(u"පුරනය වන්න"_s));
        return;
    }
    const cloud::Query query =
        cloud::Firestore::instance().collection(paths::customActivities(*uid)).orderBy(u"createdAt"_s, true);
    live_->listen(
        query, [this](const QList<cloud::DocumentSnapshot> &docs) { return build(docs); },
        [this](const QString &error) {
            // A failed query shows the list as empty.
            qWarning().noquote() << "SavedCustomActivities: query failed:" << error;
            return emptyView();
        });
}

bool SavedCustomActivitiesPage::waiting() const { return live_->waiting(); }

const QList<StoredActivitySet> &SavedCustomActivitiesPage::sets() const
{
    static const QList<StoredActivitySet> none;
    return list_ ? list_->sets() : none;
}

QWidget *SavedCustomActivitiesPage::emptyView()
{
    list_ = nullptr;
    return tk::centredText(u"සුරකින ලද ක්රියාකාරකම් නොමැත"_s);
}

QWidget *SavedCustomActivitiesPage::build(const QList<cloud::DocumentSnapshot> &docs)
{
    if (docs.isEmpty())
        return emptyView();
    // The rebuilt list keeps the place the teacher scrolled to.
    int scrolled = 0;
    if (auto *old = list_ ? tk::enclosing<QScrollArea>(list_) : nullptr)
        scrolled = old->verticalScrollBar()->value();
    QList<StoredActivitySet> sets;
    sets.reserve(docs.size());
    for (const cloud::DocumentSnapshot &doc : docs)
        sets.append(StoredActivitySet::fromDocument(doc));
    auto *column = new QWidget;
    auto *v = new QVBoxLayout(column);
    v->setContentsMargins(16, 16, 16, 96);
    list_ = new ActivitySetList;
    list_->setSets(std::move(sets));
    connect(list_, &ActivitySetList::opened, this, &SavedCustomActivitiesPage::showDetail);
    connect(list_, &ActivitySetList::deleteAsked, this, &SavedCustomActivitiesPage::confirmDelete);
    v->addWidget(list_);
    v->addStretch(1);
    auto *area = static_cast<QScrollArea *>(tk::scrollingColumn(column, kFormWidth));
    if (scrolled > 0) {
        QScrollBar *bar = area->verticalScrollBar();
        auto *restore = new QMetaObject::Connection;
        *restore = connect(bar, &QScrollBar::rangeChanged, bar, [bar, scrolled, restore](int, int maximum) {
            if (maximum <= 0)
                return;
            bar->setValue(scrolled);
            disconnect(*restore);
            delete restore;
        });
    }
    return area;
}

void SavedCustomActivitiesPage::openEditor()
{
    tk::launch(
        this,
        [this]() -> QCoro::Task<> {
            tk::Guard guard(this);
            tk::Navigator *nav = navigator();
            if (!nav)
                co_return;
            const std::optional<bool> saved = co_await nav->pushFor<bool>(new CreateCustomActivityPage);
            if (guard && saved && *saved)
                tk::showMessage(this, u"ක්රියාකාරකම් සාර්ථකව සුරකින ලදි!"_s);
        },
        u"custom activity editor"_s);
}

void SavedCustomActivitiesPage::confirmDelete(const StoredActivitySet &set)
{
    tk::launch(
        this,
        [this, set]() -> QCoro::Task<> {
            tk::Guard guard(this);
            // Every text named before the await: GCC 12 may destroy temporaries inside one twice.
            const QString heading = u"මකා දමන්නද?"_s;
            const QString question = u"\""_s + ActivitySetList::titleText(set) + u"\" මකා දමන්නද?"_s;
            const QString no = u"නැත"_s;
            const QString yesText = u"ඔව්"_s;
            const bool yes = co_await tk::confirm(this, heading, question, no, yesText);
            if (!guard || !yes)
                co_return;
            const std::optional<QString> uid = signedInUid();
            if (!uid)
                co_return;
            try {
                const cloud::DocumentReference doc =
                    cloud::Firestore::instance().collection(paths::customActivities(*uid)).doc(set.id);
                co_await doc.remove();
            } catch (...) {
                // The card stays; nothing is shown.
                qWarning().noquote() << "SavedCustomActivities: delete failed:"
                                     << tk::errorText(std::current_exception());
            }
        },
        u"custom activity delete"_s);
}

void SavedCustomActivitiesPage::showDetail(const StoredActivitySet &set)
{
    tk::launch(
        this, [this, set]() -> QCoro::Task<> { co_await tk::showBottomSheet(this, new ActivitySetSheet(set)); },
        u"custom activity sheet"_s);
}

// ---- ActivitySetSheet ----

ActivitySetSheet::ActivitySetSheet(const StoredActivitySet &set, QWidget *parent) : tk::BottomSheet(parent)
{
    setDraggable(0.6, 0.25, 0.92);
    setCornerRadius(20);
    setDragHandleVisible(true);

    auto *column = new QWidget;
    auto *v = new QVBoxLayout(column);
    v->setContentsMargins(20, 4, 20, 20);
    v->setSpacing(10);
    QLabel *title = tk::plainTextLabel(set.title.value_or(QString()), tk::TextRole::TitleLarge, tk::colors::text, true);
    title->setObjectName(u"sheetTitle"_s);
    v->addWidget(title);
    QLabel *line = tk::plainTextLabel(set.classLine(), tk::TextRole::BodyMedium, tk::colors::label);
    line->setObjectName(u"sheetLine"_s);
    v->addWidget(line);
    v->addWidget(divider());

    QList<CustomActivity> activities;
    try {
        activities = set.readActivities();
    } catch (const std::exception &e) {
        QLabel *error = tk::plainTextLabel(u"දෝෂය: "_s + tk::errorText(e), tk::TextRole::BodyMedium, tk::colors::error);
        error->setObjectName(u"sheetError"_s);
        v->addWidget(error);
    }
    for (int i = 0; i < activities.size(); ++i) {
        const CustomActivity &activity = activities[i];
        const QColor color = actColor(activity.type);
        auto *card = new QFrame;
        card->setObjectName(u"sheetActivity"_s);
        card->setProperty("toolkitRole", u"card"_s);
        card->setStyleSheet(
            u"QFrame#sheetActivity { background: %1; border-radius: 12px; }"_s.arg(tk::colors::screen.name()));
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(12);
        QLabel *number = styledLabel(QString::number(i + 1), tk::font(tk::TextRole::TitleMedium, true), color);
        number->setObjectName(u"activityNumber"_s);
        number->setAlignment(Qt::AlignCenter);
        number->setFixedSize(36, 36);
        number->setStyleSheet(u"QLabel { color: %1; background: %2; border-radius: 18px; }"_s.arg(
            color.name(), tint(color, 0.2).name(QColor::HexArgb)));
        row->addWidget(number, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(4);
        QLabel *name = tk::plainTextLabel(activity.name, tk::TextRole::BodyLarge, tk::colors::text, true);
        name->setObjectName(u"activityName"_s);
        texts->addWidget(name);
        QLabel *text = tk::plainTextLabel(activitySheetText(activity), tk::TextRole::BodyMedium, tk::colors::label);
        text->setObjectName(u"activityText"_s);
        texts->addWidget(text);
        row->addLayout(texts, 1);
        v->addWidget(card);
    }
    v->addStretch(1);

    auto *area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(column);
    setContent(area);
}

}  // namespace korvane::scheduling
