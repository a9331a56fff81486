#include "timetable/home_navigation.h"

#include "main/routes.h"
#include "toolkit/palette.h"

#include <stdexcept>

namespace korvane {

const QList<MenuEntry> &homeMenuEntries()
{
    static const QList<MenuEntry> entries{
        {QStringLiteral("full_timetable"),
         QStringLiteral("සම්පූර්ණ කාලසටහන"),
         toolkit::Icon::TableChart,
         routes::kFullTimetableView,
         {}},
        {QStringLiteral("teaching_summary"),
         QStringLiteral("ඉගැන්වීම් සාරාංශය"),
         toolkit::Icon::Summary,
         routes::kTeachingSummary,
         {}},
        {QStringLiteral("term_plans"),
         QStringLiteral("වාර සැලැස්ම් සකස් කිරීම"),
         toolkit::Icon::LibraryBooks,
         routes::kMyUserPlans,
         {}},
        {QStringLiteral("my_schedules"),
         QStringLiteral("මගේ වාර සැලසුම්"),
         toolkit::Icon::Clock,
         routes::kMySchedulesList,
         {}},
        {QStringLiteral("leave_report"),
         QStringLiteral("නිවාඩු වාර්තාව"),
         toolkit::Icon::BusyEvent,
         routes::kLeaveReport,
         {}},
        {QStringLiteral("year_calendar"),
         QStringLiteral("අධ්යයන දින දර්ශනය"),
         toolkit::Icon::Calendar,
         routes::kYearCalendar,
         {}},
        {QStringLiteral("working_days_list"),
         QStringLiteral("වැඩ කරන දින"),
         toolkit::Icon::AvailableEvent,
         routes::kWorkingDaysSummary,
         {}},
        {QStringLiteral("all_lessons"), QStringLiteral("වර්ෂයේ සියළු පාඩම්"), toolkit::Icon::List, routes::kAllLessons, {}},
        {QStringLiteral("future_lessons"),
         QStringLiteral("ඉදිරියට ඉගැන්වීමට ඇති පාඩම්"),
         toolkit::Icon::Upcoming,
         routes::kFutureLessons,
         {}},
        {QStringLiteral("my_lesson_plans"),
         QStringLiteral("අමතර පාඩම් සැලැස්ම්"),
         toolkit::Icon::Document,
         routes::kMyLessonPlans,
         {}},
        {QStringLiteral("custom_activities"),
         QStringLiteral("අමතර ක්රියාකාරකම් සැකසීම"),
         toolkit::Icon::AddTask,
         routes::kSavedCustomActivities,
         {}},
        {QStringLiteral("daily_report"), QStringLiteral("දින සටහන"), toolkit::Icon::Today, routes::kDailyReport, {}},
        {QStringLiteral("covering_lessons"),
         QStringLiteral("මගහැරුණු පාඩම් සහ ආවරණය"),
         toolkit::Icon::Swap,
         routes::kCoveringLessons,
         {}},
        {QStringLiteral("student_assessment"),
         QStringLiteral("ශිෂ්ය ඇගයීම් ලකුණු"),
         toolkit::Icon::Assessment,
         routes::kStudentAssessment,
         {}},
        {QStringLiteral("appointments_responsibilities"),
         QStringLiteral("වගකීම් සහ පැවරුණු වැඩ"),
         toolkit::Icon::AssignmentPerson,
         routes::kAppointmentsResponsibilities,
         {}},
        {QStringLiteral("notifications_page"),
         QStringLiteral("ප්රවෘත්ති & දැනුම්දීම්"),
         toolkit::Icon::Bell,
         routes::kNewsNotifications,
         {}},
        {QStringLiteral("teachers_community"),
         QStringLiteral("ගුරුවරුන්ගේ සමාජය"),
         toolkit::Icon::Group,
         routes::kTeachersCommunity,
         {}},
        {QStringLiteral("resource_bank"),
         QStringLiteral("ඉගෙනුම් සම්පත් බැංකුව"),
         toolkit::Icon::Book,
         routes::kResourceBank,
         {}},
        {QStringLiteral("performance_analytics"),
         QStringLiteral("කාර්ය සාධන විශ්ලේෂණ"),
         toolkit::Icon::BarChart,
         routes::kPerformanceAnalytics,
         {}},
        {QStringLiteral("marketplace"), QStringLiteral("වෙලඳපොළ"), toolkit::Icon::ShoppingBag, routes::kMarketplace,
         toolkit::colors::cyan, true},
        {QStringLiteral("getting_started_guide"), QStringLiteral("මාර්ගෝපදේශය"), toolkit::Icon::Question,
         routes::kGettingStartedGuide, toolkit::colors::orange, true},
        {QStringLiteral("settings"), QStringLiteral("සැකසුම්"), toolkit::Icon::Gear, routes::kSettings, {}},
        {QStringLiteral("about_app"), QStringLiteral("අප ගැන"), toolkit::Icon::Info, routes::kAboutApp, {}},
        {QStringLiteral("sign_out"), QStringLiteral("ඉවත් වන්න"), toolkit::Icon::Logout, QString(), {}},
    };
    return entries;
}

const QList<ToolBarItem> &toolBarItems()
{
    static const QList<ToolBarItem> items{
        {QStringLiteral("කාලසටහන"), toolkit::Icon::Clock, toolkit::colors::blue, routes::kFullTimetableView},
        {QStringLiteral("දින දර්ශකය"), toolkit::Icon::Calendar, toolkit::colors::green, routes::kYearCalendar},
        {QStringLiteral("AI සහායකයා"), toolkit::Icon::Robot, toolkit::colors::purple, routes::kTeachersCommunity},
        {QStringLiteral("කාර්ය සාධන විශ්ලේෂණ"), toolkit::Icon::BarChart, toolkit::colors::orange,
         routes::kPerformanceAnalytics},
        {QStringLiteral("මගේ බාගැනීම්"), toolkit::Icon::Download, toolkit::colors::teal, routes::kMyDownloads},
        {QStringLiteral("වෙලඳපොළ"), toolkit::Icon::ShoppingBag, toolkit::colors::cyan, routes::kMarketplace},
    };
    return items;
}

std::optional<QString> unreadBadgeText(qint64 count)
{
    if (count <= 0)
        return std::nullopt;
    if (count >= 100)
        return QStringLiteral("99+");
    return QString::number(count);
}

qint64 unreadTotal(const QList<cloud::DocumentSnapshot> &conversations, const QString &uid)
{
    const QString key = QStringLiteral("unreadCount_") + uid;
    qint64 total = 0;
    for (const auto &doc : conversations) {
        const veyra::Value counter = doc.data.value(key);
        if (counter.isNull())
            continue;
        if (!counter.isInt())
            throw std::invalid_argument(("unreadCount is not a whole number in " + doc.path).toStdString());
        total += counter.toInt();
    }
    return total;
}

}  // namespace korvane
