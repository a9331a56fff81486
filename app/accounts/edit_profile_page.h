/*
 * Declares an editor screen whose form passes through one value type: fill() takes a ProfileForm
 * and collect() returns one. Loading, picking, publishing and saving are coroutines, so their
 * callers have to await or launch them. Choices such as gender, dates and school type are held
 * beside the widgets as optionals, which keeps "nothing chosen" apart from any real value. The
 * widget pointers start null and the inline accessors hand them out unchecked.
 */
#pragma once
// The signed-in teacher's profile editor: personal, professional, teaching and
// school details, the photo and whether the profile is published.

#include "main/records/user_documents.h"
#include "toolkit/navigator.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDate>
#include <QList>

#include <optional>

// Forward declarations are enough while only pointers appear here; code that calls into these
// widgets must include their own headers.
class QPlainTextEdit;
class QStackedWidget;
class QToolButton;

namespace korvane {

namespace toolkit {
class DropDown;
class FieldBox;
class TextField;
}  // namespace toolkit

namespace accounts {
class AvatarCircle;
class SwitchRow;
class TapRow;
}  // namespace accounts

class EditProfilePage : public toolkit::Screen {
    Q_OBJECT
public:
    explicit EditProfilePage(QWidget *parent = nullptr);

    bool isLoading() const { return loading_; }
    bool loadFailed() const { return loadFailed_; }
    bool publishes() const { return publish_; }
    // Tests that a pick exists, not that its bytes are non-empty.
    bool hasPickedPhoto() const { return picked_.has_value(); }
    std::optional<QString> photoAddress() const { return photoUrl_; }
    // The form's fields by key of the user document ("fullName", "schoolName", ...).
    toolkit::TextField *field(const QString &key) const;
    QPlainTextEdit *gradesField() const { return grades_; }
    toolkit::DropDown *genderDropDown() const { return gender_; }
    toolkit::DropDown *schoolTypeDropDown() const { return schoolType_; }
    accounts::SwitchRow *publishRow() const { return publishRow_; }

    // What the buttons run.
    QCoro::Task<> loadCurrentUserData();
    QCoro::Task<> pickImage();
    QCoro::Task<> togglePublicProfile(bool on);
    QCoro::Task<> saveProfile();

    void setDateOfBirth(std::optional<QDate> date);
    void setFirstAppointmentDate(std::optional<QDate> date);

private:
    // Held in a single optional, so a path and its bytes are set and dropped together.
    struct Picked {
        QString path;
        QByteArray bytes;
    };
    void buildForm();
    void fill(const ProfileForm &form);
    ProfileForm collect() const;
    bool validate();
    void refresh();
    QCoro::Task<> publishPublicProfile();
    QCoro::Task<> unpublishPublicProfile();
    QCoro::Task<> pickDate(bool birth);
    void updateDateRows();

    std::optional<QString> uid_;
    // With loadFailed_ false, this makes the initial state "loading" rather than "loaded but
    // empty".
    bool loading_ = true;
    bool loadFailed_ = false;
    bool publish_ = false;
    std::optional<Picked> picked_;
    std::optional<QString> photoUrl_;
    // The address the user document holds, as loaded or last saved.
    QString storedPhotoUrl_;
    std::optional<QString> chosenGender_;
    std::optional<QDate> dateOfBirth_;
    std::optional<QDate> firstAppointment_;
    std::optional<QString> schoolTypeChoice_;

    QStackedWidget *stack_ = nullptr;
    QToolButton *retry_ = nullptr;
    QWidget *spinner_ = nullptr;
    QToolButton *save_ = nullptr;
    accounts::AvatarCircle *avatar_ = nullptr;
    accounts::SwitchRow *publishRow_ = nullptr;
    // A list of pairs keeps insertion order, and nothing in the type prevents a duplicate key.
    QList<QPair<QString, toolkit::TextField *>> fields_;
    QPlainTextEdit *grades_ = nullptr;
    toolkit::DropDown *gender_ = nullptr;
    toolkit::DropDown *schoolType_ = nullptr;
    accounts::TapRow *birthRow_ = nullptr;
    accounts::TapRow *appointmentRow_ = nullptr;
};

}  // namespace korvane
