#pragma once
// The shared catalogue, level by level: syllabuses (the body of the plans
// screen's bank tab), their subjects, a subject's grades, the term plans of a
// subject and grade, and a plan's lessons with their details. Each level reads
// once when it opens; the last two import plans into the teacher's own.

#include "main/records/timetable_records.h"
#include "toolkit/navigator.h"

#include <QAbstractButton>
#include <QCoroTask>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace korvane {

// One tappable row of a catalogue list: an optional leading text, the name in
// bold, an optional line below and a chevron.
class CatalogueRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit CatalogueRow(const QString &title, QWidget *parent = nullptr);
    void setLeading(const QString &text);
    void setSubtitle(const QString &text);
    void setChevron(bool shown);
    // The texts as given.
    const QString &titleText() const { return titleText_; }
    const QString &subtitleText() const { return subtitleText_; }
    const QString &leadingText() const { return leadingText_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *leading_;
    QLabel *title_;
    QLabel *subtitle_;
    QLabel *chevron_;
    QString titleText_;
    QString subtitleText_;
    QString leadingText_;
};

// What a level shows: a spinner while it reads, then the rows, the empty text
// or the error text.
enum class LoadState { Loading, Shown, Empty, Failed };

// The syllabuses, ordered; a tap opens the syllabus's subjects. It has no app
// bar of its own: it is the body of a tab.
class BrowseSyllabusesPage : public QWidget {
    Q_OBJECT
public:
    explicit BrowseSyllabusesPage(QWidget *parent = nullptr);
    LoadState state() const { return state_; }

private:
    QCoro::Task<QList<Syllabus>> fetchSyllabuses();
    void show(QWidget *content);

    QVBoxLayout *layout_;
    QWidget *content_ = nullptr;
    LoadState state_ = LoadState::Loading;
};

class BrowseSubjectsPage : public toolkit::Screen {
    Q_OBJECT
public:
    explicit BrowseSubjectsPage(Syllabus syllabus, QWidget *parent = nullptr);
    LoadState state() const { return state_; }

private:
    QCoro::Task<QList<ZideveviSubject>> fetchSubjects();

    Syllabus syllabus_;
    LoadState state_ = LoadState::Loading;
};

class BrowseGradesPage : public toolkit::Screen {
    Q_OBJECT
public:
    BrowseGradesPage(ZideveviSubject subject, Syllabus syllabus, QWidget *parent = nullptr);
    LoadState state() const { return state_; }

private:
    QCoro::Task<QList<ZideveviGrade>> fetchGrades();

    ZideveviSubject subject_;
    Syllabus syllabus_;
    LoadState state_ = LoadState::Loading;
};

class BrowseTermPlansPage : public toolkit::Screen {
    Q_OBJECT
public:
    BrowseTermPlansPage(ZideveviSubject subject, ZideveviGrade grade, QWidget *parent = nullptr);
    LoadState state() const { return state_; }
    bool importing() const { return importing_; }
    // The plans as loaded (empty until the load has ended).
    const QList<ZideveviTermPlan> &termPlans() const { return termPlans_; }

private:
    QCoro::Task<QList<ZideveviTermPlan>> fetchTermPlans();
    QCoro::Task<> importAllTerms();
    void setImporting(bool importing);

    ZideveviSubject subject_;
    ZideveviGrade grade_;
    std::optional<QString> uid_;
    QList<ZideveviTermPlan> termPlans_;
    bool importing_ = false;
    LoadState state_ = LoadState::Loading;
};

class LessonsListPage : public toolkit::Screen {
    Q_OBJECT
public:
    LessonsListPage(ZideveviTermPlan termPlan, ZideveviSubject subject, ZideveviGrade grade, QWidget *parent = nullptr);
    LoadState state() const { return state_; }
    bool importing() const { return importing_; }

private:
    QCoro::Task<QList<Lesson>> fetchLessons();
    void showLessonDetailsDialog(const Lesson &lesson);
    QCoro::Task<> importPlan(QList<Lesson> lessons);
    QCoro::Task<bool> checkIfPlanExists(QString name);
    void setImporting(bool importing);
    void updateImportButton();

    ZideveviTermPlan termPlan_;
    ZideveviSubject subject_;
    ZideveviGrade grade_;
    std::optional<QString> uid_;
    QList<Lesson> lessons_;
    bool importing_ = false;
    LoadState state_ = LoadState::Loading;
};

}  // namespace korvane
