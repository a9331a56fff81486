#pragma once
// The names of the routes, by the area that serves them, with their
// arguments and results. A route of an area not built yet opens the
// placeholder screen with the title given here in routes.cpp.

#include <QString>

namespace korvane::routes {

// ---- timetable ----
inline const QString kHome = QStringLiteral("timetable.home");
// args "defaultTimetable" std::optional<Timetable>, "timetables" QList<Timetable>.
inline const QString kFullTimetableView = QStringLiteral("timetable.full_timetable_view");
// The timetable editor for a new timetable.
inline const QString kTimetableSettings = QStringLiteral("timetable.timetable_settings");
inline const QString kManageTimetables = QStringLiteral("timetable.manage_timetables");
// Dialog; args "timetables" QList<Timetable>; result Timetable.
inline const QString kSelectTimetableDialog = QStringLiteral("timetable.select_timetable_dialog");
// Dialog; args "entries" and "selected" QList<TimetableEntry>; result QList<TimetableEntry>.
inline const QString kSelectSlotsDialog = QStringLiteral("timetable.select_slots_dialog");

// ---- calendar ----
inline const QString kYearCalendar = QStringLiteral("calendar.year_calendar");
inline const QString kWorkingDaysSummary = QStringLiteral("calendar.working_days_summary");
// The academic calendar editor for a new calendar.
inline const QString kEditAcademicCalendar = QStringLiteral("calendar.edit_academic_calendar");
inline const QString kAcademicCalendarList = QStringLiteral("calendar.academic_calendar_list");

// ---- accounts ----
inline const QString kEditProfile = QStringLiteral("accounts.edit_profile");
inline const QString kOnboardingWizard = QStringLiteral("accounts.onboarding_wizard");
inline const QString kViewProfile = QStringLiteral("accounts.view_profile");
inline const QString kSettings = QStringLiteral("accounts.settings");
inline const QString kAboutApp = QStringLiteral("accounts.about_app");
inline const QString kGettingStartedGuide = QStringLiteral("accounts.getting_started_guide");

// ---- planning ----
inline const QString kMyUserPlans = QStringLiteral("planning.my_user_plans");
inline const QString kMyLessonPlans = QStringLiteral("planning.my_lesson_plans");
// The teacher's own version of a lesson's plan. Args "lesson" Lesson; "subjectName", "gradeName",
// "competencyText", "competencyLevelText", "dateText", "subjectId", "gradeId", "syllabusId" QString;
// "periodDuration" qint64. Result true after a save.
inline const QString kEditLessonPlan = QStringLiteral("planning.edit_lesson_plan");
// An own lesson plan: args "existingPlan" Lesson to edit, or "initialData" QMap<QString, QString>
// for a new plan prefilled; neither for an empty new plan.
inline const QString kEditMyCustomLessonPlan = QStringLiteral("planning.edit_my_custom_lesson_plan");
// Widget: the catalogue browser, the body of the plans screen's bank tab.
inline const QString kBrowseSyllabuses = QStringLiteral("planning.browse_syllabuses");
// The term plan read from a CSV file; no args, no result.
inline const QString kBulkLessonUpload = QStringLiteral("planning.bulk_lesson_upload");
// The shared catalogue's further levels, pushed from the bank tab.
// args "syllabus" Syllabus.
inline const QString kBrowseSubjects = QStringLiteral("planning.browse_subjects");
// args "subject" ZideveviSubject, "syllabus" Syllabus.
inline const QString kBrowseGrades = QStringLiteral("planning.browse_grades");
// args "subject" ZideveviSubject, "grade" ZideveviGrade.
inline const QString kBrowseTermPlans = QStringLiteral("planning.browse_term_plans");
// args "termPlan" ZideveviTermPlan, "subject" ZideveviSubject, "grade" ZideveviGrade.
inline const QString kLessonsList = QStringLiteral("planning.lessons_list");

// ---- scheduling ----
inline const QString kMySchedulesList = QStringLiteral("scheduling.my_schedules_list");
// args "userProfile" std::optional<UserProfile> (both lesson lists); no result.
inline const QString kAllLessons = QStringLiteral("scheduling.all_lessons");
inline const QString kFutureLessons = QStringLiteral("scheduling.future_lessons");
inline const QString kSavedCustomActivities = QStringLiteral("scheduling.saved_custom_activities");
// The editor of a new activity set; result true once the set is stored.
inline const QString kCustomActivityEditor = QStringLiteral("scheduling.custom_activity_editor");
// args "termPlan" UserTermPlan, "timetable" Timetable, "existingSchedule" std::optional<UserSchedule>
// (the plan's schedule on that timetable, none for a new one). No result.
inline const QString kScheduleManualPlan = QStringLiteral("scheduling.schedule_manual_plan");
// args "lessonTitle", "subjectName", "gradeName" QString; "competency",
// "learningOutcomes", "teachingTechniques" QString (absent: none);
// "periodDuration" qint64 or int (minutes). No result.
inline const QString kLessonActivities = QStringLiteral("scheduling.lesson_activities");

// ---- reports ----
// args "date" QDate (absent: today), "userProfile" std::optional<UserProfile>.
inline const QString kDailyReport = QStringLiteral("reports.daily_report");
// args "date" QDateTime (only its own calendar date counts), "slot" QString (the period's number),
// "displayLesson" std::optional<DisplayLesson>, "timetableEntry" std::optional<TimetableEntry>,
// "termPlanId" and "timetableId" std::optional<QString>, "userProfile" std::optional<UserProfile>.
inline const QString kPeriodLog = QStringLiteral("reports.period_log");
// Widget; args "date" QDate, "timetableId" std::optional<QString>.
inline const QString kDailyReportPreview = QStringLiteral("reports.daily_report_preview");

// ---- analytics ----
inline const QString kPerformanceAnalytics = QStringLiteral("analytics.performance_analytics");
inline const QString kTeachingSummary = QStringLiteral("analytics.teaching_summary");

// ---- staff ----
inline const QString kLeaveReport = QStringLiteral("staff.leave_report");
inline const QString kCoveringLessons = QStringLiteral("staff.covering_lessons");
inline const QString kStudentAssessment = QStringLiteral("staff.student_assessment");
inline const QString kAppointmentsResponsibilities = QStringLiteral("staff.appointments_responsibilities");

// ---- community ----
inline const QString kNewsNotifications = QStringLiteral("community.news_notifications");
// args "initialTab" int (0 the AI assistant, 1 the inbox).
inline const QString kTeachersCommunity = QStringLiteral("community.teachers_community");
inline const QString kResourceBank = QStringLiteral("community.resource_bank");
inline const QString kMarketplace = QStringLiteral("community.marketplace");
inline const QString kMyDownloads = QStringLiteral("community.my_downloads");
// args "item" MarketplaceItem.
inline const QString kMaterialDetail = QStringLiteral("community.material_detail");

}  // namespace korvane::routes
