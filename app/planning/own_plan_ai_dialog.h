#pragma once
// The own lesson-plan editor's AI dialog: a syllabus, then one of its subjects
// and grades from the shared catalogue, the count of the resources for that
// subject and grade, and the lesson's details. Each read is tagged with the
// choice it was made for; an answer for a choice no longer current is dropped.

#include "main/records/timetable_records.h"
#include "toolkit/modal.h"

#include <QCoroTask>
#include <QList>

#include <optional>

class QLabel;
class QProgressBar;

namespace korvane {

namespace toolkit {
class DropDown;
class FieldBox;
class TextArea;
class TextField;
}  // namespace toolkit

// What the teacher confirmed.
struct OwnPlanAiChoice {
    Syllabus syllabus;
    ZideveviSubject subject;
    ZideveviGrade grade;
    qint64 resourceCount = 0;
    QString lessonTitle;  // trimmed, like the three below
    QString unit;
    QString minutes;
    QString description;
};

class OwnPlanAiDialog : public toolkit::Dialog {
    Q_OBJECT
public:
    explicit OwnPlanAiDialog(QList<Syllabus> syllabuses, QWidget *parent = nullptr);

    // As the pickers do.
    void chooseSyllabus(const QString &id);
    void chooseSubject(const QString &id);
    void chooseGrade(const QString &id);
    // "AI සාදන්න": checks the choice and the fields, then closes with the choice.
    void confirm();

    bool isLoading() const { return loading_; }
    qint64 resourceCount() const { return count_; }
    const QList<ZideveviSubject> &subjects() const { return subjects_; }
    const QList<ZideveviGrade> &grades() const { return grades_; }
    toolkit::DropDown *syllabusPicker() const { return syllabusPicker_; }
    toolkit::DropDown *subjectPicker() const { return subjectPicker_; }
    toolkit::DropDown *gradePicker() const { return gradePicker_; }
    QProgressBar *progress() const { return progress_; }
    QWidget *booksBox() const { return booksBox_; }
    QLabel *booksText() const { return booksText_; }
    toolkit::TextField *titleField() const { return title_; }
    toolkit::TextField *unitField() const { return unit_; }
    toolkit::TextField *minutesField() const { return minutes_; }
    toolkit::TextArea *descriptionField() const { return description_; }

private:
    QCoro::Task<> readSyllabus(Syllabus syllabus, int generation);
    QCoro::Task<> checkBooks(QString subjectId, QString gradeId, int generation);
    void startBookCount();
    void refresh();

    QList<Syllabus> syllabuses_;
    std::optional<Syllabus> syllabus_;
    std::optional<ZideveviSubject> subject_;
    std::optional<ZideveviGrade> grade_;
    QList<ZideveviSubject> subjects_;
    QList<ZideveviGrade> grades_;
    bool loading_ = false;
    qint64 count_ = 0;
    int syllabusGeneration_ = 0;  // the choice of syllabus a list answer belongs to
    int booksGeneration_ = 0;     // the choice of subject and grade a count belongs to

    toolkit::DropDown *syllabusPicker_;
    toolkit::DropDown *subjectPicker_;
    toolkit::DropDown *gradePicker_;
    toolkit::FieldBox *subjectBox_;
    toolkit::FieldBox *gradeBox_;
    QProgressBar *progress_;
    QWidget *booksBox_;
    QLabel *booksIcon_;
    QLabel *booksText_;
    toolkit::TextField *title_;
    toolkit::TextField *unit_;
    toolkit::TextField *minutes_;
    toolkit::TextArea *description_;
};

// Reads the syllabuses (ordered by `order`; none on a failure), then shows the
// dialog. None when there are no syllabuses (after the red bar), when the
// context closed meanwhile, or when the teacher did not confirm.
QCoro::Task<std::optional<OwnPlanAiChoice>> chooseOwnPlanAiInputs(QWidget *context);

}  // namespace korvane
