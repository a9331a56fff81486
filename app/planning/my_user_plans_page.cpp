/*
 * Shows the user's term plans in collapsible groups, next to a tab with the catalogue and one that
 * explains how to send plans in. Two sources drive the first tab: the live query, which fills
 * docs_ or listenError_, and filters_, which holds the chosen year and timetable. Both end in
 * rebuildPlansTab, which works out the whole tab again from that state, so handlers change state
 * and never patch widgets. The cards are therefore short-lived; which groups are open is
 * remembered in expanded_. Scheduling and deleting run as coroutines that may outlast the page, so
 * they hold copies of what they need and test a guard before touching it.
 */
#include "planning/my_user_plans_page.h"

#include "deployment/deployment_settings.h"
#include "main/paths.h"
#include "main/routes.h"
#include "main/signed_in_user.h"
#include "planning/catalogue_pages.h"
#include "planning/create_edit_user_plan_page.h"
#include "planning/term_plan_filters.h"
#include "planning/term_plan_widgets.h"
#include "toolkit/drop_down.h"
#include "toolkit/error.h"
#include "toolkit/guard.h"
#include "toolkit/icons.h"
#include "toolkit/labels.h"
#include "toolkit/message_bar.h"
#include "toolkit/modal.h"
#include "toolkit/palette.h"
#include "toolkit/spinner.h"
#include "toolkit/theme.h"

#include <QDate>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

using namespace Qt::StringLiterals;
using namespace termplans;
namespace tk = toolkit;

namespace {

const QString kAllTimetables = u""_s;  // the drop-down's value for "සියල්ල"; ids are never empty
constexpr int kFabGap = 16;

cloud::CollectionReference collection(const QString &path) { return cloud::Firestore::instance().collection(path); }

// A frame that reports a click anywhere outside its buttons.
class TapFrame : public QFrame {
public:
    // May be empty, in which case a click does nothing.
    std::function<void()> onTap;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The release counts only inside the frame, so dragging out before letting go cancels the
        // tap. A click on a label inside still arrives, since labels pass on mouse events they do
        // not use, while a button keeps its own.
        QFrame::mouseReleaseEvent(event);
        if (onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            onTap();
    }
};

// A group's card: the header toggles the plan rows, which are built when first shown.
class GroupCard : public QFrame {
public:
    GroupCard(const PlanGroup &group, bool expanded, std::function<QWidget *(const UserTermPlan &)> row,
              std::function<void(bool)> onToggle)
        : group_(group),
          row_(std::move(row)),
          onToggle_(std::move(onToggle))
    {
        setObjectName(u"planGroup"_s);
        setProperty("toolkitRole", u"card"_s);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(16, 10, 12, 10);
        header_ = new TapFrame;
        header_->setObjectName(u"planGroupHeader"_s);
        header_->setCursor(Qt::PointingHandCursor);
        // The card changes first and then reports the new state, so the callback receives what is
        // now shown.
        header_->onTap = [this] {
            setExpanded(!expanded_);
            onToggle_(expanded_);
        };
        auto *headerRow = new QHBoxLayout(header_);
        headerRow->setContentsMargins(0, 0, 0, 0);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel *title = tk::plainTextLabel(group.key, tk::TextRole::TitleMedium, tk::colors::text, true);
        title->setObjectName(u"groupTitle"_s);
        texts->addWidget(title);
        QLabel *subtitle = tk::plainTextLabel(groupSubtitle(group.plans.size()), tk::TextRole::BodyMedium, tk::colors::label);
        subtitle->setObjectName(u"groupSubtitle"_s);
        texts->addWidget(subtitle);
        headerRow->addLayout(texts, 1);
        arrow_ = tk::plainTextLabel({}, tk::TextRole::BodyMedium, tk::colors::label);
        arrow_->setObjectName(u"groupArrow"_s);
        arrow_->setWordWrap(false);
        arrow_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        headerRow->addWidget(arrow_);
        column->addWidget(header_);
        rows_ = new QWidget;
        rowsLayout_ = new QVBoxLayout(rows_);
        rowsLayout_->setContentsMargins(0, 6, 0, 0);
        rowsLayout_->setSpacing(4);
        column->addWidget(rows_);
        // Comes last because it uses rows_ and arrow_. It does not call onToggle_, so restoring a
        // remembered state is not reported back as a click.
        setExpanded(expanded);
    }

    bool expanded() const { return expanded_; }
    void setExpanded(bool expanded)
    {
        expanded_ = expanded;
        // The rows are made once, on the first opening; later toggles only show or hide them. A
        // group that stays closed never creates widgets for its plans.
        if (expanded && !built_) {
            built_ = true;
            for (const UserTermPlan &plan : group_.plans)
                rowsLayout_->addWidget(row_(plan));
        }
        rows_->setVisible(expanded);
        arrow_->setText(expanded ? u"▲"_s : u"▼"_s);
    }
    // Goes through the same callback as a click, so the page remembers the new state, which a bare
    // setExpanded would not achieve.
    void toggle() { header_->onTap(); }

private:
    // A copy, because the rows may be built long after the constructor and the page clears its own
    // groups at the start of each rebuild.
    PlanGroup group_;
    std::function<QWidget *(const UserTermPlan &)> row_;
    std::function<void(bool)> onToggle_;
    TapFrame *header_;
    QLabel *arrow_;
    QWidget *rows_;
    QVBoxLayout *rowsLayout_;
    bool expanded_ = false;
    bool built_ = false;
};

// Refills a drop-down only when its entries changed (it may be reporting a choice just now).
void setItemsIfChanged(tk::DropDown *chooser, const QList<tk::DropDownItem> &items)
{
    const QList<tk::DropDownItem> &shown = chooser->items();
    // The sizes are compared first because this form of std::equal reads as many entries from the
    // second list as the first one has.
    const bool same = shown.size() == items.size() &&
                      std::equal(shown.begin(), shown.end(), items.begin(), [](const auto &a, const auto &b) {
                          return a.value == b.value && a.label == b.label;
                      });
    if (!same)
        chooser->setItems(items);
}

// Icon and label keep their natural width and the control takes the rest of the row.
QWidget *filterRow(tk::Icon icon, const QString &label, QWidget *control)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(tk::iconLabel(icon, tk::colors::secondary, 22));
    QLabel *text = tk::plainTextLabel(label, tk::TextRole::BodyLarge, tk::colors::text, true);
    text->setWordWrap(false);
    text->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    layout->addWidget(text);
    layout->addWidget(control, 1);
    return row;
}

QWidget *infoCard(std::optional<tk::Icon> icon, const QString &heading, const QStringList &texts)
{
    auto *card = new tk::Card;
    card->content()->setContentsMargins(20, 20, 20, 20);
    card->content()->setSpacing(12);
    if (icon)
        card->content()->addWidget(tk::iconLabel(*icon, tk::colors::secondary, 48), 0, Qt::AlignHCenter);
    QLabel *title = tk::plainTextLabel(heading, tk::TextRole::TitleLarge, tk::colors::text, true);
    title->setAlignment(Qt::AlignCenter);
    card->content()->addWidget(title);
    for (const QString &text : texts) {
        QLabel *line = tk::plainTextLabel(text, tk::TextRole::BodyLarge, tk::colors::label);
        line->setAlignment(Qt::AlignCenter);
        card->content()->addWidget(line);
    }
    return card;
}

QWidget *buildRequirement(const QString &label)
{
    auto *row = new QWidget;
    row->setObjectName(u"requirement"_s);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 2, 8, 2);
    layout->addWidget(tk::iconLabel(tk::Icon::CheckCircle, tk::colors::tertiary, 20));
    layout->addWidget(tk::plainTextLabel(label, tk::TextRole::BodyLarge), 1);
    return row;
}

}  // namespace

MyUserPlansPage::MyUserPlansPage(QWidget *parent)
    : Screen(parent),
      uid_(signedInUid()),
      filters_(new TermPlanFilters(uid_, QDate::currentDate().year(), this))
{
    setObjectName(u"myUserPlansPage"_s);
    setTitle(u"වාර සැලසුම් කළමණාකරනය"_s);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    tabBar_ = new QTabBar;
    tabBar_->setObjectName(u"planTabs"_s);
    tabBar_->setExpanding(true);
    tabBar_->setDrawBase(false);
    tabBar_->setElideMode(Qt::ElideRight);
    tabBar_->setStyleSheet(
        tk::withPalette(u"QTabBar::tab { background: transparent; color: @label; padding: 12px 16px; border: none;"
                        " border-bottom: 2px solid transparent; font-size: 15px; }"
                        "QTabBar::tab:selected { color: @primary; border-bottom: 2px solid @primary; }"_s));
    // The order of the labels must match the order in which pages are added to tabs_: 0 the plans,
    // 1 the catalogue, 2 the upload information. handleTabChange passes the index straight on and
    // tests for 0 and 1.
    for (const QString &label : {u"වාර සටහන් කලමණාකරනය"_s, u"වාර සටහන් බැංකුව"_s, u"වාර සටහන් උඩුගත කිරීම"_s})
        tabBar_->addTab(label);
    column->addWidget(tabBar_);
    tabs_ = new QStackedWidget;
    column->addWidget(tabs_, 1);

    // Holds one content at a time: a message, the spinner or listPage_. Only showPlansContent
    // exchanges it.
    plansTab_ = new QWidget;
    plansLayout_ = new QVBoxLayout(plansTab_);
    plansLayout_->setContentsMargins(0, 0, 0, 0);
    tabs_->addWidget(plansTab_);
    // The catalogue reads when its tab is first shown, and keeps what it shows.
    bankTab_ = new QWidget;
    auto *bankLayout = new QVBoxLayout(bankTab_);
    bankLayout->setContentsMargins(0, 0, 0, 0);
    tabs_->addWidget(bankTab_);
    tabs_->addWidget(buildUploadTermPlansTab());
    setBody(body);

    // The list page: the filter bar above the groups; kept while the list changes.
    listPage_ = new QWidget;
    auto *listColumn = new QVBoxLayout(listPage_);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    filterBar_ = new QWidget;
    filterBar_->setObjectName(u"filterBar"_s);
    auto *bar = new QVBoxLayout(filterBar_);
    bar->setContentsMargins(16, 12, 16, 8);
    bar->setSpacing(8);
    // The chooser and the plain year share one place; refreshFilterBar shows the chooser if there
    // are calendars and the year otherwise.
    auto *yearControls = new QWidget;
    auto *yearLayout = new QHBoxLayout(yearControls);
    yearLayout->setContentsMargins(0, 0, 0, 0);
    calendarChooser_ = new tk::DropDown;
    calendarChooser_->setObjectName(u"calendarChooser"_s);
    yearText_ = tk::plainTextLabel({}, tk::TextRole::BodyLarge);
    yearText_->setObjectName(u"yearText"_s);
    yearLayout->addWidget(calendarChooser_, 1);
    yearLayout->addWidget(yearText_, 1);
    bar->addWidget(filterRow(tk::Icon::Calendar, u"අධ්යයන වර්ෂය:"_s, yearControls));
    timetableChooser_ = new tk::DropDown;
    timetableChooser_->setObjectName(u"timetableChooser"_s);
    bar->addWidget(filterRow(tk::Icon::Table, u"කාලසටහන:"_s, timetableChooser_));
    listColumn->addWidget(filterBar_);
    groupsArea_ = new QScrollArea;
    groupsArea_->setWidgetResizable(true);
    groupsArea_->setFrameShape(QFrame::NoFrame);
    groupsArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listColumn->addWidget(groupsArea_, 1);
    listPage_->hide();

    // The choosers only tell filters_ what was picked. The tab follows when filters_ emits
    // changed, so a choice and a finished load take the same path.
    connect(calendarChooser_, &tk::DropDown::chosen, this,
            [this](const veyra::Value &id) { filters_->selectCalendar(id.toString()); });
    connect(timetableChooser_, &tk::DropDown::chosen, this, [this](const veyra::Value &id) {
        // The entry for all timetables carries an empty string, which becomes nullopt here.
        // refreshFilterBar does the reverse when it sets the chooser.
        const QString chosen = id.toString();
        filters_->selectTimetable(chosen == kAllTimetables ? std::nullopt : std::optional<QString>(chosen));
    });
    connect(filters_, &TermPlanFilters::changed, this, [this] { rebuildPlansTab(); });

    create_ = new QToolButton;
    create_->setObjectName(u"createPlan"_s);
    create_->setIcon(tk::icon(tk::Icon::Add, tk::colors::onAppBar));
    create_->setIconSize(QSize(24, 24));
    create_->setToolTip(u"නව වාර සැලැස්මක් සාදන්න"_s);
    create_->setCursor(Qt::PointingHandCursor);
    connect(create_, &QToolButton::clicked, this, [this] { openEditor(std::nullopt); });
    setFloatingButton(create_);
    // A child of the page outside any layout, so placeUploadButton has to give it both its size
    // and its position.
    upload_ = new QToolButton(this);
    upload_->setObjectName(u"uploadPlan"_s);
    upload_->setIcon(tk::icon(tk::Icon::Upload, tk::colors::onAppBar, 22));
    upload_->setIconSize(QSize(22, 22));
    upload_->setText(u"ඔබේ සැලසුම එකතු කරන්න."_s);
    upload_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    upload_->setCursor(Qt::PointingHandCursor);
    upload_->setFont(tk::font(tk::TextRole::LabelLarge));
    upload_->setStyleSheet(tk::withPalette(u"QToolButton { background: @primary; color: @onAppBar; border-radius: 16px;"
                                           " padding: 0px 20px; min-height: 56px; font-size: 15px; }"_s));
    tk::applyElevation(upload_, 6);
    connect(upload_, &QToolButton::clicked, this, [this] { openBulkUpload(); });

    // Connected only now because QTabBar already emits currentChanged when its first tab is added,
    // and the handler needs create_ and upload_, which did not exist then.
    connect(tabBar_, &QTabBar::currentChanged, this, [this](int index) { handleTabChange(index); });
    // The snapshot callbacks capture this page and rebuild its widgets, so the listener must not
    // outlive it.
    own([this] {
        listener_.cancel();
        filters_->close();
    });

    setupStream();
    // Needed even though the listener rebuilds too: it puts up the spinner until the first answer,
    // and without a user no listener exists, so this call alone shows the text.
    rebuildPlansTab();
    // Tied to filters_ and capturing its pointer, so the load does not reach through the page.
    tk::launch(filters_, [filters = filters_] { return filters->loadInitialFilters(); }, u"term plan filters"_s);
}

int MyUserPlansPage::currentTab() const { return tabBar_->currentIndex(); }

void MyUserPlansPage::setCurrentTab(int index) { tabBar_->setCurrentIndex(index); }

void MyUserPlansPage::handleTabChange(int index)
{
    tabs_->setCurrentIndex(index);
    // The empty layout doubles as the mark that the catalogue has not been created yet, so later
    // visits to the tab reuse the same page.
    if (index == 1 && bankTab_->layout()->isEmpty())
        bankTab_->layout()->addWidget(new BrowseSyllabusesPage);
    // Both floating buttons act on the plans, so they show on the first tab only.
    const bool plans = index == 0;
    create_->setVisible(plans);
    upload_->setVisible(plans);
    placeUploadButton();
}

void MyUserPlansPage::resizeEvent(QResizeEvent *event)
{
    // The base class goes first because the upload button is placed from the position of create_.
    Screen::resizeEvent(event);
    placeUploadButton();
}

void MyUserPlansPage::placeUploadButton()
{
    // Sized before it is placed, since its width and height enter the position. Right edges line
    // up: with create_ ending at x 379 and a width of 200, x is 379 - 200 + 1 = 180. With create_
    // starting at y 500 and a height of 56, y is 500 - 16 - 56 = 428.
    upload_->adjustSize();
    const QRect fab = create_->geometry();
    upload_->move(fab.right() - upload_->width() + 1, fab.top() - kFabGap - upload_->height());
    // Lifts the button above sibling widgets that would otherwise cover it.
    upload_->raise();
}

void MyUserPlansPage::setupStream()
{
    if (!uid_)
        return;
    // Firestore leaves plans without a year field out of this ordered query. The callbacks store
    // the answer and rebuild, and do nothing else.
    listener_ = collection(paths::userTermPlans(*uid_))
                    .orderBy(u"year"_s, true)
                    .snapshots(
                        [this](const cloud::QuerySnapshot &snapshot) {
                            // docs_ is empty as an optional until the first answer, which is how
                            // the rebuild tells "still loading" from "no plans". A good answer
                            // also clears an earlier error.
                            docs_ = snapshot.docs;
                            listenError_.reset();
                            rebuildPlansTab();
                        },
                        [this](const cloud::FirestoreException &error) {
                            // docs_ is kept, but the rebuild tests the error first, so the error
                            // text replaces the list until another snapshot arrives.
                            listenError_ = tk::errorText(error);
                            rebuildPlansTab();
                        });
}

void MyUserPlansPage::showPlansContent(QWidget *content)
{
    // Most rebuilds of a filled list pass listPage_ again; it then stays in place and is not
    // hidden and shown for nothing.
    if (plansContent_ == content)
        return;
    if (plansContent_) {
        plansLayout_->removeWidget(plansContent_);
        plansContent_->hide();
        // Messages and spinners are made for one showing and are deleted once control is back in
        // the event loop. listPage_ is reused with its choosers and scroll area, so it is only
        // taken out and hidden.
        if (plansContent_ != listPage_)
            plansContent_->deleteLater();
    }
    plansContent_ = content;
    plansLayout_->addWidget(content);
    content->show();
}

void MyUserPlansPage::rebuildPlansTab()
{
    // Cleared before the early returns, so groups_ is never left over from an older state while a
    // message or the spinner shows.
    groups_.clear();
    // The order of these tests matters: no user, then an error, then no answer yet, then an empty
    // answer. Each later test relies on the earlier ones, and docs_ is dereferenced only after it
    // is known to hold something.
    if (!uid_)
        return showPlansContent(centredMessage(u"ලොග් වී නැත."_s));
    if (listenError_)
        return showPlansContent(centredMessage(u"දෝෂය: "_s + *listenError_));
    if (!docs_)
        return showPlansContent(tk::centredSpinner());
    if (docs_->isEmpty())
        return showPlansContent(
            centredMessage(u"සැලැස්ම් නැත. + ඔබන්න නව සැලැස්මක් සෑදීමට."_s, tk::Icon::Books));
    // An exception from groupPlans replaces the whole tab with its text. The assignment has not
    // happened by then, so groups_ stays empty.
    try {
        groups_ = groupPlans(*docs_, filters_->selectedYear(), filters_->selectedTimetableId(), filters_->scheduleMap());
    } catch (const std::exception &e) {
        return showPlansContent(centredMessage(u"දෝෂය: "_s + tk::errorText(e)));
    }
    // From here on the list page shows even if the filters leave no group at all, so the user
    // still has the choosers to pick something else.
    refreshFilterBar();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 8, 16, 160);
    column->setSpacing(8);
    for (const PlanGroup &group : std::as_const(groups_))
        column->addWidget(buildGroupCard(group));
    column->addStretch(1);
    // setWidget puts the scroll bar back to 0, so the position is read before it and restored
    // after it. If the new content is shorter, setValue limits the value to the new range.
    const int scrolled = groupsArea_->verticalScrollBar() ? groupsArea_->verticalScrollBar()->value() : 0;
    groupsArea_->setWidget(content);  // deletes the previous one
    groupsArea_->verticalScrollBar()->setValue(scrolled);
    showPlansContent(listPage_);
}

void MyUserPlansPage::refreshFilterBar()
{
    const QList<SchoolCalendar> &calendars = filters_->calendars();
    const bool withCalendars = !calendars.isEmpty();
    calendarChooser_->setVisible(withCalendars);
    yearText_->setVisible(!withCalendars);
    if (withCalendars) {
        QList<tk::DropDownItem> items;
        for (const SchoolCalendar &calendar : calendars)
            items.append({veyra::Value(calendar.id), calendar.name});
        // Refilling only on a real change matters here, because a choice in this chooser can
        // itself lead to this rebuild.
        setItemsIfChanged(calendarChooser_, items);
        // Without a selected calendar the chooser gets a null value.
        calendarChooser_->setValue(filters_->selectedCalendarId() ? veyra::Value(*filters_->selectedCalendarId())
                                                                   : veyra::Value());
    }
    yearText_->setText(QString::number(filters_->selectedYear()));
    // The entry for all timetables always comes first, so the chooser has an entry even if the
    // user has no timetables.
    QList<tk::DropDownItem> timetables{{veyra::Value(kAllTimetables), u"සියල්ල"_s}};
    for (const Timetable &timetable : filters_->timetables())
        timetables.append({veyra::Value(timetable.id), timetable.name});
    setItemsIfChanged(timetableChooser_, timetables);
    timetableChooser_->setValue(veyra::Value(filters_->selectedTimetableId().value_or(kAllTimetables)));
}

QWidget *MyUserPlansPage::buildGroupCard(const PlanGroup &group)
{
    // Copied for the callback, because `group` refers into groups_, which the next rebuild clears.
    const QString key = group.key;
    // expanded_ stores group keys and outlives the cards: a group left open comes back open after
    // each rebuild. The key stays when a filter hides the group, so it is still open when the
    // filter brings it back.
    return new GroupCard(
        group, expanded_.contains(key), [this](const UserTermPlan &plan) { return buildPlanRow(plan); },
        [this, key](bool expanded) {
            if (expanded)
                expanded_.insert(key);
            else
                expanded_.remove(key);
        });
}

QWidget *MyUserPlansPage::buildPlanRow(const UserTermPlan &plan)
{
    auto *row = new TapFrame;
    row->setObjectName(u"planRow"_s);
    row->setCursor(Qt::PointingHandCursor);
    row->setStyleSheet(tk::withPalette(u"QFrame#planRow { background: @surfaceHighest; border-radius: 8px; }"_s));
    // The plan is captured by value, since the one passed in belongs to the card. The editor gets
    // the plan as it was when this row was built.
    row->onTap = [this, plan] { openEditor(plan); };
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 8, 4, 8);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *name = tk::plainTextLabel(plan.name, tk::TextRole::TitleMedium);
    name->setObjectName(u"planName"_s);
    texts->addWidget(name);
    QLabel *count = tk::plainTextLabel(u"පාඩම් "_s + QString::number(plan.lessons.size()) + u"ක්"_s, tk::TextRole::BodyMedium,
                               tk::colors::label);
    count->setObjectName(u"planLessonCount"_s);
    texts->addWidget(count);
    layout->addLayout(texts, 1);
    layout->addWidget(iconButton(tk::Icon::Event, tk::colors::secondary, u"මෙම සැලැස්ම කාලසටහනට එකතු කරන්න"_s,
                                 [this, plan] {
                                     // The inner lambda copies the plan again, so the coroutine's
                                     // start does not depend on the button's own callback.
                                     tk::launch(this, [this, plan] { return scheduleThisManualPlan(plan); },
                                                u"plan scheduling"_s);
                                 }));
    // Deleting needs only the id, so the whole plan is not carried along.
    const QString id = plan.id;
    layout->addWidget(iconButton(tk::Icon::Delete, tk::colors::red, u"සැලැස්ම මකන්න"_s, [this, id] {
        tk::launch(this, [this, id] { return deletePlan(id); }, u"plan delete"_s);
    }));
    return row;
}

// Plain information built once in the constructor; it reads no user data and is not touched by
// rebuilds.
QWidget *MyUserPlansPage::buildUploadTermPlansTab()
{
    auto *area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inner = new QWidget;
    inner->setObjectName(u"uploadInformation"_s);
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(16);
    column->addWidget(infoCard(tk::Icon::Upload, u"වාර සැලැස්ම් උඩුගත කරන්න"_s,
                               {u"ඔබගේ වාර සැලැස්ම් සහෝදර ගුරුවරුන් සමඟ බෙදාගනිමින් අපගේ ප්රධාන සැලැස්ම් පුස්තකාලය ගොඩ "
                                u"නැගීමට උපකාර කරන්න!"_s}));
    column->addWidget(infoCard(tk::Icon::LightBulb, u"ඔබට අවශ්ය දේ සොයාගත නොහැකිද?"_s,
                               {u"වාර සටහන් බැංකුවේ ඔබගේ විෂයන්ට අදාළ වාර සැලැස්ම් සොයාගත නොහැකි නම්, ඒවා නිර්මාණය කර "
                                u"උඩුගත කිරීමට අපි ඔබව දිරිමත් කරමු!"_s,
                                u"ඔබගේ දායකත්වය අනෙකුත් ගුරුවරුන්ට උපකාර කරන අතර අපගේ අධ්යාපන ප්රජාව ශක්තිමත් කරයි."_s}));

    auto *ready = new tk::Card;
    ready->content()->setContentsMargins(20, 20, 20, 20);
    ready->content()->setSpacing(10);
    QLabel *heading = tk::plainTextLabel(u"උඩුගත කිරීමට සූදානම්ද?"_s, tk::TextRole::TitleLarge, tk::colors::text, true);
    heading->setAlignment(Qt::AlignCenter);
    ready->content()->addWidget(heading);
    QLabel *ask = tk::plainTextLabel(u"කරුණාකර ඔබගේ වාර සැලැස්ම් පහත තොරතුරු සමඟ අපට එවන්න:"_s, tk::TextRole::BodyLarge,
                             tk::colors::label);
    ask->setAlignment(Qt::AlignCenter);
    ready->content()->addWidget(ask);
    for (const QString &label : {u"විෂය නම"_s, u"ශ්රේණිය"_s, u"අධ්යයන වර්ෂය"_s, u"වාර අංකය"_s, u"පාඩම් ගණන"_s})
        ready->content()->addWidget(buildRequirement(label));

    auto *contact = new QFrame;
    contact->setObjectName(u"contactBox"_s);
    contact->setStyleSheet(tk::withPalette(u"QFrame#contactBox { border: 1px solid @tertiary; border-radius: 12px; }"_s));
    auto *contactColumn = new QVBoxLayout(contact);
    contactColumn->setContentsMargins(16, 16, 16, 16);
    contactColumn->setSpacing(6);
    contactColumn->addWidget(tk::iconLabel(tk::Icon::Chat, tk::colors::tertiary, 32), 0, Qt::AlignHCenter);
    // The contact number comes from the deployment settings, so it can differ between
    // installations.
    const QString phone = deploymentSettings().extraString(u"termPlanContactPhone"_s);
    for (const QString &line : {u"WhatsApp හරහා අපව සම්බන්ධ කරගන්න"_s, u"ඔබගේ වාර සැලැස්ම් මෙතනට එවන්න:"_s, phone}) {
        // The comparison makes the number the one bold line of the three.
        QLabel *text = tk::plainTextLabel(line, tk::TextRole::BodyLarge, tk::colors::text, line == phone);
        text->setAlignment(Qt::AlignCenter);
        contactColumn->addWidget(text);
    }
    ready->content()->addSpacing(8);
    ready->content()->addWidget(contact);
    column->addWidget(ready);
    column->addStretch(1);
    area->setWidget(inner);
    return area;
}

void MyUserPlansPage::openEditor(std::optional<UserTermPlan> plan)
{
    // Checked before the editor is created, because without a navigator nothing would take
    // ownership of the new page.
    tk::Navigator *nav = navigator();
    if (!nav)
        return;
    auto *editor = new CreateEditUserPlanPage(std::move(plan));
    // The lambda is itself a coroutine, and its captures live in the lambda object, not in the
    // coroutine. Both are read before the first suspension; code added after the co_await should
    // not use them.
    tk::launch(this, [nav, editor]() -> QCoro::Task<> { co_await nav->push(editor); }, u"term plan editor"_s);
}

void MyUserPlansPage::openBulkUpload() { routes::show(this, routes::kBulkLessonUpload); }

QCoro::Task<> MyUserPlansPage::deletePlan(QString planId)
{
    if (!uid_)
        co_return;
    // A local copy, so the steps after the dialog need nothing from the page. If it closes while
    // the query or the commit is running, the remaining steps use only uid and planId.
    const QString uid = *uid_;
    // Made before the first co_await, so it can tell afterwards whether the page still exists.
    tk::Guard guard(this);
    const bool yes = co_await tk::confirm(
        this, u"සැලැස්ම මකන්නද?"_s,
        u"ඔබට විශ්වාසද මෙම සැලැස්ම මකන්න? ඊට අදාළ සියලුම කාලසටහන් ද මැකෙනු ඇත. මෙය ආපසු හැරවිය නොහැක."_s,
        u"අවලංගු කරන්න"_s, u"මකන්න"_s, {.yesColor = tk::colors::red});
    if (!yes || !guard)
        co_return;
    std::exception_ptr failure;
    try {
        // All removals go into one batch, which Firestore applies as a whole or not at all. A plan
        // with three schedules makes four removals, and a failure cannot leave schedules whose
        // plan is gone.
        cloud::WriteBatch batch = cloud::Firestore::instance().batch();
        // The schedules are looked up by their termPlanId, since the plan passed in is only an id
        // and holds no list of them.
        const cloud::QuerySnapshot schedules =
            co_await collection(paths::userSchedule(uid)).where(u"termPlanId"_s, u"=="_s, planId).get();
        for (const cloud::DocumentSnapshot &schedule : schedules.docs)
            batch.remove(cloud::Firestore::instance().doc(schedule.path));
        qDebug().noquote() << u"Found and deleting %1 associated schedules."_s.arg(schedules.size());
        batch.remove(cloud::Firestore::instance().doc(paths::userTermPlan(uid, planId)));
        co_await batch.commit();
    } catch (...) {
        // Carries the exception out of the handler, so that one guard test below serves success
        // and failure alike.
        failure = std::current_exception();
    }
    KORVANE_RETURN_IF_GONE(guard);
    if (failure)
        tk::showFailure(this, u"Error deleting plan: "_s, failure);
    else
        tk::showMessage(this, u"සැලැස්ම සහ අදාළ කාලසටහන් මකා දමන ලදී."_s);
}

// The plan is a value parameter and so lives in the coroutine, where it survives the dialog and
// the query even if the row it came from has been rebuilt.
QCoro::Task<> MyUserPlansPage::scheduleThisManualPlan(UserTermPlan plan)
{
    if (!uid_)
        co_return;
    const QString uid = *uid_;
    // The dialog offers just these timetables, so with none there would be nothing to choose.
    if (filters_->timetables().isEmpty()) {
        tk::showMessage(this, u"කරුණාකර පළමුව කාලසටහනක් සාදන්න."_s);
        co_return;
    }
    tk::Guard guard(this);
    const routes::Args choice{{u"timetables"_s, filters_->timetables()}};
    const std::optional<Timetable> timetable =
        co_await routes::showDialogFor<Timetable>(this, routes::kSelectTimetableDialog, choice);
    // No timetable means the dialog ended without a choice, which is not an error and needs no
    // message.
    if (!timetable || !guard)
        co_return;
    try {
        // Looks for a schedule of exactly this plan in exactly this timetable. One document is
        // enough to decide between editing and creating, hence the limit.
        const cloud::QuerySnapshot found = co_await collection(paths::userSchedule(uid))
                                               .where(u"termPlanId"_s, u"=="_s, plan.id)
                                               .where(u"userTimetableId"_s, u"=="_s, timetable->id)
                                               .limit(1)
                                               .get();
        KORVANE_RETURN_IF_GONE(guard);
        // Stays empty when nothing was found and is handed over either way; the value it holds or
        // lacks tells the next page which case it has. A document that does not convert throws and
        // ends in the handler below.
        std::optional<UserSchedule> existing;
        if (!found.empty()) {
            existing = UserSchedule::fromFirestore(found.docs.first());
            qDebug().noquote() << u"Found existing schedule, navigating to edit..."_s;
        } else {
            qDebug().noquote() << u"No existing schedule, navigating to create new..."_s;
        }
        const routes::Args handOff{{u"termPlan"_s, plan}, {u"timetable"_s, *timetable}, {u"existingSchedule"_s, existing}};
        routes::show(this, routes::kScheduleManualPlan, handOff);
    } catch (...) {
        // The text is taken and logged before the guard is tested, so a failure is recorded even
        // after the page has closed; only the message needs the page.
        const QString error = tk::errorText(std::current_exception());
        qDebug().noquote() << u"Error checking/navigating schedule: "_s + error;
        if (guard)
            tk::showMessage(this, u"කාලසටහන සොයාගැනීමේ දෝෂය: "_s + error);
    }
}

}  // namespace korvane
