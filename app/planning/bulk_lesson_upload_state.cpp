/*
 * Carries out the upload without widgets: it writes the template, turns a picked file into stored
 * lessons, and saves them as a term plan. File work runs on a worker, and the coroutines then
 * update the members and emit signals. readFile() has to succeed before save() can add a plan,
 * because save() takes its lessons from lessons_. Each operation holds a QPointer to the state
 * across its awaits, so a closed or deleted screen gets no further signals.
 */
#include "planning/bulk_lesson_upload_state.h"

#include "cloud/firestore.h"
#include "main/app_exception.h"
#include "main/paths.h"
#include "planning/bulk_upload_rows.h"
#include "plugins/file_selection_client.h"
#include "services/background.h"
#include "services/files.h"
#include "toolkit/error.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSaveFile>

#include <stdexcept>

namespace korvane::planning {

namespace {

// Asked after an await, before members are changed or signals sent. The pointer is tested first
// because isOpen() needs a living object.
bool alive(const QPointer<BulkLessonUploadState> &self) { return self && self->isOpen(); }

// Runs on a worker: the whole file, its text and its rows.
BulkRows readAndCheck(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppException(kBulkUnreadableMessage);
    const QByteArray bytes = file.readAll();
    // readAll() gives an empty array for an empty file and for a failed read alike, and may return
    // part of a file, so only error() shows that the bytes are complete.
    if (file.error() != QFileDevice::NoError)
        throw AppException(kBulkUnreadableMessage);
    return checkBulkRows(decodeBulkFile(bytes));
}

// Plain functions around onWorker: a lambda made inside a co_await expression
// is destroyed twice by this compiler.
QCoro::Task<BulkRows> readOnWorker(const QString &path)
{
    // The path is copied into the lambda because the worker may run it after the caller's
    // reference has ended.
    return onWorker([path] { return readAndCheck(path); });
}

QCoro::Task<bool> writeTemplateOnWorker(const QString &folder, const QString &path)
{
    return onWorker([folder, path] {
        const QByteArray bytes = bulkTemplateText().toUtf8();
        QDir().mkpath(folder);
        // QSaveFile writes to a temporary file and replaces the target only in commit(), so a
        // failure halfway leaves an earlier template intact. A folder that could not be made shows
        // up as a failed open().
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw std::runtime_error(
                (QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + file.errorString()).toStdString());
        return true;
    });
}

}  // namespace

std::optional<qint64> bulkPlanYear(const QString &text)
{
    const QString trimmed = trimBulkField(text);
    bool ok = false;
    // Base 10 is fixed, so "2025" gives 2025 and "-5" gives -5, while "0x10", "20a" and an empty
    // text give none.
    const qint64 year = trimmed.toLongLong(&ok, 10);
    if (!ok || trimmed.isEmpty())
        return std::nullopt;
    return year;
}

BulkPlanFormErrors checkBulkPlanForm(const BulkPlanForm &form)
{
    BulkPlanFormErrors errors;
    if (trimBulkField(form.name).isEmpty())
        errors.name = QStringLiteral("කරුණාකර සැලැස්ම් නමක් ඇතුළත් කරන්න");
    // A blank year is tested first because bulkPlanYear() gives none for it too, and the two cases
    // have different messages.
    if (trimBulkField(form.year).isEmpty())
        errors.year = QStringLiteral("අවශ්යයි");
    else if (!bulkPlanYear(form.year))
        errors.year = QStringLiteral("වලංගු නොවන වර්ෂය");
    if (trimBulkField(form.subject).isEmpty())
        errors.subject = QStringLiteral("කරුණාකර විෂයක් ඇතුළත් කරන්න");
    if (trimBulkField(form.grade).isEmpty())
        errors.grade = QStringLiteral("කරුණාකර ශ්රේණියක් ඇතුළත් කරන්න");
    return errors;
}

QString bulkTemplatePath() { return files::documentsFolder() + QLatin1Char('/') + kBulkTemplateFileName; }

BulkLessonUploadState::BulkLessonUploadState(std::optional<QString> uid, QObject *parent)
    : QObject(parent),
      uid_(std::move(uid))
{}

QCoro::Task<> BulkLessonUploadState::downloadTemplate()
{
    QPointer<BulkLessonUploadState> self(this);
    try {
        const QString folder = files::documentsFolder();
        // With an empty folder, bulkTemplatePath() would yield a path starting at the root, so
        // this stops before anything is written.
        if (folder.isEmpty())
            throw std::runtime_error("There is no documents folder on this machine");
        const QString path = bulkTemplatePath();
        co_await writeTemplateOnWorker(folder, path);
        if (alive(self))
            emit message(QStringLiteral("අච්චුව සුරකින ලද ස්ථානය: ") + path);
    } catch (...) {
        if (alive(self))
            emit message(QStringLiteral("අච්චුව සෑදීමේ දෝෂය: ") + toolkit::errorText(std::current_exception()));
    }
}

QCoro::Task<> BulkLessonUploadState::pickAndParse()
{
    QPointer<BulkLessonUploadState> self(this);
    std::optional<QList<plugins::PickedFile>> files;
    try {
        plugins::PickOptions options;
        options.type = plugins::PickOptions::Type::Custom;
        options.allowedExtensions = {QStringLiteral("csv")};
        files = co_await plugins::pickFiles(options);
    } catch (...) {
        if (alive(self))
            fail(false, toolkit::errorText(std::current_exception()));
        co_return;
    }
    // A cancel ends here with the earlier file, lessons and error untouched.
    if (!alive(self) || !files || files->isEmpty() || files->first().path.isEmpty())
        co_return;
    co_await readFile(files->first().path, files->first().name);
}

QCoro::Task<> BulkLessonUploadState::readFile(QString path, QString name)
{
    QPointer<BulkLessonUploadState> self(this);
    busy_ = true;
    fileName_ = name;
    emit changed();
    try {
        checkBulkFileName(name);
        const BulkRows rows = co_await readOnWorker(path);
        // Only deletion stops the work here, not closing: rows go on being stored while the object
        // exists. The alive() check after the loop then holds back the result.
        if (!self)
            co_return;
        if (!uid_)
            throw AppException(kBulkNoUserMessage);
        const cloud::CollectionReference uploaded =
            cloud::Firestore::instance().collection(paths::uploadedLessons(*uid_));
        QList<UserLesson> lessons;
        // Starts with the rows refused by the check and grows with those that fail below: 2
        // refused and 1 failed out of 10 accepted give 9 lessons and 3 skipped.
        int skipped = rows.skipped;
        for (const BulkRow &row : rows.rows) {
            try {
                co_await uploaded.add(row.document());
                lessons.append(lessonFromBulkRow(row, QDateTime::currentMSecsSinceEpoch()));
            } catch (...) {
                ++skipped;
                qDebug().noquote() << bulkRowErrorLine(row.index, toolkit::errorText(std::current_exception()));
            }
            if (!self)
                co_return;
        }
        if (lessons.isEmpty())
            throw BulkFormatError(noBulkLessonsMessage(rows.rowCount, skipped));
        if (!alive(self))
            co_return;
        // The new lessons replace the old ones only now, when the whole file is done. busy_ drops
        // before changed(), so the form is back before parsed() shows its message.
        lessons_ = std::move(lessons);
        fileLoaded_ = true;
        busy_ = false;
        errorText_.reset();
        emit changed();
        emit parsed(bulkSuccessText(int(lessons_.size()), skipped));
    } catch (const BulkFormatError &e) {
        if (alive(self))
            fail(true, e.message());
    } catch (...) {
        if (alive(self))
            fail(false, toolkit::errorText(std::current_exception()));
    }
}

void BulkLessonUploadState::fail(bool format, const QString &text)
{
    // Drops the previous file's lessons too, so save() cannot use them after a failed reading.
    busy_ = false;
    fileLoaded_ = false;
    fileName_.reset();
    lessons_.clear();
    // The stored text gets a prefix for the page's error box, while the signal below carries the
    // bare text because the dialog has its own introduction.
    errorText_ = format ? text : QStringLiteral("ගොනුව කියවීමේ දෝෂය: ") + text;
    emit changed();
    if (format)
        emit formatFailure(text);
    else
        emit readFailure(text);
}

QCoro::Task<BulkPlanFormErrors> BulkLessonUploadState::save(BulkPlanForm form)
{
    const BulkPlanFormErrors errors = checkBulkPlanForm(form);
    if (errors.any())
        co_return errors;
    if (lessons_.isEmpty()) {
        emit message(QStringLiteral("කරුණාකර පාඩම් සහිත CSV ගොනුවක් ඉදිරිපත් කරන්න"));
        co_return errors;
    }
    if (!uid_)
        co_return errors;
    QPointer<BulkLessonUploadState> self(this);
    busy_ = true;
    emit changed();
    UserTermPlan plan;
    plan.name = trimBulkField(form.name);
    // The form check has already turned away a year that does not parse, so the optional holds a
    // value.
    plan.year = *bulkPlanYear(form.year);
    plan.term = form.term;
    plan.subjectName = trimBulkField(form.subject);
    plan.gradeName = trimBulkField(form.grade);
    plan.lessons = lessons_;
    try {
        co_await cloud::Firestore::instance().collection(paths::userTermPlans(*uid_)).add(plan.toFirestore());
        if (alive(self)) {
            emit message(QStringLiteral("සැලැස්ම සාර්ථකව සුරකින කරන ලදී!"));
            emit saved();
        }
    } catch (...) {
        if (alive(self))
            emit message(QStringLiteral("සැලැස්ම සුරකින කිරීමේ දෝෂය: ") + toolkit::errorText(std::current_exception()));
    }
    // A handler of saved() may have closed the screen, and then nothing is left to reset. After a
    // failed add the lessons are kept, so the teacher can save again without another upload.
    if (alive(self)) {
        busy_ = false;
        emit changed();
    }
    co_return errors;
}

void BulkLessonUploadState::clearError()
{
    errorText_.reset();
    emit changed();
}

}  // namespace korvane::planning
