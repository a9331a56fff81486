#pragma once
// The sign-in screen the authentication gate shows while nobody is signed
// in: e-mail and password, the password-reset mail and the way to sign up.
// It never navigates after signing in; the gate swaps it for the dashboard.

#include "toolkit/navigator.h"

#include <memory>

class QPushButton;

namespace korvane {

namespace toolkit {
class TextField;
class PasswordField;
}  // namespace toolkit

class LoginPage : public toolkit::Screen {
    Q_OBJECT
public:
    explicit LoginPage(QWidget *parent = nullptr);
    ~LoginPage() override;

    toolkit::TextField *emailField() const;
    toolkit::PasswordField *passwordField() const;
    // Hidden while busy (a spinner stands in its place).
    QPushButton *signInButton() const;
    QPushButton *forgotPasswordButton() const;
    QPushButton *signUpButton() const;
    bool busy() const;

private:
    class LoginPageState;
    std::unique_ptr<LoginPageState> state_;
};

}  // namespace korvane
