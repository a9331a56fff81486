#pragma once
// A term plan read from a CSV file: the template, the file with its preview,
// the plan's details and the save.

#include "planning/bulk_lesson_upload_state.h"
#include "toolkit/modal.h"
#include "toolkit/navigator.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace korvane::toolkit {
class DropDown;
class TextField;
class WrappingText;
}  // namespace korvane::toolkit

namespace korvane::planning {

// The dialog after a failed reading: red for the file's format, orange for
// anything else. Closes with kGetTemplate when the teacher asks for the template.
class BulkFailureDialog : public toolkit::Dialog {
    Q_OBJECT
public:
    enum class Kind { Format, Read };
    static constexpr int kGetTemplate = 1;
    BulkFailureDialog(Kind kind, const QString &text, QWidget *parent = nullptr);
    Kind kind() const { return kind_; }
    QPushButton *okButton() const { return ok_; }
    QPushButton *templateButton() const { return template_; }

private:
    Kind kind_;
    QPushButton *ok_;
    QPushButton *template_;
};

class BulkLessonUploadPage : public toolkit::Screen {
    Q_OBJECT
public:
    explicit BulkLessonUploadPage(QWidget *parent = nullptr);

    BulkLessonUploadState *state() const { return state_; }
    toolkit::TextField *nameField() const { return name_; }
    toolkit::TextField *yearField() const { return year_; }
    toolkit::DropDown *termDropDown() const { return term_; }
    toolkit::TextField *subjectField() const { return subject_; }
    toolkit::TextField *gradeField() const { return grade_; }
    QPushButton *templateButton() const { return templateButton_; }
    QPushButton *uploadButton() const { return upload_; }
    QPushButton *saveButton() const { return save_; }
    // The form, or the spinner while busy.
    bool showsSpinner() const;

private:
    void refresh();
    void rebuildStatus();
    void downloadTemplate();
    void pickFile();
    void savePlan();
    void showFailure(BulkFailureDialog::Kind kind, const QString &text);

    BulkLessonUploadState *state_;
    QStackedWidget *stack_ = nullptr;
    QWidget *errorBox_ = nullptr;
    toolkit::WrappingText *errorText_ = nullptr;
    toolkit::TextField *name_ = nullptr;
    toolkit::TextField *year_ = nullptr;
    toolkit::DropDown *term_ = nullptr;
    toolkit::TextField *subject_ = nullptr;
    toolkit::TextField *grade_ = nullptr;
    QPushButton *templateButton_ = nullptr;
    QPushButton *upload_ = nullptr;
    QWidget *fileLine_ = nullptr;
    toolkit::WrappingText *fileName_ = nullptr;
    QWidget *preview_ = nullptr;
    QVBoxLayout *previewColumn_ = nullptr;
    QPushButton *save_ = nullptr;
    qint64 termValue_ = 1;
};

}  // namespace korvane::planning
