/*
 * Shows a setup checklist whose ticks come from Firestore. The constructor draws the page and
 * launches checkAllProgress(), which fills progress_ from the user document, the public profile
 * and six small collection queries, then clears loading_ and draws again. rebuild() makes the
 * whole body anew from progress_, expanded_ and loading_, so a change to any of them stays unseen
 * until it is called. Tapping a step header toggles its details, and the button inside goes
 * through runStep(), which opens another screen and repeats the checks afterwards. Since the page
 * can be closed during an await, the coroutines that go on to use it test a Guard first.
 */
#include "accounts/getting_started_guide_page.h"

#include "main/routes.h"
#include "accounts/account_widgets.h"
#include "accounts/edit_profile_page.h"
#include "accounts/view_profile_page.h"
#include "toolkit/icons.h"
#include "toolkit/layouts.h"
#include "toolkit/placeholder.h"
#include "cloud/auth.h"
#include "cloud/firestore.h"
#include "toolkit/guard.h"
#include "toolkit/spinner.h"
#include "main/signed_in_user.h"
#include "main/paths.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

using accounts::textLabel;
using toolkit::TextRole;

namespace {

const QColor &kGreen = toolkit::colors::green;
const QColor &kBlue = toolkit::colors::blue;
const QColor &kGrey = toolkit::colors::grey;

// A value of another type, such as a number, counts as not filled in. Nothing is trimmed, so a
// text of one space counts as filled in.
bool nonEmptyText(const veyra::Value &v) { return v.isString() && !v.toString().isEmpty(); }

// A text that names a screen or button between ASCII double quotation marks.
QString quoted(const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// The parts of an opened step 1 to 7. buildContent() fills one in its switch and then lays the
// parts out in a fixed order, so a new step of that kind needs only a new case.
struct Content {
    QString paragraph;
    // The bool says whether the item is done and becomes the look of its row in checkItem().
    QList<QPair<QString, bool>> checks;
    QStringList bullets;
    // Left empty when a step has no tip, in which case no label is made for it.
    QString tip;
};

QWidget *paragraph(const QString &text) { return textLabel(text, toolkit::colors::text, TextRole::BodyMedium); }

// The done flag picks the glyph, the colour and the strike-through together, so the three can't
// disagree.
QWidget *checkItem(const QString &text, bool done)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("checkItem"));
    // A dynamic property lets code that finds the row by its object name read the state without
    // comparing glyphs or colours.
    row->setProperty("done", done);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->addWidget(
        toolkit::glyphLabel(done ? QStringLiteral("\u25C9") : QStringLiteral("\u25CB"), done ? kGreen : kGrey, 18));
    auto *label = textLabel(text, done ? kGreen : kGrey, TextRole::BodyMedium);
    if (done) {
        // font() gives a font to copy, so the change takes effect only once it is set back on the
        // label.
        QFont f = label->font();
        f.setStrikeOut(true);
        label->setFont(f);
    }
    layout->addWidget(label, 1);
    return row;
}

QWidget *bulletPoint(const QString &text)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 1, 0, 1);
    auto *dot = textLabel(QStringLiteral("•"), kBlue, TextRole::BodyMedium, true);
    dot->setWordWrap(false);
    // Top alignment keeps the dot beside the first line when the text wraps over several; centred,
    // it would drift down to the middle.
    layout->addWidget(dot, 0, Qt::AlignTop);
    layout->addWidget(textLabel(text, toolkit::colors::text, TextRole::BodyMedium), 1);
    return row;
}

}  // namespace

// Adds one for each true flag, from 0 to 9. With name, photo and timetable set it returns 3, which
// rebuild() shows as 3/9. These are flags, not steps: step 1 alone accounts for three of them,
// while holidays and vacations share one. A flag added here also needs the 9 changed in the
// progress text and the bar range of rebuild().
int GuideProgress::count() const
{
    return int(name) + int(photo) + int(contact) + int(publicProfile) + int(timetable) + int(calendar) +
           int(holidaysOrVacations) + int(termPlan) + int(schedule);
}

// One row of the checklist. rebuild() initialises it by position, so reordering the fields would
// swap texts without an error, as most of them are strings.
struct GettingStartedGuidePage::Step {
    // Also the key into expanded_ and the case chosen in runStep() and buildContent(), so
    // renumbering a step means changing those switches as well.
    int number;
    QString title;
    // Chooses between doneText and openText for the status line, and sets the accent colour and
    // the badge.
    bool completed;
    QString doneText;
    QString openText;
    QString button;
};

GettingStartedGuidePage::GettingStartedGuidePage(QWidget *parent) : Screen(parent)
{
    // Read once, so the page keeps to this account for as long as it lives.
    uid_ = signedInUid();
    setTitle(QStringLiteral("ආරම්භක මාර්ගෝපදේශය"));
    // The action is stored because rebuild() shows or hides it. It has to be created before the
    // first rebuild(), which uses the pointer without a null check.
    refresh_ = addAction(toolkit::glyphIcon(QStringLiteral("\u21BB"), toolkit::colors::onAppBar),
                         QStringLiteral("Refresh"), [this] {
                             toolkit::launch(
                                 this, [this] { return refresh(); }, QStringLiteral("guide"));
                         });
    refresh_->setObjectName(QStringLiteral("refreshGuide"));
    rebuild();
    // Launched, since a constructor can't await. The page already has a body from the rebuild()
    // above while the reads are running.
    toolkit::launch(
        this, [this] { return checkAllProgress(); }, QStringLiteral("guide checks"));
}

// A step missing from expanded_ counts as closed, so the first tap stores true and the second
// false. Steps are independent: opening one leaves the others as they are.
void GettingStartedGuidePage::toggle(int step)
{
    expanded_[step] = !expanded_.value(step, false);
    rebuild();
}

// Drawing with loading_ set puts up the spinner before the first read and hides the refresh
// button, so that button can't start a second run while this one is going.
QCoro::Task<> GettingStartedGuidePage::refresh()
{
    loading_ = true;
    rebuild();
    // Nothing after this await touches the page, so no Guard is needed in this method.
    co_await checkAllProgress();
}

// Reads run one after another and each flag is stored as soon as its result is in, but the page is
// redrawn just once, at the end. The method never sets loading_ itself: refresh() does so to show
// the spinner, while runStep() leaves it alone and the existing list stays visible during the
// checks.
QCoro::Task<> GettingStartedGuidePage::checkAllProgress()
{
    if (!uid_)
        co_return;
    // Made before the first await, while the page certainly exists, so that it can tell later
    // whether the page has gone.
    toolkit::Guard guard(this);
    // A copy in the coroutine frame, so building later paths doesn't read a member after a
    // suspension.
    const QString uid = *uid_;
    cloud::Firestore &db = cloud::Firestore::instance();
    // Only whether a collection holds anything matters, so one document is the most that is asked
    // for: a user with 200 schedule entries costs the same read as a user with one. The lambda
    // returns the pending query and the caller awaits it.
    const auto probe = [&db, uid](const char *collection) {
        return db.collection(paths::userCollection(uid, QString::fromLatin1(collection))).limit(1).get();
    };
    try {
        const cloud::DocumentSnapshot user = co_await db.doc(paths::user(uid)).get();
        // The user may close the page while a read is pending, so this test has to stand between
        // every await and the next use of progress_.
        KORVANE_RETURN_IF_GONE(guard);
        // Without a user document the three flags below keep the values they had.
        if (user.exists) {
            progress_.photo = nonEmptyText(user.data.value(QStringLiteral("photoUrl")));
            progress_.name = nonEmptyText(user.data.value(QStringLiteral("fullName")));
            // Either number is enough: a WhatsApp number with an empty contact number still ticks
            // the item.
            progress_.contact = nonEmptyText(user.data.value(QStringLiteral("contactNumber"))) ||
                                nonEmptyText(user.data.value(QStringLiteral("whatsappNumber")));
        }
        const cloud::DocumentSnapshot pub = co_await db.doc(paths::publicUserProfile(uid)).get();
        KORVANE_RETURN_IF_GONE(guard);
        // Only the existence of the public document counts; its fields aren't looked at.
        progress_.publicProfile = pub.exists;
        const cloud::QuerySnapshot timetables = co_await probe("timetables");
        KORVANE_RETURN_IF_GONE(guard);
        progress_.timetable = !timetables.empty();
        const cloud::QuerySnapshot calendars = co_await probe("academic_calendars");
        KORVANE_RETURN_IF_GONE(guard);
        progress_.calendar = !calendars.empty();
        const cloud::QuerySnapshot plans = co_await probe("user_term_plans");
        KORVANE_RETURN_IF_GONE(guard);
        progress_.termPlan = !plans.empty();
        const cloud::QuerySnapshot schedules = co_await probe("user_schedule");
        KORVANE_RETURN_IF_GONE(guard);
        progress_.schedule = !schedules.empty();
        const cloud::QuerySnapshot holidays = co_await probe("holidays");
        KORVANE_RETURN_IF_GONE(guard);
        const cloud::QuerySnapshot vacations = co_await probe("vacations");
        KORVANE_RETURN_IF_GONE(guard);
        // One flag covers two collections, and either one is enough. It is assigned after both
        // reads, so if the vacations query throws, the earlier value stays even when a holiday was
        // found.
        progress_.holidaysOrVacations = !holidays.empty() || !vacations.empty();
    } catch (const std::exception &e) {
        // A failed read skips the checks after it. Flags set earlier in this run stay, later ones
        // keep their former values, and the page is still redrawn below.
        qDebug().noquote() << QStringLiteral("Error checking progress: ") + QString::fromUtf8(e.what());
    }
    // Tested again because the catch block also leads here, and the page may have gone during the
    // await that threw.
    KORVANE_RETURN_IF_GONE(guard);
    // Cleared after success and failure alike, so a failed query doesn't leave the spinner up.
    loading_ = false;
    rebuild();
}

// Steps 1 to 7 each pick a screen to open; any other number, in practice step 8, closes the guide
// instead. The numbers are those given to the steps in rebuild().
QCoro::Task<> GettingStartedGuidePage::runStep(int step)
{
    toolkit::Guard guard(this);
    toolkit::Screen *next = nullptr;
    switch (step) {
    case 1: next = new EditProfilePage; break;
    case 2: next = new ViewProfilePage; break;
    case 3: next = routes::screen(routes::kTimetableSettings); break;
    case 4: next = routes::screen(routes::kEditAcademicCalendar); break;
    case 5: next = routes::screen(routes::kWorkingDaysSummary); break;
    case 6: next = routes::screen(routes::kMyUserPlans); break;
    case 7: next = routes::screen(routes::kMySchedulesList); break;
    default:
        // Pops only while this page is on top, since otherwise the call would close whichever
        // screen lies above it.
        if (auto *nav = navigator(); nav && nav->top() == this)
            nav->pop();
        // There is no screen to wait for on this path, so the checks aren't repeated.
        co_return;
    }
    co_await toolkit::pushAndWait(this, next);
    KORVANE_RETURN_IF_GONE(guard);
    // The user may have completed the step on the screen just opened, so the flags are read again.
    // The old list stays up meanwhile, because loading_ isn't set.
    co_await checkAllProgress();
}

// Builds everything from scratch instead of updating widgets in place, so no label or tick can lag
// behind progress_. References to widgets of the previous body mustn't be kept across a call.
void GettingStartedGuidePage::rebuild()
{
    refresh_->setVisible(!loading_);
    if (loading_) {
        // Returns before any card is made, so flags that are being reread aren't shown in the
        // meantime.
        setBody(toolkit::centredSpinner());
        return;
    }

    // Created without a parent, like the other widgets here; Qt gives each one its parent when it
    // goes into a layout installed on a widget.
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 12, 16, 24);
    layout->setSpacing(10);

    const int n = progress_.count();
    auto *header = new toolkit::Card;
    header->setObjectName(QStringLiteral("progressCard"));
    auto *top = new QHBoxLayout;
    top->addWidget(toolkit::glyphLabel(QStringLiteral("\U0001F680"), toolkit::colors::primary, 32));
    auto *headTexts = new QVBoxLayout;
    headTexts->addWidget(textLabel(QStringLiteral("Korvane Index වෙත සාදරයෙන් පිළිගනිමු!"), toolkit::colors::text,
                                   TextRole::TitleMedium, true));
    auto *count = textLabel(QStringLiteral("පියවර %1/9 සම්පූර්ණයි").arg(n), toolkit::colors::label);
    count->setObjectName(QStringLiteral("progressText"));
    headTexts->addWidget(count);
    top->addLayout(headTexts, 1);
    header->content()->addLayout(top);
    auto *bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("progressBar"));
    // The upper bound is the number of flags in count(), not the number of steps. With step 1
    // complete and nothing else, the bar stands at 3 of 9 although just one card is green.
    bar->setRange(0, 9);
    bar->setValue(n);
    bar->setTextVisible(false);
    bar->setFixedHeight(8);
    header->content()->addWidget(bar);
    layout->addWidget(header);

    const QString done = QStringLiteral("සම්පූර්ණයි ✓");
    const QString open = QStringLiteral("සම්පූර්ණ කර නැත");
    const GuideProgress &p = progress_;
    // Step 1 is complete only when name, photo and contact are all set: with two of them it stays
    // open, though the bar already counts both. Steps 2 to 7 depend on one flag each. Step 8 is
    // fixed at false, as no flag records daily use, so its empty done text is never shown and its
    // badge keeps the number.
    const QList<Step> steps = {
        {1, QStringLiteral("ඔබේ පැතිකඩ සම්පූර්ණ කරන්න"), p.name && p.photo && p.contact, done, open,
         QStringLiteral("පැතිකඩ සංස්කරණය කරන්න")},
        {2, QStringLiteral("ගුරුවරුන්ගේ සමාජයේ දෘශ්යතාව සකසන්න"), p.publicProfile, QStringLiteral("සක්රීයයි ✓"),
         QStringLiteral("සක්රීය කර නැත"), QStringLiteral("පැතිකඩ බලන්න")},
        {3, QStringLiteral("කාලසටහන සකසන්න"), p.timetable, done, open, QStringLiteral("කාලසටහන සකසන්න")},
        {4, QStringLiteral("අධ්යයන වර්ෂය සහ දින දර්ශකය සකසන්න"), p.calendar, done, open,
         QStringLiteral("අධ්යයන දින දර්ශකය සකසන්න")},
        {5, QStringLiteral("නිවාඩු සහ විවේක සකසන්න"), p.holidaysOrVacations, done, open, QStringLiteral("වැඩ කරන දින බලන්න")},
        {6, QStringLiteral("වාර සැලැස්ම් ආයාත කරන්න"), p.termPlan, done, open, QStringLiteral("වාර සැලැස්ම් බලන්න")},
        {7, QStringLiteral("පාඩම් කාලසටහන්ගත කරන්න"), p.schedule, done, open, QStringLiteral("මගේ සැලැස්ම් බලන්න")},
        {8,
         QStringLiteral("දිනපතා භාවිතය ආරම්භ කරන්න"),
         false,
         {},
         QStringLiteral("සෑම දිනකම ඔබේ ඉගැන්වීම් සටහන් කරන්න"),
         QStringLiteral("මුල් පිටුවට යන්න")},
    };
    for (const Step &s : steps)
        layout->addWidget(buildGuideStep(s));

    layout->addWidget(accounts::divider());
    layout->addWidget(accounts::sectionHeading(QStringLiteral("අමතර විශේෂාංග")));
    layout->addWidget(buildFeatureCard(
        QStringLiteral("ZVK AI සහායකයා"),
        QStringLiteral("ඔබේ ඉගැන්වීම් සැලසුම් කිරීමට, පාඩම් සැලසුම් නිර්මාණය කිරීමට, ඇගයීම් ලකුණු ගණනය කිරීමට AI ආධාරයෙන් උදව් ලබාගන්න."),
        QStringLiteral("\U0001F916"), [] {
            return routes::screen(routes::kTeachersCommunity, {{QStringLiteral("initialTab"), 0}});
        }));
    layout->addWidget(
        buildFeatureCard(QStringLiteral("ගුරුවරුන්ගේ සමාජය"),
                         QStringLiteral("අනෙක් ගුරුවරුන් සමඟ සම්බන්ධ වන්න, පණිවිඩ හුවමාරු කරන්න, ඔබේ අත්දැකීම් බෙදාගන්න."),
                         QStringLiteral("\U0001F465"), [] {
                             return routes::screen(routes::kTeachersCommunity, {{QStringLiteral("initialTab"), 0}});
                         }));
    layout->addWidget(buildFeatureCard(QStringLiteral("සම්පත් බැංකුව සහ වෙළඳපොළ"),
                                       QStringLiteral("ඉගැන්වීම් සම්පත් බාගන්න, මිලදී ගන්න හෝ ඔබේම සම්පත් විකිණීමට ලබා දෙන්න."),
                                       QStringLiteral("\U0001F6CD"),
                                       [] { return routes::screen(routes::kResourceBank); }));
    layout->addWidget(
        buildFeatureCard(QStringLiteral("කාර්ය සාධන විශ්ලේෂණ"),
                         QStringLiteral("ඔබේ ඉගැන්වීම් ප්රගතිය, සම්පූර්ණ කළ පාඩම්, කාලසටහන අනුකූලතාව පිළිබඳ විස්තරාත්මක වාර්තා බලන්න."),
                         QStringLiteral("\U0001F4CA"), [] { return routes::screen(routes::kPerformanceAnalytics); }));
    layout->addWidget(buildFeatureCard(
        QStringLiteral("දින සටහන මුද්රණය"), QStringLiteral("ඔබේ දිනපතා/සතිපතා ඉගැන්වීම් වාර්තා PDF ලෙස මුද්රණය කරන්න හෝ බාගන්න."),
        QStringLiteral("\U0001F5A8"), [] { return routes::screen(routes::kDailyReport); }));
    layout->addWidget(buildFeatureCard(QStringLiteral("පාඩම් සැලසුම් (AI + Manual)"),
                                       QStringLiteral("AI ආධාරයෙන් හෝ අතින් ඔබේම පාඩම් සැලසුම් නිර්මාණය කර කළමනාකරණය කරන්න."),
                                       QStringLiteral("\U0001F4DD"),
                                       [] { return routes::screen(routes::kMyUserPlans); }));
    // Takes up spare height at the bottom, so that the cards aren't spread out when the window is
    // taller than the list.
    layout->addStretch(1);
    setBody(toolkit::scrollingColumn(column, 900));
}

// Makes the card for one step. The header is present in either state and toggles the step; the
// details and the action button are created only while it is open.
QWidget *GettingStartedGuidePage::buildGuideStep(const Step &step)
{
    const QColor accent = step.completed ? kGreen : kBlue;
    auto *card = new toolkit::Card;
    // The name is unique per step, such as guideStep3, and the style sheet below selects by it.
    // Without that selector the border would also be drawn around the labels inside, since QLabel
    // derives from QFrame.
    card->setObjectName(QStringLiteral("guideStep%1").arg(step.number));
    card->setProperty("completed", step.completed);
    if (step.completed)
        card->setStyleSheet(
            toolkit::withPalette(
                QStringLiteral("QFrame#%1 { background: @doneTint; border: 1px solid %2; border-radius: 12px; }"))
                .arg(card->objectName(), kGreen.name()));
    auto *header = new accounts::TapRow;
    header->setObjectName(QStringLiteral("stepHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(8, 6, 8, 6);
    auto *badge = textLabel(step.completed ? QStringLiteral("✓") : QString::number(step.number), toolkit::colors::white,
                            TextRole::BodyMedium, true);
    badge->setObjectName(QStringLiteral("badge"));
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(32, 32);
    // A radius of 16 is half the fixed 32 by 32 size, which turns the square label into a circle.
    // Change both together.
    badge->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 16px;").arg(accent.name()));
    row->addWidget(badge);
    auto *texts = new QVBoxLayout;
    texts->addWidget(textLabel(step.title, toolkit::colors::text, TextRole::TitleMedium, true));
    auto *status =
        textLabel(step.completed ? step.doneText : step.openText, step.completed ? kGreen : kGrey, TextRole::BodySmall);
    status->setObjectName(QStringLiteral("status"));
    texts->addWidget(status);
    row->addLayout(texts, 1);
    const bool open = isExpanded(step.number);
    row->addWidget(
        toolkit::glyphLabel(open ? QStringLiteral("\u25B4") : QStringLiteral("\u25BE"), toolkit::colors::label, 20));
    // Copied out because step refers to an element of a list local to rebuild(), which no longer
    // exists when the user taps. The lambdas below therefore capture the number and not the
    // reference.
    const int number = step.number;
    header->onTap = [this, number] { toggle(number); };
    card->content()->addWidget(header);
    if (open) {
        card->content()->addWidget(accounts::divider());
        // Built on demand from the current progress_, so a closed step costs no content widgets.
        card->content()->addWidget(buildContent(step.number));
        auto *button = toolkit::makeButton(step.button + QStringLiteral("  \u2192"), toolkit::ButtonVariant::Filled);
        button->setObjectName(QStringLiteral("stepButton"));
        button->setStyleSheet(QStringLiteral("QPushButton { background: %1; }").arg(accent.name()));
        // Passing the page as context makes Qt drop the connection when the page is destroyed,
        // even if the button were to outlive it.
        connect(button, &QPushButton::clicked, this, [this, number] {
            // A clicked handler can't await, so the coroutine is handed to launch().
            toolkit::launch(
                this, [this, number] { return runStep(number); }, QStringLiteral("guide step"));
        });
        card->content()->addWidget(button);
    }
    return card;
}

// Steps 1 to 7 fill a Content in the switch and share the layout code at the end. Step 8 matches
// no case, leaves the Content empty and is laid out by its own branch, which returns early.
QWidget *GettingStartedGuidePage::buildContent(int step)
{
    const GuideProgress &p = progress_;
    Content c;
    switch (step) {
    case 1:
        c.paragraph = QStringLiteral(
            "ඔබේ පැතිකඩ සම්පූර්ණ කිරීම ඉතා වැදගත්ය. මෙය ඔබව වෙනත් ගුරුවරුන්ට හඳුනාගැනීමට සහ ඔබේ වෘත්තීය තොරතුරු සංවිධානය කිරීමට උපකාරී වේ.");
        // Shows the three flags separately, so the user can see which one keeps step 1 open.
        c.checks = {{QStringLiteral("සම්පූර්ණ නම"), p.name},
                    {QStringLiteral("පැතිකඩ ඡායාරූපය"), p.photo},
                    {QStringLiteral("සම්බන්ධතා තොරතුරු (දුරකතන/WhatsApp)"), p.contact}};
        c.bullets = {QStringLiteral("ඔබේ සම්පූර්ණ නම ඇතුළත් කරන්න"), QStringLiteral("පැතිකඩ ඡායාරූපයක් උඩුගත කරන්න"),
                     QStringLiteral("දුරකතන අංකය හෝ WhatsApp අංකය ඇතුළත් කරන්න"), QStringLiteral("ඔබේ පාසල් තොරතුරු එකතු කරන්න"),
                     QStringLiteral("ඔබ ඉගැන්වන විෂයයන් සහ ශ්රේණි සඳහන් කරන්න")};
        break;
    case 2:
        c.paragraph = QStringLiteral("ගුරුවරුන්ගේ සමාජයේ ඔබේ පැතිකඩ දෘශ්යමාන කිරීමෙන් අනෙක් ගුරුවරුන්ට ඔබව සොයාගෙන සම්බන්ධ විය හැකිය.");
        c.checks = {{QStringLiteral("පොදු දෘශ්යතාව සක්රීය කර ඇත"), p.publicProfile}};
        // The quoted name equals the button text of step 2 in rebuild(); if one is reworded, the
        // other has to follow.
        c.bullets = {quoted(QStringLiteral("පැතිකඩ බලන්න")) + QStringLiteral(" වෙත යන්න"),
                     quoted(QStringLiteral("ගුරුවරුන්ගේ සමාජයේ පෙන්වන්න")) + QStringLiteral(" ස්විචය ON කරන්න"),
                     QStringLiteral("ඔබේ ඉගැන්වීම් විෂයයන් සහ ශ්රේණි නිවැරදිව ඇතුළත් කර ඇති බවට වග බලා ගන්න")};
        break;
    case 3:
        c.paragraph =
            QStringLiteral("කාලසටහන යනු ඔබේ සතියේ ඉගැන්වීම් කාලය නිර්වචනය කිරීමයි. මෙය ඔබේ පාඩම් කාලසටහන්ගත කිරීමට අත්යවශ්ය වේ.");
        c.checks = {{QStringLiteral("කාලසටහනක් සාදා ඇත"), p.timetable}};
        c.bullets = {QStringLiteral("නව කාලසටහනක් සාදන්න (උදා: ") + quoted(QStringLiteral("මගේ ප්රධාන කාලසටහන")) +
                         QStringLiteral(")"),
                     QStringLiteral("දිනකට කාලසටහන් (periods) ගණන සකසන්න (උදා: 8)"),
                     QStringLiteral("එක් කාලසටහනකට මිනිත්තු ගණන සකසන්න (උදා: 35 min)"),
                     QStringLiteral("පන්ති ආරම්භක වේලාව සකසන්න (උදා: 8:00 AM)"),
                     QStringLiteral("පාසල් වැඩ කරන දින තෝරන්න (සඳුදා-සිකුරාදා)"),
                     QStringLiteral("විවේක කාලසටහන් සකසන්න (උදා: 4 වන කාලය = විවේකය)"),
                     quoted(QStringLiteral("කාලය ගණනය කරන්න")) + QStringLiteral(" බොත්තම ඔබන්න")};
        break;
    case 4:
        c.paragraph = QStringLiteral("අධ්යයන දින දර්ශකය මගින් ඔබේ පාසලේ වාර, අධ්යයන වර්ෂය, සහ වාර විවේක නිර්වචනය කෙරේ.");
        c.checks = {{QStringLiteral("අධ්යයන දින දර්ශකයක් සාදා ඇත"), p.calendar}};
        c.bullets = {QStringLiteral("අධ්යයන වර්ෂය සකසන්න (උදා: 2026)"),
                     QStringLiteral("එක් එක් වාරයේ (Term) ආරම්භ සහ අවසාන දිනයන් සකසන්න"),
                     QStringLiteral("1 වන වාරය, 2 වන වාරය, 3 වන වාරය සඳහා දිනයන් ඇතුළත් කරන්න"),
                     QStringLiteral("අවශ්ය නම් අතරමැදි විවේක (mid-term breaks) එකතු කරන්න")};
        break;
    case 5:
        c.paragraph = QStringLiteral("නිවාඩු සහ විවේක දින සැකසීමෙන් ඒවා ස්වයංක්රීයව ඔබේ කාලසටහනෙන් ඉවත් වේ.");
        // A single item, as progress_ doesn't record which of the two collections had an entry.
        c.checks = {{QStringLiteral("නිවාඩු/විවේක සකසා ඇත"), p.holidaysOrVacations}};
        c.bullets = {quoted(QStringLiteral("වැඩ කරන දින")) + QStringLiteral(" පිටුවට යන්න"),
                     QStringLiteral("තනි නිවාඩු දිනයන් එකතු කරන්න (උදා: පෝය දින, ජාතික නිවාඩු)"),
                     QStringLiteral("විවේක කාලසීමා එකතු කරන්න (උදා: අවුරුදු නිවාඩු, පාසල් විවේක)"),
                     QStringLiteral("විශේෂ පාසල් උත්සව දින එකතු කරන්න (උදා: ක්රීඩා උත්සවය)")};
        break;
    case 6:
        c.paragraph = QStringLiteral(
            "වාර සැලැස්ම් (Term Plans) යනු ඔබ ඉගැන්වීමට අදහස් කරන පාඩම් ලැයිස්තුවයි. මෙය Master Plans වලින් ආයාත කළ හැක.");
        c.checks = {{QStringLiteral("වාර සැලැස්මක් ඇත"), p.termPlan}};
        c.bullets = {quoted(QStringLiteral("වාර සැලැස්ම් සකස් කිරීම")) + QStringLiteral(" වෙත යන්න"),
                     QStringLiteral("ඔබේ විෂයය සහ ශ්රේණිය තෝරන්න"), QStringLiteral("Master Term Plan එකක් තෝරන්න"),
                     quoted(QStringLiteral("මගේ සැලැස්ම් වලට එකතු කරන්න")) + QStringLiteral(" බොත්තම ඔබන්න"),
                     QStringLiteral("ඔබට අවශ්ය පාඩම් සංස්කරණය කරන්න")};
        // Only steps 6 and 7 set a tip.
        c.tip = QStringLiteral("💡 ඔබට ඔබේම පාඩම් අතින් එකතු කිරීමටද හැකිය!");
        break;
    case 7:
        c.paragraph = QStringLiteral("පාඩම් කාලසටහන්ගත කිරීම (Scheduling) මගින් ඔබේ පාඩම් නිශ්චිත දිනයන්ට පවරන්න.");
        c.checks = {{QStringLiteral("පාඩම් කාලසටහන්ගත කර ඇත"), p.schedule}};
        c.bullets = {quoted(QStringLiteral("මගේ වාර සැලසුම්")) + QStringLiteral(" වෙත යන්න"),
                     QStringLiteral("කාලසටහන්ගත කිරීමට අවශ්ය වාර සැලැස්ම තෝරන්න"),
                     quoted(QStringLiteral("කාලසටහන්ගත කරන්න")) + QStringLiteral(" බොත්තම ඔබන්න"),
                     QStringLiteral("ආරම්භක දිනය තෝරන්න"),
                     QStringLiteral("ඔබ ඉගැන්වන සතියේ දිනයන් තෝරන්න"),
                     QStringLiteral("AI ස්වයංක්රීයව දිනයන් පවරනු ඇත")};
        c.tip = QStringLiteral("💡 ") + quoted(QStringLiteral("ඉදිරියට ඉගැන්වීමට ඇති පාඩම්")) +
                QStringLiteral(" වලින් ඔබේ සියලු පාඩම් බලන්න.");
        break;
    default: break;
    }
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("stepContent"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(4);
    // This step has two headed lists and no check items, which the paragraph, checks and bullets
    // of Content can't express.
    if (step == 8) {
        layout->addWidget(paragraph(QStringLiteral("ඔබේ සියලු සැකසුම් සම්පූර්ණයි! දැන් ඔබට දිනපතා භාවිතය ආරම්භ කළ හැකිය.")));
        layout->addWidget(
            textLabel(QStringLiteral("📅 සෑම දිනකම කළ යුතු දේ:"), toolkit::colors::text, TextRole::BodyMedium, true));
        // The list type is deduced from the braces, so every entry has to be a QString; a plain
        // string literal among them wouldn't compile.
        for (const QString &b :
             {QStringLiteral("මුල් පිටුවේ ") + quoted(QStringLiteral("අද දින කාලසටහන")) + QStringLiteral(" බලන්න"),
              QStringLiteral("එක් එක් කාලසටහන් (period) මත ක්ලික් කර ඔබේ ඉගැන්වීම් ලොග් කරන්න"),
              QStringLiteral("පාඩම සම්පූර්ණද, අසම්පූර්ණද යන්න සටහන් කරන්න"),
              QStringLiteral("ශිෂ්ය ක්රියාකාරකම්, ගුරු ක්රියාකාරකම් සටහන් කරන්න"), QStringLiteral("ගෙදර වැඩ (homework) සටහන් කරන්න")})
            layout->addWidget(bulletPoint(b));
        layout->addWidget(
            textLabel(QStringLiteral("📊 ඔබේ ප්රගතිය පරීක්ෂා කිරීම:"), toolkit::colors::text, TextRole::BodyMedium, true));
        // The second quoted name repeats the title of a feature card made in rebuild(), so the two
        // texts have to be changed together.
        for (const QString &b : {quoted(QStringLiteral("දින සටහන")) + QStringLiteral(" වලින් ඔබේ ඉගැන්වීම් සටහන් බලන්න"),
                                 quoted(QStringLiteral("කාර්ය සාධන විශ්ලේෂණ")) + QStringLiteral(" වලින් ප්රගතිය විශ්ලේෂණය කරන්න"),
                                 QStringLiteral("PDF ලෙස වාර්තා මුද්රණය කරන්න")})
            layout->addWidget(bulletPoint(b));
        return box;
    }
    layout->addWidget(paragraph(c.paragraph));
    for (const auto &[text, ok] : c.checks)
        layout->addWidget(checkItem(text, ok));
    layout->addWidget(textLabel(QStringLiteral("📌 කළ යුතු දේ:"), toolkit::colors::text, TextRole::BodyMedium, true));
    // as_const keeps the range loop from detaching the Qt list, which could otherwise copy it.
    for (const QString &b : std::as_const(c.bullets))
        layout->addWidget(bulletPoint(b));
    if (!c.tip.isEmpty())
        layout->addWidget(paragraph(c.tip));
    return box;
}

// Takes a function that makes the screen, not a screen: nothing is constructed while the list is
// drawn, and each tap gets a fresh instance.
QWidget *GettingStartedGuidePage::buildFeatureCard(const QString &title, const QString &description,
                                                   const QString &glyph, std::function<toolkit::Screen *()> open)
{
    auto *card = new toolkit::Card;
    card->setObjectName(QStringLiteral("featureCard"));
    auto *row = accounts::listRow(title, description, accounts::chevron(),
                                  toolkit::glyphLabel(glyph, toolkit::colors::primary, 26));
    // open is captured by value, because the row is tapped long after this call has returned.
    // Unlike runStep(), nothing waits for the screen to close, so coming back from a feature card
    // doesn't repeat the progress checks.
    row->onTap = [this, open] { toolkit::pushWithoutWaiting(this, open()); };
    card->content()->addWidget(row);
    return card;
}

}  // namespace korvane
