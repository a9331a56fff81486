/*
 * Declares the school events screen, which holds the chosen year, the user and the open months
 * between rebuilds of its list.
 */
#pragma once
// The school events of one year by month, live.

#include "calendar/add_edit_school_event_page.h"
#include "main/records/calendar_records.h"
#include "toolkit/navigator.h"

#include <QCoroTask>
#include <QDateTime>
#include <QSet>

#include <optional>

namespace korvane {

namespace toolkit {
class DropDown;
class LiveList;
}  // namespace toolkit

class SchoolCalendarEventsPage : public toolkit::Screen {
    Q_OBJECT
public:
    explicit SchoolCalendarEventsPage(QWidget *parent = nullptr);

    int year() const { return year_; }
    void setYear(int year);
    toolkit::DropDown *yearChooser() const { return yearChooser_; }
    toolkit::LiveList *list() const { return list_; }

private:
    void setupStream();
    QWidget *buildGroups(const QList<cloud::DocumentSnapshot> &docs);
    QWidget *eventRow(const SchoolEvent &event);
    QCoro::Task<> deleteEvent(QString id);
    void openEditor(std::optional<SchoolEvent> event);

    int year_;
    // Taken at construction and not refreshed; when empty, no query starts and deleteEvent does
    // nothing.
    std::optional<QString> uid_;
    // Open months as year * 12 + month - 1. Entries stay when the year changes, so returning to a
    // year finds its months open again.
    QSet<int> expanded_;
    toolkit::DropDown *yearChooser_ = nullptr;
    toolkit::LiveList *list_ = nullptr;
};

}  // namespace korvane
