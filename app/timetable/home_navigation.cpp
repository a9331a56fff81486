#include "timetable/home_navigation.h"

#include <stdexcept>

namespace korvane {

const QList<MenuEntry> &homeMenuEntries()
{
    static const QList<MenuEntry> entries{
        {QStringLiteral("full_timetable"), QStringLiteral("සම්පූර්ණ කාලසටහන"), HomeIcon::TableChart, {}},
        {QStringLiteral("teaching_summary"), QStringLiteral("ඉගැන්වීම් සාරාංශය"), HomeIcon::Summary, {}},
        {QStringLiteral("term_plans"), QStringLiteral("වාර සැලැස්ම් සකස් කිරීම"), HomeIcon::LibraryBooks, {}},
        {QStringLiteral("my_schedules"), QStringLiteral("මගේ වාර සැලසුම්"), HomeIcon::Clock, {}},
        {QStringLiteral("leave_report"), QStringLiteral("නිවාඩු වාර්තාව"), HomeIcon::BusyEvent, {}},
        {QStringLiteral("year_calendar"), QStringLiteral("අධ්යයන දින දර්ශනය"), HomeIcon::Calendar, {}},
        {QStringLiteral("working_days_list"), QStringLiteral("වැඩ කරන දින"), HomeIcon::AvailableEvent, {}},
        {QStringLiteral("all_lessons"), QStringLiteral("වර්ෂයේ සියළු පාඩම්"), HomeIcon::List, {}},
        {QStringLiteral("future_lessons"), QStringLiteral("ඉදිරියට ඉගැන්වීමට ඇති පාඩම්"), HomeIcon::Upcoming, {}},
        {QStringLiteral("my_lesson_plans"), QStringLiteral("අමතර පාඩම් සැලැස්ම්"), HomeIcon::Document, {}},
        {QStringLiteral("custom_activities"), QStringLiteral("අමතර ක්රියාකාරකම් සැකසීම"), HomeIcon::AddTask, {}},
        {QStringLiteral("daily_report"), QStringLiteral("දින සටහන"), HomeIcon::Today, {}},
        {QStringLiteral("covering_lessons"), QStringLiteral("මගහැරුණු පාඩම් සහ ආවරණය"), HomeIcon::Swap, {}},
        {QStringLiteral("student_assessment"), QStringLiteral("ශිෂ්ය ඇගයීම් ලකුණු"), HomeIcon::Assessment, {}},
        {QStringLiteral("appointments_responsibilities"),
         QStringLiteral("වගකීම් සහ පැවරුණු වැඩ"),
         HomeIcon::AssignmentPerson,
         {}},
        {QStringLiteral("notifications_page"), QStringLiteral("ප්රවෘත්ති & දැනුම්දීම්"), HomeIcon::Bell, {}},
        {QStringLiteral("teachers_community"), QStringLiteral("ගුරුවරුන්ගේ සමාජය"), HomeIcon::Group, {}},
        {QStringLiteral("resource_bank"), QStringLiteral("ඉගෙනුම් සම්පත් බැංකුව"), HomeIcon::OpenBook, {}},
        {QStringLiteral("performance_analytics"), QStringLiteral("කාර්ය සාධන විශ්ලේෂණ"), HomeIcon::BarChart, {}},
        {QStringLiteral("marketplace"), QStringLiteral("වෙලඳපොළ"), HomeIcon::ShoppingBag, homeColors::cyan, true},
        {QStringLiteral("getting_started_guide"), QStringLiteral("මාර්ගෝපදේශය"), HomeIcon::Question, homeColors::orange,
         true},
        {QStringLiteral("settings"), QStringLiteral("සැකසුම්"), HomeIcon::Gear, {}},
        {QStringLiteral("about_app"), QStringLiteral("අප ගැන"), HomeIcon::Info, {}},
        {QStringLiteral("sign_out"), QStringLiteral("ඉවත් වන්න"), HomeIcon::Logout, {}},
    };
    return entries;
}

const QList<ToolBarItem> &toolBarItems()
{
    static const QList<ToolBarItem> items{
        {QStringLiteral("කාලසටහන"), HomeIcon::Clock, homeColors::blue},
        {QStringLiteral("දින දර්ශකය"), HomeIcon::Calendar, homeColors::green},
        {QStringLiteral("AI සහායකයා"), HomeIcon::Robot, homeColors::purple},
        {QStringLiteral("කාර්ය සාධන විශ්ලේෂණ"), HomeIcon::BarChart, homeColors::orange},
        {QStringLiteral("මගේ බාගැනීම්"), HomeIcon::Download, homeColors::teal},
        {QStringLiteral("වෙලඳපොළ"), HomeIcon::ShoppingBag, homeColors::cyan},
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
