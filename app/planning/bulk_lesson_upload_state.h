#pragma once
// The bulk lesson upload screen without its widgets: the template download,
// the reading of a picked file (its rows stored in uploaded_lessons one at a
// time), the form's checks and the save of the plan.

#include "main/records/plan_records.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace korvane::planning {

// The form's texts as typed and the chosen term.
struct BulkPlanForm {
    QString name;
    QString year;
    qint64 term = 1;
    QString subject;
    QString grade;
};

// The message under each field; empty where the field is fine.
struct BulkPlanFormErrors {
    QString name;
    QString year;
    QString subject;
    QString grade;
    bool any() const { return !name.isEmpty() || !year.isEmpty() || !subject.isEmpty() || !grade.isEmpty(); }
};
BulkPlanFormErrors checkBulkPlanForm(const BulkPlanForm &form);
// The year field as an integer (sign allowed); none when it is not one.
std::optional<qint64> bulkPlanYear(const QString &text);

// documentsFolder() + "/bulk_lessons_template.csv".
QString bulkTemplatePath();

class BulkLessonUploadState : public QObject {
    Q_OBJECT
public:
    explicit BulkLessonUploadState(std::optional<QString> uid, QObject *parent = nullptr);

    // Writes the template; the message says where, or what failed.
    QCoro::Task<> downloadTemplate();
    // The open-file dialog for one .csv file, then readFile(); a cancel changes nothing.
    QCoro::Task<> pickAndParse();
    // Reads and checks the file off the UI loop, stores each accepted row
    // (awaited before the next) and fills the lessons; a failure empties them
    // and is reported by formatFailure() or readFailure().
    QCoro::Task<> readFile(QString path, QString name);
    // Checks the form (errors returned for the fields), then adds the plan;
    // saved() follows a successful add.
    QCoro::Task<BulkPlanFormErrors> save(BulkPlanForm form);
    void clearError();
    // Ends every running operation's effect (the screen closed).
    void close() { open_ = false; }
    bool isOpen() const { return open_; }

    const std::optional<QString> &uid() const { return uid_; }
    bool busy() const { return busy_; }
    bool fileLoaded() const { return fileLoaded_; }
    const std::optional<QString> &fileName() const { return fileName_; }
    const std::optional<QString> &errorText() const { return errorText_; }
    const QList<UserLesson> &lessons() const { return lessons_; }

signals:
    void changed();
    // A message bar: the default one, or the green one of a read file.
    void message(const QString &text);
    void parsed(const QString &text);
    // The file's fault (the red dialog) or another failure (the orange one).
    void formatFailure(const QString &message);
    void readFailure(const QString &errorText);
    void saved();

private:
    void fail(bool format, const QString &text);

    std::optional<QString> uid_;
    bool open_ = true;
    bool busy_ = false;
    bool fileLoaded_ = false;
    std::optional<QString> fileName_;
    std::optional<QString> errorText_;
    QList<UserLesson> lessons_;
};

}  // namespace korvane::planning
