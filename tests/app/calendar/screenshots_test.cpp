// Pictures of the calendar editors for a person to look at: KORVANE_SHOT_DIR=<folder>.

#include "calendar/edit_academic_calendar_page.h"
#include "calendar/academic_calendar_list_page.h"
#include "calendar/add_edit_holiday_page.h"
#include "calendar/manage_holidays_page.h"
#include "calendar/school_calendar_events_page.h"
#include "calendar/manage_vacations_page.h"
#include "editor_fixture.h"
#include "toolkit/fields.h"
#include "toolkit/theme.h"

#include <QApplication>
#include <QMouseEvent>

namespace korvane {
namespace {

using namespace Qt::StringLiterals;
using cloud::Value;
using cloud::ValueMap;
using test::utcDay;
namespace testing = toolkit::testing;

class CalendarScreenshots : public test::EditorFixture {};

// Fills the project with sample data, then opens the pages one after another, waits until each has
// its content, and saves a picture of the window. The pictures are not compared with anything;
// only the waits can fail. Without the environment variable the test is skipped before anything is
// seeded.
TEST_F(CalendarScreenshots, Screenshots)
{
    const QString folder = qEnvironmentVariable("KORVANE_SHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "set KORVANE_SHOT_DIR to take pictures";
    toolkit::applyDarkTheme(*qobject_cast<QApplication *>(QCoreApplication::instance()));
    // Grabs the navigator's whole window, whatever page or dialog is on top. The pause before it
    // lets layout, loading and animations settle. The name becomes the file name, so each call
    // needs a different one.
    const auto shot = [&](const char *name) {
        test::spin(300);
        navigator->window()->grab().save(folder + u"/"_s + QString::fromLatin1(name) + u".png"_s);
    };
    // The events page is opened without a year, so its events are dated in the current one. The
    // holiday and vacation pages are given 2025, and their data is fixed to that year.
    const int year = QDate::currentDate().year();
    seed(userPath(u"timetables/tt1"_s), {{u"name"_s, Value(u"ප්‍රධාන කාලසටහන"_s)}});
    seed(userPath(u"timetables/tt2"_s), {{u"name"_s, Value(u"Grade 10"_s)}});
    seed(userPath(u"academic_calendars/c1"_s),
         {{u"name"_s, Value(u"2025 දින දර්ශනය"_s)},
          {u"year"_s, Value(2025)},
          {u"timetableId"_s, Value(u"tt1"_s)},
          {u"timetableName"_s, Value(u"ප්‍රධාන කාලසටහන"_s)}});
    // Has no timetable, unlike c1, so that the list shows a card of each kind.
    seed(userPath(u"academic_calendars/c0"_s), {{u"name"_s, Value(u"2024 Calendar"_s)}, {u"year"_s, Value(2024)}});
    // Stores one term of calendar c1, from month m1, day d1 to month m2, day d2 of 2025.
    const auto term = [&](const QString &id, const QString &name, int m1, int d1, int m2, int d2) {
        seed(userPath(u"academic_calendars/c1/terms/"_s + id), {{u"termName"_s, Value(name)},
                                                                {u"startDate"_s, utcDay(2025, m1, d1)},
                                                                {u"endDate"_s, utcDay(2025, m2, d2)}});
    };
    term(u"a"_s, u"Term 1"_s, 1, 2, 4, 11);
    term(u"b"_s, u"Term 2"_s, 4, 21, 8, 1);
    term(u"c"_s, u"Term 3"_s, 8, 25, 12, 19);
    const QStringList holidays = {u"දුරුතු පොහොය"_s, u"ජාතික නිදහස් දිනය"_s, u"නවම් පොහොය"_s, u"වෙසක් පොහොය"_s};
    // The month is 1 + 2 * i, so the four holidays fall on the 13th of January, March, May and
    // July.
    for (int i = 0; i < holidays.size(); ++i)
        seed(userPath(u"holidays/h%1"_s.arg(i)),
             {{u"name"_s, Value(holidays[i])}, {u"date"_s, utcDay(2025, 1 + 2 * i, 13)}, {u"userId"_s, Value(uid)}});
    seed(userPath(u"vacations/v1"_s), {{u"name"_s, Value(u"1 වන වාර නිවාඩු"_s)},
                                       {u"startDate"_s, utcDay(2025, 4, 12)},
                                       {u"endDate"_s, utcDay(2025, 4, 20)},
                                       {u"timetableId"_s, Value(u"tt1"_s)},
                                       {u"timetableName"_s, Value(u"ප්‍රධාන කාලසටහන"_s)}});
    seed(userPath(u"vacations/v2"_s), {{u"name"_s, Value(u"2 වන වාර නිවාඩු"_s)},
                                       {u"startDate"_s, utcDay(2025, 8, 2)},
                                       {u"endDate"_s, utcDay(2025, 8, 24)}});
    // Stores one event in the current year. The description may be empty, as for e2 and e3, so the
    // picture shows rows with and without one.
    const auto event = [&](const QString &id, const QString &name, int m, int d, const QString &type, bool teach,
                           const QString &description) {
        seed(userPath(u"school_events/"_s + id), {{u"eventName"_s, Value(name)},
                                                  {u"eventDate"_s, utcDay(year, m, d)},
                                                  {u"eventType"_s, Value(type)},
                                                  {u"canTeach"_s, Value(teach)},
                                                  {u"description"_s, Value(description)}});
    };
    event(u"e1"_s, u"වාර්ෂික ක්රීඩා දිනය"_s, 2, 20, u"ක්රීඩා දිනය"_s, false, u"සියලු පන්ති සහභාගී වේ"_s);
    event(u"e2"_s, u"පළමු වාර විභාගය"_s, 3, 24, u"වාර විභාගය"_s, true, {});
    event(u"e3"_s, u"ත්යාග ප්රදානය"_s, 3, 28, u"ත්යාග ප්රදානෝත්සවය"_s, false, {});

    auto *list = open(new AcademicCalendarListPage);
    ASSERT_TRUE(test::waitFor([&] { return list->findChildren<QWidget *>(u"calendarCard"_s).size() == 2; }));
    shot("academic_calendar_list");

    const auto calendars = test::runTask(fetchCalendars(uid));
    auto *editor = open(new EditAcademicCalendarPage(calendars[0]));
    // The timetables load after the page has opened; without this wait the picture could show the
    // drop-down before it is filled.
    ASSERT_TRUE(test::waitFor([&] { return editor->timetablesLoaded(); }));
    shot("academic_calendar_editor");
    // The handler fills in the name but neither confirms nor dismisses, so the dialog is still
    // open for the picture. It is dismissed afterwards, before the page below it is popped.
    testing::handleNext([](toolkit::Modal *m) {
        auto *dialog = qobject_cast<EditTermDialog *>(m);
        dialog->nameField()->setText(u"Term 4"_s);
    });
    byText(editor, u"වාරය එකතු කරන්න (අතින්)"_s)->click();
    shot("term_dialog");
    testing::topModal()->dismiss();
    navigator->pop();

    auto *newCalendar = open(new EditAcademicCalendarPage(std::nullopt));
    // "2025a" is not a year, and the name is left untouched, so the attempt to save brings up the
    // editor's error texts for the picture.
    newCalendar->yearField()->setText(u"2025a"_s);
    byTooltip(newCalendar, u"දින දර්ශනය සුරකිමු කරන්න"_s)->click();
    shot("academic_calendar_editor_errors");
    // Removes the message of the failed save, so that it does not appear in the pictures that
    // follow.
    testing::clearMessages();
    navigator->pop();
    // The second pop closes the calendar list, which has stayed open beneath both editors.
    navigator->pop();

    auto *holidaysPage = open(new ManageHolidaysPage(2025));
    ASSERT_TRUE(test::waitFor([&] { return holidaysPage->findChildren<QWidget *>(u"holidayRow"_s).size() == 4; }));
    shot("holidays_list");
    open(new AddEditHolidayPage(2025, std::nullopt));
    shot("holiday_editor");
    navigator->pop();
    navigator->pop();

    auto *vacationsPage = open(new ManageVacationsPage(2025));
    ASSERT_TRUE(test::waitFor([&] { return vacationsPage->findChildren<QWidget *>(u"vacationRow"_s).size() == 2; }));
    shot("vacations_list");
    // Read back through the app's client, so the editor gets the same kind of object as it would
    // from the list.
    const auto vacation = VacationPeriod::fromFirestore(test::runTask(db().doc(userPath(u"vacations/v1"_s)).get()));
    auto *vacationEditor = open(new AddEditVacationPage(2025, vacation));
    ASSERT_TRUE(test::waitFor([&] { return !vacationEditor->timetablesLoading(); }));
    shot("vacation_editor");
    navigator->pop();
    navigator->pop();

    auto *events = open(new SchoolCalendarEventsPage);
    // Three events but two cards: e1 is in February, e2 and e3 are both in March.
    ASSERT_TRUE(test::waitFor([&] { return events->findChildren<QWidget *>(u"monthCard"_s).size() == 2; }));
    for (QWidget *card : events->findChildren<QWidget *>(u"monthCard"_s)) {
        QWidget *header = card->findChild<QLabel *>(u"monthTitle"_s)->parentWidget();
        // The cards start closed, and a click on the header opens them. Sending the release alone
        // is enough here. sendEvent delivers it before returning and does not take ownership, so
        // the event can live on the stack.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(header, &release);
    }
    shot("school_events_list");
    const auto stored = SchoolEvent::fromFirestore(test::runTask(db().doc(userPath(u"school_events/e1"_s)).get()));
    // This page and the events list are not popped; TearDown closes the navigator together with
    // them.
    open(new AddEditSchoolEventPage(stored));
    shot("school_event_editor");
}

}  // namespace
}  // namespace korvane
