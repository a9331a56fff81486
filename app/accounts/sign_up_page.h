#pragma once
// The sign-up screen, pushed by the sign-in screen above the authentication
// gate: an e-mail account or a Google account, and the teacher's user
// document. On success it closes every screen above the gate.

#include "toolkit/navigator.h"

#include <QDate>
#include <QString>

#include <memory>
#include <optional>

class QPushButton;

namespace korvane {

namespace toolkit {
class DropDown;
class PasswordField;
class TextField;
}  // namespace toolkit

class SignUpPage : public toolkit::Screen {
    Q_OBJECT
public:
    // The text fields, in the order of the form's state.
    enum class Field {
        FullName,
        UserName,
        Email,
        Password,
        Confirmation,
        PrivateAddress,
        Telephone,
        WhatsApp,
        TeacherRegisterNumber,
        CurrentGrade,
        AppointedSubject,
        TeachingSubjects,
        SchoolName,
        SchoolAddress,
        SchoolRegNo,
        SchoolCensusNo,
    };

    explicit SignUpPage(QWidget *parent = nullptr);
    ~SignUpPage() override;

    toolkit::TextField *field(Field which) const;
    toolkit::DropDown *genderDropDown() const;
    // The rows that show and pick the two dates.
    QPushButton *dateOfBirthRow() const;
    QPushButton *firstAppointmentRow() const;
    std::optional<QDate> dateOfBirth() const;
    std::optional<QDate> firstAppointmentDate() const;
    QPushButton *extraDetailsButton() const;
    bool extraDetailsShown() const;
    // Hidden while busy (a spinner stands in their place).
    QPushButton *createAccountButton() const;
    QPushButton *googleButton() const;
    bool busy() const;

    // Where Google's logo is loaded from.
    static QString googleLogoUrl();

private:
    class SignUpPageState;
    std::unique_ptr<SignUpPageState> state_;
};

}  // namespace korvane
