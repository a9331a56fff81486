/*
 * Shows three set-up steps, one of them open at a time, and works out from the stored data which
 * one that is. checkOnboardingStatus() reads the user document, timetables and academic calendars,
 * sets the three done flags and step_, and calls rebuild(), which makes the whole body anew from
 * those fields. continueStep() opens the screen for the current step and checks again once it
 * closes. completeOnboarding() records the end and replaces the wizard with the home screen. The
 * coroutines test a Guard after an await, as the wizard may be gone by then.
 */
#include "accounts/onboarding_wizard.h"

#include "main/routes.h"
#include "accounts/account_widgets.h"
#include "accounts/edit_profile_page.h"
#include "toolkit/layouts.h"
#include "toolkit/placeholder.h"
#include "cloud/auth.h"
#include "cloud/firestore.h"
#include "main/records/user_documents.h"
#include "toolkit/guard.h"
#include "toolkit/spinner.h"
#include "main/signed_in_user.h"
#include "main/paths.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane {

using accounts::textLabel;
using toolkit::TextRole;

namespace {

// Texts of one step as UTF-8 literals, so they must go through QString::fromUtf8. done and notDone
// are the two forms of the subtitle.
struct StepText {
    const char *title;
    const char *done;
    const char *notDone;
    const char *text;
    const char *lines;
};

// The position is the step number used by step_, buildStep() and continueStep(): profile,
// timetable, calendar. A change of order or number has to be made in all of them and in the loop
// in rebuild().
const StepText kSteps[3] = {
    {"ඔබේ පැතිකඩ සම්පූර්ණ කරන්න", "Completed ✓", "Not completed",
     "ඔබේ ගුරු පැතිකඩ සකස් කිරීම ආරම්භ කරමු. මෙය ඔබගේ අත්දැකීම් පුද්ගලීකරණය කිරීමට උපකාරී වේ.",
     "• ඔබේ සම්පූර්ණ නම සහ සම්බන්ධතා විස්තර ඇතුළත් කරන්න\n• ඔබේ පාසල් තොරතුරු සකසන්න\n"
     "• ඉගැන්වීම් විෂයයන් සහ ශ්රේණි ඇතුළත් කරන්න"},
    {"කාලසටහන සකසන්න", "සම්පූර්ණයි ✓", "සම්පූර්ණ කර නැත", "ඔබේ සතියේ කාලසටහන සකස් කර ඔබේ ඉගැන්වීම් කාලසටහන පාලනය කරන්න.",
     "• දිනපතා කාලසටහන නිර්වචනය කරන්න\n• පාසල් වැඩ කරන දින සකසන්න\n• විවේක කාලසටහන් සකසන්න"},
    {"අධ්යයන වර්ෂය සකසන්න", "සම්පූර්ණයි ✓", "සම්පූර්ණ කර නැත", "ඔබේ අධ්යයන වර්ෂය සහ නිවාඩු සමඟ අධ්යයන දින දර්ශකය සකසන්න.",
     "• අධ්යයන වර්ෂය සහ කාලසීමා නිර්වචනය කරන්න\n• කාලසීමා ආරම්භ සහ අවසාන දිනයන් ඇතුළත් කරන්න\n"
     "• නිවාඩු සහ විවේක සකසන්න"},
};

const QColor &kGreen = toolkit::colors::green;

}  // namespace

// loading_ starts out true, so the first rebuild() shows just the spinner. The steps appear when
// the check launched at the end is through.
OnboardingWizard::OnboardingWizard(QWidget *parent) : Screen(parent)
{
    uid_ = signedInUid();
    setBackButtonAllowed(false);
    // The long title wraps in the app bar.
    const QString title =
        QStringLiteral("Korvane Index වෙත ඔබව සාදරයෙන් පිළිගනිමු! ඔබේ වෘත්තීය ගුරු ජීවිතය පෙරළිකාර වෙනස දැන් ආරම්භ කරමු");
    setTitle(title);
    auto *titleLabel = textLabel(title, toolkit::colors::onAppBar, TextRole::TitleMedium);
    titleLabel->setObjectName(QStringLiteral("wizardTitle"));
    setTitleWidget(titleLabel);
    rebuild();
    toolkit::launch(
        this, [this] { return checkOnboardingStatus(); }, QStringLiteral("onboarding check"));
}

// Nothing is updated in place, so a change to step_, loading_ or a done flag becomes visible only
// after a call to this.
void OnboardingWizard::rebuild()
{
    setAppBarVisible(!loading_);
    if (loading_) {
        setBody(toolkit::centredSpinner());
        return;
    }
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(24, 16, 24, 24);
    layout->setSpacing(0);
    for (int i = 0; i < 3; ++i)
        layout->addWidget(buildStep(i));
    // Takes up the spare height, which keeps the steps together at the top.
    layout->addStretch(1);
    setBody(toolkit::scrollingColumn(column, 900));
}

// Done and active are independent. With step_ at 1 and a calendar already stored, steps 0 and 1
// have primary markers, step 2 has a grey title and an outline-coloured marker that still shows
// the tick, and only step 1 is open.
QWidget *OnboardingWizard::buildStep(int index)
{
    const StepText &s = kSteps[index];
    const bool done = index == 0 ? profileDone_ : index == 1 ? timetableDone_ : calendarDone_;
    const bool active = step_ >= index;
    auto *step = new QWidget;
    step->setObjectName(QStringLiteral("step%1").arg(index));
    auto *grid = new QHBoxLayout(step);
    grid->setContentsMargins(0, 8, 0, 8);
    grid->setSpacing(16);

    auto *marker = textLabel(done ? QStringLiteral("✓") : QString::number(index + 1), toolkit::colors::white,
                             TextRole::BodyMedium, true);
    marker->setObjectName(QStringLiteral("marker"));
    marker->setAlignment(Qt::AlignCenter);
    // A 28 pixel square with a radius of 14 gives a circle; change both together.
    marker->setFixedSize(28, 28);
    const QColor markerColour = active ? toolkit::colors::primary : toolkit::colors::outline;
    marker->setStyleSheet(
        QStringLiteral("background: %1; color: white; border-radius: 14px;").arg(markerColour.name()));
    grid->addWidget(marker, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *title = textLabel(QString::fromUtf8(s.title), active ? toolkit::colors::text : toolkit::colors::label,
                            TextRole::TitleMedium, active);
    title->setObjectName(QStringLiteral("stepTitle"));
    texts->addWidget(title);
    auto *subtitle = textLabel(QString::fromUtf8(done ? s.done : s.notDone), done ? kGreen : toolkit::colors::label,
                               TextRole::BodySmall);
    subtitle->setObjectName(QStringLiteral("stepSubtitle"));
    texts->addWidget(subtitle);
    // Only the current step gets its text and buttons, which is why continueStep() can go by step_
    // and needs no index.
    if (index == step_) {
        texts->addSpacing(8);
        texts->addWidget(textLabel(QString::fromUtf8(s.text), toolkit::colors::text, TextRole::BodyLarge));
        texts->addWidget(textLabel(QString::fromUtf8(s.lines), toolkit::colors::label, TextRole::BodyMedium));
        texts->addSpacing(8);
        auto *buttons = new QHBoxLayout;
        auto *go = toolkit::makeButton(index == 2 ? QStringLiteral("Finish Setup") : QStringLiteral("Start"),
                                       toolkit::ButtonVariant::Filled);
        go->setObjectName(QStringLiteral("continueButton"));
        connect(go, &QPushButton::clicked, this, [this] {
            toolkit::launch(
                this, [this] { return continueStep(); }, QStringLiteral("onboarding step"));
        });
        buttons->addWidget(go);
        if (index > 0) {
            auto *back = toolkit::makeButton(QStringLiteral("ආපසු යන්න"), toolkit::ButtonVariant::Text);
            back->setObjectName(QStringLiteral("backButton"));
            connect(back, &QPushButton::clicked, this, [this] { goBack(); });
            buttons->addWidget(back);
        }
        buttons->addStretch(1);
        auto *later = toolkit::makeButton(QStringLiteral("දැන් පසු කරන්න"), toolkit::ButtonVariant::Text);
        later->setObjectName(QStringLiteral("laterButton"));
        // Ends the whole onboarding, not just this step, whatever the done flags say.
        connect(later, &QPushButton::clicked, this, [this] {
            toolkit::launch(
                this, [this] { return completeOnboarding(); }, QStringLiteral("onboarding completion"));
        });
        buttons->addWidget(later);
        texts->addLayout(buttons);
    }
    grid->addLayout(texts, 1);
    return step;
}

// Changes the shown step but no done flag. The next successful check sets step_ from the stored
// data again, so going back from 1 to 0 and opening a finished profile leads to step 1 once more.
void OnboardingWizard::goBack()
{
    if (step_ > 0)
        --step_;
    rebuild();
}

// Does not advance step_ itself. Closing the opened screen says nothing about whether anything was
// saved, so the stored data are read again to decide.
QCoro::Task<> OnboardingWizard::continueStep()
{
    toolkit::Guard guard(this);
    toolkit::Screen *next = nullptr;
    if (step_ == 0)
        next = new EditProfilePage;
    else if (step_ == 1)
        next = routes::screen(routes::kTimetableSettings);
    else
        next = routes::screen(routes::kEditAcademicCalendar);
    co_await toolkit::pushAndWait(this, next);
    KORVANE_RETURN_IF_GONE(guard);
    co_await checkOnboardingStatus();
}

// Picks the first unfinished step in the order profile, timetable, calendar. With a profile and a
// calendar but no timetable, step_ becomes 1. If a read throws, the flags set so far stay, step_
// keeps its value and the page is still built.
QCoro::Task<> OnboardingWizard::checkOnboardingStatus()
{
    if (!uid_)
        co_return;
    toolkit::Guard guard(this);
    const QString uid = *uid_;
    cloud::Firestore &db = cloud::Firestore::instance();
    bool completing = false;
    try {
        const cloud::DocumentSnapshot doc = co_await db.doc(paths::user(uid)).get();
        KORVANE_RETURN_IF_GONE(guard);
        if (doc.exists) {
            // A missing, non-text or empty name leaves the profile unfinished; the other profile
            // fields do not count.
            const veyra::Value name = doc.data.value(QStringLiteral("fullName"));
            profileDone_ = name.isString() && !name.toString().isEmpty();
        }
        // One document is enough to tell whether there are any, so the query is limited to one.
        const cloud::QuerySnapshot timetables = co_await db.collection(paths::timetables(uid)).limit(1).get();
        KORVANE_RETURN_IF_GONE(guard);
        timetableDone_ = !timetables.empty();
        const cloud::QuerySnapshot calendars = co_await db.collection(paths::academicCalendars(uid)).limit(1).get();
        KORVANE_RETURN_IF_GONE(guard);
        calendarDone_ = !calendars.empty();
        if (!profileDone_)
            step_ = 0;
        else if (timetableDone_ && calendarDone_)
            completing = true;
        else if (timetableDone_)
            step_ = 2;
        else
            step_ = 1;
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("Error checking onboarding status: ") + QString::fromUtf8(e.what());
    }
    KORVANE_RETURN_IF_GONE(guard);
    if (completing) {
        co_await completeOnboarding();
        // Still shown: the completion failed.
        KORVANE_RETURN_IF_GONE(guard);
        // Opens the last step, from which the teacher can try again: its main button leads to a
        // new check, and the later button calls completeOnboarding() directly.
        step_ = 2;
    }
    loading_ = false;
    rebuild();
}

// A failed write is logged and not passed on, so callers can tell it only by the wizard still
// being there.
QCoro::Task<> OnboardingWizard::completeOnboarding()
{
    if (!uid_)
        co_return;
    toolkit::Guard guard(this);
    try {
        co_await cloud::Firestore::instance().doc(paths::user(*uid_)).update(onboardingCompletedUpdate());
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("Error completing onboarding: ") + QString::fromUtf8(e.what());
        co_return;
    }
    KORVANE_RETURN_IF_GONE(guard);
    // Comes after the write, so the home screen is not opened while the completion is still
    // unrecorded.
    routes::replace(this, routes::kHome);
}

}  // namespace korvane
